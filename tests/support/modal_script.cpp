/*
 * Routes the program's modal dialogs through a script. install hands run to setModalRunner and
 * uninstall clears it, so install must come before the action under test and uninstall after it.
 * run offers each dialog to the head of the one-shot queue, then to the standing answers, and
 * otherwise rejects it and records its name. The expect helpers build actions that play the user's
 * part, by clicking a button or sending a key, and then return the dialog's result.
 */
#include "support/modal_script.h"

#include "common/modal.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

void ModalScript::install()
{
    // The lambda captures this, so the script must outlive its installation.
    setModalRunner([this](QDialog& dialog) { return run(dialog); });
}

void ModalScript::uninstall()
{
    setModalRunner({});
}

void ModalScript::expect(const QString& objectName, Action action)
{
    queue_.append({objectName, std::move(action)});
}

void ModalScript::expectGate(const QString& objectName, const QString& password)
{
    expect(objectName, [password](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
        // The field is found by the fixed name Password. The action returns whatever result the OK
        // click left, so a gate that turns the password down reports that.
        field->setText(password);
        clickButton(dialog, QStringLiteral("OKBtn"));
        return dialog.result();
    });
}

void ModalScript::expectOk(const QString& objectName)
{
    expect(objectName, [](QDialog& dialog) {
        clickButton(dialog, QStringLiteral("OKBtn"));
        return dialog.result();
    });
}

void ModalScript::expectCloseBox(const QString& objectName)
{
    expect(objectName, [](QDialog& dialog) {
        // Rejected is set before the close, so the answer is Rejected even if the dialog's close
        // handling leaves the result alone.
        dialog.setResult(QDialog::Rejected);
        dialog.close();
        return dialog.result();
    });
}

void ModalScript::expectEscape(const QString& objectName)
{
    expect(objectName, [](QDialog& dialog) {
        // Preset so that Rejected is returned even if the dialog ignores the key; sendEvent
        // delivers the key at once, without an event loop.
        dialog.setResult(QDialog::Rejected);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &press);
        return dialog.result();
    });
}

void ModalScript::answerAlways(const QString& objectName, Action action)
{
    standing_.append({objectName, std::move(action)});
}

QStringList ModalScript::pending() const
{
    QStringList names;
    for (const auto& e : queue_)
        names.append(e.name);
    return names;
}

int ModalScript::run(QDialog& dialog)
{
    shown.append(dialog.objectName());
    // Only the head of the queue can answer, and entries behind it are never reached out of turn.
    // A dialog that does not match falls to the standing answers, searched in the order they were
    // added, where the first match wins.
    if (queue_.isEmpty() || queue_.first().name != dialog.objectName()) {
        for (const Expected& always : standing_)
            if (always.name == dialog.objectName()) {
                // The result is cleared so that the returned value shows only what the action did,
                // not a result left from an earlier showing of the same dialog.
                dialog.setResult(0);
                return always.action(dialog);
            }
        unexpected.append(dialog.objectName());
        return QDialog::Rejected;
    }
    const Expected next = queue_.takeFirst();
    dialog.setResult(0);
    return next.action(dialog);
}

void clickButton(QWidget& window, const QString& objectName)
{
    auto* button = window.findChild<QAbstractButton*>(objectName);
    // The assertion message carries the object name, so a renamed button fails with its name.
    Q_ASSERT_X(button, "clickButton", qPrintable(objectName));
    button->click();
}
