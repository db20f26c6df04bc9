// The start-up the program aims at: the designed main window alone, built from its form with
// the program's fonts and colours, reading no data and wiring nothing, shown and left
// waiting as `zachet` is. scripts/bench.sh times the program against it and against the bare
// window under one X server (bench/startup_probe.cpp).
#include "ui_main_window.h"

#include "common/widgets.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::TForm1 ui;
    ui.setupUi(&window);
    centerOnScreen(&window);
    setBackground(&window, Colors::SkyBlue);
    window.setFont(tahoma(11));
    applyDesignedFonts(&window);
    ui.Label3->adjustSize();
    window.show();
    return QApplication::exec();
}
