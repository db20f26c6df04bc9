#include "app/app_windows.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "common/gui_platform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const auto exitCode = runCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zachet"));
    installRussianTranslations(app);
    installSystemPlatform();

    createWindows();
    Form1->show();
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
