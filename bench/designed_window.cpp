// The start-up the program aims at: the designed main window alone, built from its form with
// the program's fonts and colours, reading no data and wiring nothing, ended after its first
// paint as `zachet` is under ZACHET_EXIT_AFTER_SHOW=1. scripts/bench.sh times the program
// against it and against the bare window.
#include "ui_main_window.h"

#include "common/widgets.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace
{

class Window : public QWidget
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QWidget::event(event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Window window;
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
