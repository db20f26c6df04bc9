// The main window's authoring and topics panels.
#include "app/main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/panel_button.h"
#include "content/active_topic.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "password/password_store.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace
{

// Asks the create/correct gate; only a matching "OK" in this very opening lets the caller
// go on, whatever an earlier opening granted.
bool passwordCheck(const MainWindowRequests& requests, const PasswordEntry& entry)
{
    const QByteArray stored = readStoredPassword();
    const bool accepted = requests.authoringPassword();
    return accepted && passwordMatches(entry.TypedPassword, stored);
}

// The memo's lines as the teacher sees them; a final empty line after the last line break
// does not count. Shift+Enter breaks the line inside its text block (a line separator), but
// on screen it is a line break like any other, so it ends a line here too.
QStringList memoLines(const QPlainTextEdit& memo)
{
    const QTextDocument* document = memo.document();
    QStringList lines;
    lines.reserve(document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.contains(QChar::LineSeparator))
            lines.append(text.split(QChar::LineSeparator));
        else
            lines.append(text);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Only "Сохранить" stays usable until the text is saved.
void enterAuthoringMode(TForm1& form)
{
    form.setPanelsEnabled({3}, true);
    form.setPanelsEnabled({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false);
}

} // namespace

void TForm1::Panel1Click()
{
    guarded([this] {
        Memo1->clear();
        if (!passwordCheck(requests_, password_))
            return;
        session_.begin(AuthoringMode::NewTest);
        Label13->clear();
        setWindowTitle(QString());
        Memo1->setEnabled(true);
        Panel3->setEnabled(true);
        Memo1->setFocus();
        enterAuthoringMode(*this);
    });
}

void TForm1::Panel2Click()
{
    guarded([this] {
        if (!passwordCheck(requests_, password_))
            return;
        session_.begin(AuthoringMode::Correction);
        Memo1->setEnabled(true);
        Memo1->clear();
        Memo1->setPlainText(bankText(readQuestions(Files::Bank)));
        enterAuthoringMode(*this);
    });
}

void TForm1::Panel3Click()
{
    guarded([this] {
        const QStringList lines = memoLines(*Memo1);
        Memo1->setFocus();
        const ParsedText parsed = saveTestText(active_, lines, session_.mode());
        // A faulty text stays in the memo, in authoring mode, for the teacher to fix.
        if (parsed.fault) {
            messageBoxes().error(textFaultMessage(*parsed.fault));
            return;
        }
        if (parsed.empty)
            messageBoxes().error(NoQuestionsMessage);
        Memo1->clear();
        Memo1->setEnabled(false);
        Panel3->setEnabled(false);
        setPanelsEnabled({1, 2}, true);
        if (parsed.wentPastFirstBlock)
            setPanelsEnabled({7, 11, 12}, true);
        setPanelsEnabled({4, 8, 5, 6, 9, 10, 13}, true);
        // An empty text leaves authoring with the bank and the topic as they were.
        if (parsed.empty) {
            setPanelsEnabled({7, 11, 12}, countBankQuestions(Files::Bank) >= 2);
            showActiveTopic();
            return;
        }
        Q_EMIT testTextSaved();
    });
}

void TForm1::Panel6Click()
{
    setEnabled(false);
    // Whatever ended the gate without opening the topics window (a refused or failed
    // check, a list that could not be read) gives the main window back.
    if (!requests_.openTopics())
        setEnabled(true);
}
