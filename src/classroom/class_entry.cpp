#include "classroom/class_entry.h"

#include "classroom/class_session.h"
#include "classroom/class_window.h"
#include "password/gate_dialog.h"

#include <QAction>
#include <QWidget>

#include <memory>

namespace
{

// What the entry owns: the clock of the class, its gate and its window, made when first
// asked for.
class ClassEntry : public QObject
{
public:
    ClassEntry(QWidget* mainWindow, std::function<NoticeDialog*()> notice)
        : QObject(mainWindow), mainWindow_(mainWindow), notice_(std::move(notice))
    {
    }

    void open()
    {
        if (!gate_) {
            gate_ = new GateDialog(
                GateRules{
                    .instanceName = QStringLiteral("PasswordDlgKlass"),
                    .caption = QStringLiteral("Занятие в браузере"),
                    .prompt = QStringLiteral("Введите  пароль  и нажмите ОК"),
                },
                mainWindow_);
            gate_->setWrongPasswordNotice(notice_());
        }
        if (!gate_->runGate())
            return;
        if (!window_)
            window_ = std::make_unique<ClassWindow>(clock_);
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

private:
    QWidget* mainWindow_;
    std::function<NoticeDialog*()> notice_;
    SystemClassClock clock_;
    GateDialog* gate_ = nullptr;
    // Its own top-level window, ended before the clock it reads.
    std::unique_ptr<ClassWindow> window_;
};

} // namespace

void offerClassInBrowser(QWidget* mainWindow, std::function<NoticeDialog*()> wrongPasswordNotice)
{
    auto* entry = new ClassEntry(mainWindow, std::move(wrongPasswordNotice));
    auto* action = new QAction(QStringLiteral("Занятие в браузере…"), mainWindow);
    action->setObjectName(QStringLiteral("ClassInBrowserAction"));
    QObject::connect(action, &QAction::triggered, entry, &ClassEntry::open);
    mainWindow->addAction(action);
    mainWindow->setContextMenuPolicy(Qt::ActionsContextMenu);
}
