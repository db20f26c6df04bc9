/*
 * Exercises authoring mode in the main window from the outside. A fresh AppFixture installs data
 * files; a test scripts the password gate, presses Panel1 to create a text or Panel2 to load the
 * active topic's questions, edits Memo1, and presses Panel3 to save. It then checks the bank files
 * (danye.dat, kv.dat, topic files), the message boxes and which panel buttons are enabled. The
 * helpers near the top build expected box texts and seven-line question blocks. Every dialog a
 * press will open must be scripted on fx->modals before that press; modalsAsScripted checks the
 * script afterwards.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/panel_button.h"
#include "content/active_topic.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

using Codes = QList<qint32>;

namespace
{

// Builds the exact error box a failed save shows: question number, 1-based line number, the
// offending line in quotes, the reason, then a fixed closing sentence, with parts joined by
// "\n\r". The two-argument arg fills %3 and %4 in one pass, so a "%" inside the typed line is
// never substituted again.
QString faultBox(int question, int line, const QString& typed, const QString& reason)
{
    return QStringLiteral("Ошибка в вопросе %1, строка %2:\n\r\"%3\"\n\r%4\n\r"
                          "Ничего не сохранено. Исправьте строку и нажмите \"Сохранить\".")
        .arg(question)
        .arg(line)
        .arg(typed, reason);
}

// Reason text for an empty or blank line; the argument says what the line was meant to hold.
QString emptyLine(const QString& what)
{
    return QStringLiteral("Строка пуста, а в ней %1.").arg(what);
}

// One reason shared by every rejected right-answer code, whatever made it invalid.
const QString CodeReason =
    QStringLiteral("Номера правильных ответов: от одной до четырёх разных цифр 1-4 (или букв "
                   "а-г), например 4 или 134.");
// Paired with emptyLine when the code line is empty rather than wrong.
const QString CodeLine =
    QStringLiteral("должны быть номера правильных ответов, например 4 или 134");

// Builds one seven-line question: the question, four answers derived from it, the code line and
// the picture line. The defaults give a valid block with code "1" and no picture. There is no
// trailing line break, so two blocks need '\n' between them. For example, block("В") has "1" on
// its sixth line and "n" on its seventh.
QString block(const QString& question, const QString& code = QStringLiteral("1"),
              const QString& picture = QStringLiteral("n"))
{
    QStringList lines{question};
    for (int slot = 1; slot <= 4; ++slot)
        lines.append(QStringLiteral("%1, ответ %2").arg(question).arg(slot));
    lines.append(code);
    lines.append(picture);
    return lines.join(u'\n');
}

// The windows up on the fresh installation and authoring started by "Создать".
void startCreating(AppFixture& fx)
{
    // The gate is scripted before Panel1 is pressed because the press opens it modally. A QVERIFY
    // failing here returns only from this helper, and the calling test goes on.
    fx.start();
    fx.modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
    press(fx.program.Form1(), QStringLiteral("Panel1"));
    QVERIFY(control<QPlainTextEdit>(fx.program.Form1(), QStringLiteral("Memo1"))->isEnabled());
    // Drops boxes from startup so later checks see only what the save shows.
    fx.boxes.clear();
}

// Authoring mode: only "Сохранить" is usable.
bool inAuthoringMode()
{
    // True only when Memo1 and Panel3 are enabled and each of Panel1 to Panel13 other than Panel3
    // is disabled. The window is looked up by name, so this helper needs no fixture.
    if (!control<QPlainTextEdit>(programWindow(QStringLiteral("Form1")), QStringLiteral("Memo1"))
             ->isEnabled() ||
        !control<PanelButton>(programWindow(QStringLiteral("Form1")), QStringLiteral("Panel3"))
             ->isEnabled())
        return false;
    for (int n = 1; n <= 13; ++n)
        if (n != 3 && control<PanelButton>(programWindow(QStringLiteral("Form1")),
                                           QStringLiteral("Panel%1").arg(n))
                          ->isEnabled())
            return false;
    return true;
}

} // namespace

// Each test function and each data row runs against its own fixture and data folder.
class TestAuthoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Recreated for every row, so files written or windows left by one row never reach the next.
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
    }
    void cleanup() { fx.reset(); }

    // Columns: the text typed, the line count expected in the bank, the code and the picture name
    // stored per question, and whether Panel7, Panel11 and Panel12 end up enabled, which the rows
    // expect only with two questions.
    void saveParsesBlockByBlock_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("lineCount");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<bool>("testingEnabled");

        const QString one = block(QStringLiteral("Первый"));
        const QString two = block(QStringLiteral("Второй"), QStringLiteral("2"));
        const QStringList n{QStringLiteral("n")};
        const QStringList nn{QStringLiteral("n"), QStringLiteral("n")};

        QTest::newRow("7 lines") << one << 7 << Codes{1} << n << false;
        QTest::newRow("14 lines") << one + u'\n' + two << 14 << Codes{1, 2} << nn << true;
        // A single trailing line break is accepted and adds no eighth line, unlike the "two final
        // line breaks" row further down.
        QTest::newRow("one final line break") << one + u'\n' << 7 << Codes{1} << n << false;
        // Each row varies only the code line and gives the stored value. Digits are sorted
        // ascending ("413" gives 134). Letters а-г and a-d map to 1-4 in either case ("ГА" gives
        // 14). Blanks and commas are skipped ("1, 3" gives 13).
        const auto code = [](const char* name, const QString& line, qint32 value) {
            QTest::newRow(name) << block(QStringLiteral("В"), line) << 7 << Codes{value}
                                << QStringList{QStringLiteral("n")} << false;
        };
        code("line six 413", QStringLiteral("413"), 134);
        code("line six 4", QStringLiteral("4"), 4);
        code("line six a letter", QStringLiteral("б"), 2);
        code("line six capital letters", QStringLiteral("ГА"), 14);
        code("line six latin letters", QStringLiteral("d b"), 24);
        code("line six letters and digits", QStringLiteral("в1"), 13);
        code("line six 1 3", QStringLiteral("1 3"), 13);
        code("line six 1, 3", QStringLiteral("1, 3"), 13);
        code("line six 31 and a blank", QStringLiteral("31 "), 13);
        code("line six all four", QStringLiteral(" 4321"), 1234);

        // The picture line is trimmed and cut at its first blank, so only "brusok.bmp" is stored.
        QTest::newRow("line seven with blanks and more words")
            << block(QStringLiteral("В"), QStringLiteral("2"),
                     QStringLiteral("   brusok.bmp   и ещё текст"))
            << 7 << Codes{2} << QStringList{QStringLiteral("brusok.bmp")} << false;
        // A 40-character name (36 letters and ".bmp") is stored as its first 30 characters. The
        // test body writes a file under that cut name, so the name must exist under it.
        QTest::newRow("40-character picture name")
            << block(QStringLiteral("В"), QStringLiteral("3"),
                     QString(36, u'p') + QStringLiteral(".bmp"))
            << 7 << Codes{3} << QStringList{QString(30, u'p')} << false;
    }

    void saveParsesBlockByBlock()
    {
        QFETCH(QString, text);
        QFETCH(qint32, lineCount);
        QFETCH(Codes, codes);
        QFETCH(QStringList, pictures);
        QFETCH(bool, testingEnabled);

        // The pictures the texts name, one with a name that takes all the room a record has.
        for (const QString& picture : {QStringLiteral("brusok.bmp"), QString(30, u'p')})
            fx->writeFile(picture, fx->readFile(QStringLiteral("clock.bmp")));
        startCreating(*fx);
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->setPlainText(text);
        // The name dialog comes up after a good save; it is accepted with its name left empty.
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());

        const auto saved = readQuestions(QStringLiteral("danye.dat"));
        Codes savedCodes;
        QStringList savedPictures;
        for (const auto& q : saved) {
            savedCodes.append(q.rightAnswerCode);
            savedPictures.append(q.pictureFile);
        }
        QCOMPARE(savedCodes, codes);
        QCOMPARE(savedPictures, pictures);
        QCOMPARE(readBankLineCount(), lineCount);
        QVERIFY(fx->boxes.errors().isEmpty());

        // Back in normal mode; the name dialog came up, and its empty name was refused.
        QVERIFY(
            !control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->isEnabled());
        QVERIFY(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                    ->toPlainText()
                    .isEmpty());
        QVERIFY(!control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());
        // After a save these buttons are enabled whatever the bank holds.
        for (int n : {1, 2, 4, 5, 6, 8, 9, 10, 13})
            QVERIFY2(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel%1").arg(n))
                         ->isEnabled(),
                     qPrintable(QString::number(n)));
        // These three follow testingEnabled, which is true only for the two-question row.
        for (int n : {7, 11, 12})
            QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel%1").arg(n))
                         ->isEnabled(),
                     testingEnabled);
        // Refusing the empty name shows exactly one information box, and temy.dat stays empty, so
        // no topic was written.
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("ВВедите имя темы")});
        QCOMPARE(fx->readFile(QStringLiteral("temy.dat")), QByteArray());
    }

    // A 300-letter question is stored as its first 255 letters.
    void longTextsAreCutWhenStored()
    {
        startCreating(*fx);
        const QString question = QString(250, u'ж') + QString(50, u'z');
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(block(question));
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        const auto saved = readQuestions(QStringLiteral("danye.dat"));
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved[0].question, question.left(255));
        // Stored as Windows-1251: one byte per letter.
        const QByteArray record = fx->readFile(QStringLiteral("danye.dat"));
        // The record starts with a length byte, 255 here, and the letters follow.
        QCOMPARE(quint8(record[0]), quint8(255));
        QCOMPARE(quint8(record[1]), quint8(0xE6)); // ж
    }

    // Enter ends a paragraph in QPlainTextEdit, and Shift+Enter inserts a line separator inside
    // the same paragraph; the save must treat both as line ends.
    void typedLineBreaksEndLines_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("breakAfterQuestion");
        QTest::newRow("Enter") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void typedLineBreaksEndLines()
    {
        // Whatever key broke the line on screen, the next line is a line of its own.
        QFETCH(Qt::KeyboardModifiers, breakAfterQuestion);

        startCreating(*fx);
        const QStringList lines{QStringLiteral("Вопрос"), QStringLiteral("а"), QStringLiteral("б"),
                                QStringLiteral("в"),      QStringLiteral("г"), QStringLiteral("2"),
                                QStringLiteral("n")};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                ->insertPlainText(lines[i]);
            // A break follows every line, the last included, which gives the single trailing break
            // that the save accepts.
            QTest::keyClick(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1")),
                            Qt::Key_Return, i == 0 ? breakAfterQuestion : Qt::KeyboardModifiers());
        }
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());

        QVERIFY(fx->boxes.errors().isEmpty());
        QCOMPARE(readBankLineCount(), 7);
        const auto saved = readQuestions(QStringLiteral("danye.dat"));
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved[0].question, QStringLiteral("Вопрос"));
        QCOMPARE(saved[0].answer1, QStringLiteral("а"));
        QCOMPARE(saved[0].rightAnswerCode, 2);
    }

    // The bank is removed after startup so that Panel2 ("correct") cannot load it.
    void correctionWithoutBankLeavesTheBarAsItWas()
    {
        fx->writeBank(makeQuestions(2));
        fx->start();
        fx->removeFile(QStringLiteral("danye.dat"));
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("старый текст"));

        fx->boxes.clear();
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        QVERIFY(fx->modalsAsScripted());
        // The load failure is reported once with the full path. Memo1 is enabled and emptied, yet
        // Panel3 stays disabled and every other button stays usable, so authoring never starts.
        QCOMPARE(fx->boxes.errors(), QStringList{fileError(IoText::FileNotFound,
                                                           fx->path(QStringLiteral("danye.dat")))});
        QVERIFY(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->isEnabled());
        QVERIFY(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                    ->toPlainText()
                    .isEmpty());
        QVERIFY(!control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());
        for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            QVERIFY2(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel%1").arg(n))
                         ->isEnabled(),
                     qPrintable(QString::number(n)));
    }

    // The line column is a 0-based block number in Memo1 for "correct" rows and -1 for "create"
    // rows. The box gives 1-based numbers.
    void aFaultyTextSavesNothing_data()
    {
        // "correct": the active topic's 14 questions are loaded and one line is replaced;
        // "create": the whole text is typed anew.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");

        const auto correct = [](const char* name, int line, const QString& typed,
                                const QString& box) {
            QTest::newRow(name) << QStringLiteral("correct") << line << typed << box;
        };
        correct("corrected, an answer emptied", 16, QString(),
                faultBox(3, 17, QString(), emptyLine(QStringLiteral("должен быть ответ 2"))));
        correct("corrected, code 1a", 19, QStringLiteral("1a"),
                faultBox(3, 20, QStringLiteral("1a"), CodeReason));
        correct("corrected, code too large", 5, QStringLiteral("99999999999"),
                faultBox(1, 6, QStringLiteral("99999999999"), CodeReason));
        correct("corrected, picture of blanks", 13, QStringLiteral("   "),
                faultBox(2, 14, QStringLiteral("   "),
                         emptyLine(QStringLiteral("должно быть имя файла рисунка или n"))));
        // The reason lists the characters the stored encoding cannot hold, in the order they
        // appear in the line.
        correct("corrected, an emoji", 7, QStringLiteral("Сила 😀 и ½"),
                faultBox(2, 8, QStringLiteral("Сила 😀 и ½"),
                         QStringLiteral("Эти знаки нельзя сохранить: 😀½\n\r"
                                        "Замените их или удалите.")));

        const QString one = block(QStringLiteral("Первый"));
        const auto create = [](const char* name, const QString& text, const QString& box) {
            QTest::newRow(name) << QStringLiteral("create") << -1 << text << box;
        };
        create("8 lines", one + QStringLiteral("\nлишняя"),
               faultBox(2, 9, QString(),
                        QStringLiteral("Вопрос не закончен: не хватает строки, в которой "
                                       "должен быть ответ 1.")));
        create("two final line breaks", one + QStringLiteral("\n\n"),
               faultBox(2, 8, QString(), emptyLine(QStringLiteral("должен быть вопрос"))));
        create("empty line between blocks",
               one + QStringLiteral("\n\n") + block(QStringLiteral("Второй")),
               faultBox(2, 8, QString(), emptyLine(QStringLiteral("должен быть вопрос"))));
        create("empty code line", block(QStringLiteral("В"), QString()),
               faultBox(1, 6, QString(), emptyLine(CodeLine)));
        // Every pupil would be marked wrong on a question whose code names no answer.
        for (const char* code : {"0", "5", "44", "   ", "д", "e", "12345", "  134 x", "1a"})
            create(qPrintable(QStringLiteral("code %1").arg(QString::fromUtf8(code))),
                   one + u'\n' + block(QStringLiteral("Второй"), QString::fromUtf8(code)),
                   faultBox(2, 13, QString::fromUtf8(code), CodeReason));
        // The picture is checked against the data folder; no "rychag.bmp" is written there.
        create(
            "a picture not in the folder",
            one + u'\n' +
                block(QStringLiteral("Второй"), QStringLiteral("2"), QStringLiteral("rychag.bmp")),
            faultBox(2, 14, QStringLiteral("rychag.bmp"),
                     QStringLiteral("Рисунка «rychag.bmp» нет в папке данных: положите его "
                                    "туда или напишите n.")));

        // A question short of a line: the box names that question, not the next one.
        const QString cutShort = QStringLiteral("В вопросе 2, похоже, не хватает строки: здесь "
                                                "должны быть номера правильных ответов, "
                                                "например 4 или 134.");
        const QString third = u'\n' + block(QStringLiteral("Третий"));
        QStringList lacking = block(QStringLiteral("Второй"), QStringLiteral("3")).split(u'\n');
        lacking.removeAt(3);
        create("an answer missing", one + u'\n' + lacking.join(u'\n') + third,
               faultBox(2, 13, QStringLiteral("n"), cutShort));
        lacking = block(QStringLiteral("Второй"), QStringLiteral("3"), QStringLiteral("brusok.bmp"))
                      .split(u'\n');
        lacking.removeAt(5);
        create("the code missing", one + u'\n' + lacking.join(u'\n') + third,
               faultBox(2, 13, QStringLiteral("brusok.bmp"), cutShort));
    }

    void aFaultyTextSavesNothing()
    {
        QFETCH(QString, mode);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, box);

        // The same 14 questions go into the bank and into dannye1.dat, the file of the active
        // topic "Физика". 98 is 14 questions times 7 lines.
        const auto bank = makeQuestions(14);
        fx->writeBank(bank);
        fx->writeBank(bank, QStringLiteral("dannye1.dat"));
        appendTopic({QStringLiteral("Физика"), QStringLiteral("dannye1.dat"), 1});
        writeActiveTopicName(QStringLiteral("Физика"));
        writeBankLineCount(98);
        fx->start();
        // Byte snapshots of every data file, compared after the failed save to show nothing at all
        // was written.
        QStringList files{QStringLiteral("danye.dat"), QStringLiteral("kv.dat"),
                          QStringLiteral("dannye1.dat"), QStringLiteral("temy.dat"),
                          QStringLiteral("fat.dat")};
        QList<QByteArray> before;
        for (const QString& f : files)
            before.append(fx->readFile(f));

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        QString original;
        // Panel2 loads the active topic into Memo1; one block is then replaced whole by selecting
        // its line and typing over it.
        if (mode == u"correct") {
            press(fx->program.Form1(), QStringLiteral("Panel2"));
            QTextCursor cursor(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                                   ->document()
                                   ->findBlockByNumber(line));
            // Kept so the line can be put back for the second save.
            original = cursor.block().text();
            cursor.select(QTextCursor::LineUnderCursor);
            cursor.insertText(text);
        } else {
            press(fx->program.Form1(), QStringLiteral("Panel1"));
            control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                ->setPlainText(text);
        }
        // Memo1 must still hold exactly this after the failed save, so the user can fix it.
        const QString typed =
            control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->toPlainText();
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));

        // Only the gate was scripted, so an unexpected name dialog would show up here.
        QVERIFY(fx->modalsAsScripted()); // no name dialog
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(fx->readFile(files[i]) == before[i], qPrintable(files[i]));
        QVERIFY(inAuthoringMode());
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->toPlainText(),
            typed);

        if (mode != u"correct")
            return;
        // Fixed, the same text saves whole into the bank and the topic.
        QTextCursor cursor(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                               ->document()
                               ->findBlockByNumber(line));
        cursor.select(QTextCursor::LineUnderCursor);
        cursor.insertText(original);
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(readQuestions(QStringLiteral("danye.dat")), bank);
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")), fx->readFile("danye.dat"));
        QVERIFY(!inAuthoringMode());
    }

    // A text of nothing but line breaks counts as having no questions, the same as an empty one.
    void anEmptyTextLeavesAuthoringWithNothingWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QString();
        QTest::newRow("empty lines") << QStringLiteral("\n\n\n");
    }

    void anEmptyTextLeavesAuthoringWithNothingWritten()
    {
        QFETCH(QString, text);

        fx->writeBank(makeQuestions(3));
        writeActiveTopicName(QStringLiteral("Физика"));
        writeBankLineCount(21);
        fx->start();
        const QByteArray bank = fx->readFile(QStringLiteral("danye.dat"));
        const QByteArray lines = fx->readFile(QStringLiteral("kv.dat"));

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel1"));
        // Panel1 blanks the topic label while authoring.
        QVERIFY(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text().isEmpty());
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->setPlainText(text);
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));

        QVERIFY(fx->modalsAsScripted()); // no name dialog
        // Nothing is saved and no name dialog appears, but authoring still ends, and the label
        // shows the active topic again.
        QCOMPARE(fx->boxes.errors(), QStringList{NoQuestionsMessage});
        QCOMPARE(NoQuestionsMessage,
                 QStringLiteral("В тексте нет вопросов.\n\rНичего не сохранено."));
        QCOMPARE(fx->readFile(QStringLiteral("danye.dat")), bank);
        QCOMPARE(fx->readFile(QStringLiteral("kv.dat")), lines);
        QVERIFY(!inAuthoringMode());
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Физика"));
        // Every button but Panel3 is usable again after the refusal.
        for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            QVERIFY2(control(fx->program.Form1(), QStringLiteral("Panel%1").arg(n))->isEnabled(),
                     qPrintable(QString::number(n)));
    }

    void aReadOnlyFolderIsNamedAndNothingIsWritten()
    {
        startCreating(*fx);
        const QByteArray lines = fx->readFile(QStringLiteral("kv.dat"));
        // The data folder is made read-only for its owner. The guard restores its permissions even
        // when a check fails, so the temporary folder can still be removed.
        QFile folder(fx->dir.path());
        const auto permissions = folder.permissions();
        QVERIFY(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto restore = qScopeGuard([&] { folder.setPermissions(permissions); });
        // Some users, such as an administrator, can write regardless of permissions, and the test
        // has nothing to show for them.
        if (QFileInfo(fx->dir.path()).isWritable())
            QSKIP("this user may write into any folder");

        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(block(QStringLiteral("Первый")));
        // No name dialog is scripted, since a save that fails must not ask for one.
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted()); // no name dialog after a failed save
        // The box names the folder with native separators. danye.dat stays empty and kv.dat keeps
        // its bytes.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{QStringLiteral("Папка данных \"%1\" не разрешает запись: файл "
                                            "\"danye.dat\" не сохранён.\n\rРазрешите запись в "
                                            "эту папку.")
                                 .arg(QDir::toNativeSeparators(fx->dir.path()))});
        QCOMPARE(fx->readFile(QStringLiteral("danye.dat")), QByteArray());
        QCOMPARE(fx->readFile(QStringLiteral("kv.dat")), lines);
        // Authoring stays on, so the user can retry after allowing writes.
        QVERIFY(inAuthoringMode());
    }

    // Line breaks stored inside fields, "\n", "\r\n" and "\r" alike, come back as a single blank
    // each. Every field thus stays one line in Memo1 and a re-save keeps the seven-line blocks.
    void aStoredLineBreakComesBackAsABlank()
    {
        std::vector<vopros> bank = makeQuestions(14);
        bank[2].question = QStringLiteral("Первая строка\nвторая\r\nтретья");
        bank[5].answer3 = QStringLiteral("ответ\rс переводом");
        fx->writeBank(bank);
        fx->writeBank(bank, QStringLiteral("dannye1.dat"));
        appendTopic({QStringLiteral("Физика"), QStringLiteral("dannye1.dat"), 1});
        writeActiveTopicName(QStringLiteral("Физика"));
        fx->start();

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.errors().isEmpty());

        // Saving in correction mode writes the active topic's own file as well.
        const auto saved = readQuestions(QStringLiteral("dannye1.dat"));
        QCOMPARE(saved.size(), size_t(14));
        QCOMPARE(saved[2].question, QStringLiteral("Первая строка вторая третья"));
        QCOMPARE(saved[5].answer3, QStringLiteral("ответ с переводом"));
        QCOMPARE(saved[13], bank[13]);
        QCOMPARE(readBankLineCount(), 98);
    }

    // Loading and saving without edits must rewrite every record unchanged: blanks around the
    // question, a multi-digit code, a picture name and a full 255-letter answer.
    void correctThenSaveRewritesTheSameRecords()
    {
        std::vector<vopros> bank = makeQuestions(3);
        bank[0].question = QStringLiteral("  Вопрос с пробелами по краям  ");
        bank[1].rightAnswerCode = 134;
        bank[1].pictureFile = QStringLiteral("brusok.bmp");
        bank[2].answer4 = QString(255, u'я');
        fx->writeFile(QStringLiteral("brusok.bmp"), fx->readFile(QStringLiteral("clock.bmp")));
        fx->writeBank(bank);
        fx->writeBank(bank, QStringLiteral("dannye4.dat"));
        appendTopic({QStringLiteral("Физика"), QStringLiteral("dannye4.dat"), 4});
        writeActiveTopicName(QStringLiteral("Физика"));
        fx->start();

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        QVERIFY(inAuthoringMode());
        // 22 blocks are 21 lines and the empty block after the last line break.
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                     ->document()
                     ->blockCount(),
                 22); // 21 lines and the last break
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Физика"));

        QString shownName;
        bool nameEditable = true;
        // The handler reads the name dialog before accepting it. In correction mode it shows the
        // active topic's name, and the edit field is disabled.
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            shownName = edit->text();
            nameEditable = edit->isEnabled();
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.errors().isEmpty());
        QCOMPARE(shownName, QStringLiteral("Физика"));
        QVERIFY(!nameEditable);

        const auto saved = readQuestions(QStringLiteral("danye.dat"));
        QCOMPARE(saved.size(), bank.size());
        for (size_t i = 0; i < bank.size(); ++i)
            QCOMPARE(saved[i], bank[i]);
        // The topic file ends up identical to the bank. The line count follows the three
        // questions, and no second topic is added.
        QCOMPARE(fx->readFile(QStringLiteral("dannye4.dat")), fx->readFile("danye.dat"));
        QCOMPARE(readBankLineCount(), 21);
        QCOMPARE(readTopics().size(), size_t(1));
        QCOMPARE(readActiveTopicName(), QStringLiteral("Физика"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Физика"));
    }

    void aRefusedGateStartsNoAuthoring_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("wrong password") << QStringLiteral("wrong");
    }

    // The gate is refused in each of three ways, and neither Panel1 nor Panel2 may enter
    // authoring.
    void aRefusedGateStartsNoAuthoring()
    {
        QFETCH(QString, way);

        fx->writeBank(makeQuestions(2));
        fx->setPassword(QStringLiteral("секрет"));
        fx->start();

        // An earlier opening accepted the password...
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QStringLiteral("секрет"));
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        QVERIFY(inAuthoringMode());
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(!inAuthoringMode());

        // ...which does not carry over to this one.
        const auto expectRefusal = [&] {
            const QString gate = QStringLiteral("PasswordDlg1");
            if (way == u"close box") {
                fx->modals.expectCloseBox(gate);
            } else if (way == u"escape") {
                fx->modals.expectEscape(gate);
            } else {
                // This password differs from the set one only in the case of its first letter. The
                // refusal then shows its own box, which is dismissed.
                fx->modals.expectGate(gate, QStringLiteral("Секрет"));
                fx->modals.expectOk(QStringLiteral("OKRightDlg1"));
            }
        };
        // Memo1 is filled before each press so that Panel1 emptying it before asking can be seen.
        for (const QString& panel : {QStringLiteral("Panel2"), QStringLiteral("Panel1")}) {
            control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                ->setPlainText(QStringLiteral("текст"));
            expectRefusal();
            press(fx->program.Form1(), panel);
            // "Создать" empties the text area before it asks.
            if (panel == u"Panel1")
                QVERIFY(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                            ->toPlainText()
                            .isEmpty());
            QVERIFY(!control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                         ->isEnabled());
            QVERIFY(
                !control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());
            QVERIFY(
                control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel1"))->isEnabled());
            QVERIFY(
                control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel2"))->isEnabled());
        }
        QVERIFY(fx->modalsAsScripted());
    }

private:
    // Held by pointer so init and cleanup can build and destroy a new fixture for every row.
    std::unique_ptr<AppFixture> fx;
};

// QTEST_MAIN creates a full application, which the windows and widgets under test need.
QTEST_MAIN(TestAuthoring)
#include "tst_authoring.moc"
