#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the program's modal dialogs in tests, without an event loop. Each expected
// dialog is named by its object name and answered by an action that plays the user's part
// and returns the modal result. A dialog nobody expected is answered with Rejected and
// remembered, so that the test can fail on it.
class ModalScript
{
public:
    using Action = std::function<int(QDialog&)>;

    void install();
    void uninstall();

    void expect(const QString& objectName, Action action);
    // Answers every opening of that dialog that the queue does not expect next, for a test
    // that drives whole actions whose dialogs depend on the data they meet.
    void answerAlways(const QString& objectName, Action action);
    // A password gate: types the text into `Password` and clicks "OK".
    void expectGate(const QString& objectName, const QString& password);
    // Clicks the dialog's "OK" button (object name OKBtn).
    void expectOk(const QString& objectName);
    // Closes the dialog with its window's close box.
    void expectCloseBox(const QString& objectName);
    // Presses Esc.
    void expectEscape(const QString& objectName);

    // Object names of the dialogs shown, in order.
    QStringList shown;
    QStringList unexpected;
    bool allAnswered() const { return queue_.isEmpty(); }
    QStringList pending() const;

private:
    int run(QDialog& dialog);
    struct Expected {
        QString name;
        Action action;
    };
    QList<Expected> queue_;
    QList<Expected> standing_;
};

// Clicks a button found by object name.
void clickButton(QWidget& window, const QString& objectName);
