#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program.h"
#include "common/data_folder.h"
#include "common/gui_platform.h"
#include "common/handler.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace
{

// Ends the program once the window has been painted the first time: the start-up
// benchmark times the program shown against a bare Qt window that does the same.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Named before anything asks for the user's data folder, which carries this name.
    QCoreApplication::setApplicationName(QStringLiteral("Zachet"));
    const std::optional<QString> dataOption = takeDataOption(argc, argv);
    if (const auto exitCode = runCommandLine(argc, argv, dataOption))
        return *exitCode;

    QApplication app(argc, argv);
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zachet"));
    installRussianTranslations(app);
    installSystemPlatform();
    if (!guarded([&] { enterDataFolder(dataOption.value_or(QString())); }))
        return 1;

    Program program;
    program.start();
    if (qEnvironmentVariableIntValue("ZACHET_EXIT_AFTER_SHOW") == 1)
        program.Form1()->installEventFilter(new QuitAfterFirstPaint(&app));
    program.Form1()->show();
    return QApplication::exec();
}
