/*
 * Checks the program's information windows: the about window (Form3), the guide (Form7) and the
 * two author windows (PasswordDlg12 and danavtora). Each test starts a fresh program through
 * AppFixture. It sets up the data folder before the start, opens windows by their instance names
 * or their main-window panels, and then inspects widget state, the files written and the message
 * boxes the fixture recorded. The guide tests split the guide's text into lines and use Headings
 * to cut it into sections. They then check the guide's order, its sample test and its Linux
 * section.
 */
#include "app/program.h"
#include "common/panel_button.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "content/authoring.h"
#include "support/app_fixture.h"
#include "support/full_disk.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Root of the source tree, fixed at build time; the tests read template data, the sample's
// pictures and the desktop entry from it.
const QString Source = QStringLiteral(ZACHET_SOURCE_DIR);

// A window by its instance name, made if the program has not made it yet.
QWidget* topLevel(const QString& name)
{
    // Asking for a window the program has not made yet makes it, so the tests can inspect a window
    // that was never shown.
    return programWindow(name);
}

QWidget* mainWindow()
{
    return topLevel(QStringLiteral("Form1"));
}

void clickPanel(QWidget* window, const QString& panel)
{
    QWidget* p = window->findChild<QWidget*>(panel);
    // QVERIFY returns from this helper only, so a missing or disabled panel fails the test without
    // clicking; the caller carries on.
    QVERIFY(p && p->isEnabled());
    // The click lands 5 pixels in from the corner, inside even a small panel.
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(5, 5));
}

QString labelText(const QString& window, const char* label)
{
    // Finds the label inside the named window; a label missing from the window is not checked
    // here.
    return topLevel(window)->findChild<QLabel*>(QString::fromLatin1(label))->text();
}

QStringList guideLines()
{
    // Form7's memo holds the whole guide, and each returned string is one line of it.
    return topLevel(QStringLiteral("Form7"))
        ->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
        ->toPlainText()
        .split(u'\n');
}

// The guide's section headings in the order the guide must give them. Each is written exactly as
// its heading line in the body, leading spaces included, because the body lookups compare whole
// lines.
const QStringList Headings = {
    QStringLiteral("   Создание (изменение) пароля"),
    QStringLiteral("   Пишем текст теста"),
    QStringLiteral("   Формат написания текста"),
    QStringLiteral("   Примерный вид текста"),
    QStringLiteral("   Корректировка текста теста"),
    QStringLiteral("   Настройка"),
    QStringLiteral("   Настройка времени отводимое на тестирование"),
    QStringLiteral("   Темы"),
    QStringLiteral("Тестирование"),
    QStringLiteral("   Статистика"),
    QStringLiteral("   Создание \"бумажного\" теста"),
    QStringLiteral("   Работа программы в операционной системе Linux."),
    QStringLiteral("    Просмотр оценок (Журнал)"),
};

// The lines of one section of the guide, its heading excluded.
QStringList section(const QStringList& lines, const QString& heading)
{
    // lastIndexOf takes the body heading rather than an identical line earlier in the table of
    // contents. The section starts on the line after the heading.
    const qsizetype start = lines.lastIndexOf(heading) + 1;
    const qsizetype index = Headings.indexOf(heading);
    const qsizetype end =
        index + 1 < Headings.size() ? lines.lastIndexOf(Headings[index + 1]) : lines.size();
    return lines.mid(start, end - start);
}

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    // Sets up the data folder, then starts the program, so it reads the fresh data, a bank of
    // three questions and the school picture at start-up. A null picture removes sholl.bmp
    // instead.
    void startWith(const QByteArray* schoolPicture)
    {
        fx->installFreshData();
        fx->writeBank(makeQuestions(3));
        if (schoolPicture)
            fx->writeFile(QStringLiteral("sholl.bmp"), *schoolPicture);
        else
            fx->removeFile(QStringLiteral("sholl.bmp"));
        // start comes after every file is in place, since the program reads them when it starts.
        fx->start();
        // Only the main window is shown; the other windows are made or shown by each test.
        mainWindow()->show();
    }

private Q_SLOTS:
    void init() { fx = std::make_unique<AppFixture>(); }

    // Reads the fixture's verdict before destroying it. The check comes after the reset because a
    // failing QVERIFY returns at once, and the fixture must still be destroyed.
    void cleanup()
    {
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
    }

    void aboutShowsThePictureTheAuthorsAndTheTerms()
    {
        // Uses the picture that ships in the template data, so a valid picture reaches the start.
        QFile picture(Source + QStringLiteral("/data/template/sholl.bmp"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        const QByteArray bytes = picture.readAll();
        startWith(&bytes);
        // A valid picture must start the program without any message box.
        QVERIFY(fx->boxes.shown.isEmpty());

        QWidget* about = topLevel(QStringLiteral("Form3"));
        QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
        // The window keeps its design size of 522 by 398.
        QCOMPARE(about->size(), QSize(522, 398));
        QVERIFY(!about->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        for (const char* label : {"Label1", "Label2", "Label3", "Label4"}) {
            QVERIFY(!labelText(QStringLiteral("Form3"), label).isEmpty());
            // A label still showing its own object name would mean the design text was never
            // replaced.
            QVERIFY(labelText(QStringLiteral("Form3"), label) != QString::fromLatin1(label));
        }
        const QStringList memo =
            about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(u'\n');
        // The memo holds an empty first line followed by one paragraph, which must mention each
        // point listed below.
        QCOMPARE(memo.size(), 2);
        QVERIFY(memo[0].isEmpty());
        for (const char* point : {"копировать", "коммерческих", "не отвечает", "восстанавливать",
                                  "полезна", "свой автор"})
            QVERIFY2(memo[1].contains(QString::fromUtf8(point)), point);
    }

    void aboutAfterAStartWithoutItsPictureKeepsTheDesignTexts_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Each row names the error text that the start-up box must carry for the picture file's
        // path.
        QTest::newRow("missing") << false << QByteArray() << QStringLiteral("File not found");
        QTest::newRow("not a picture")
            << true << QByteArray("not a bitmap") << QStringLiteral("Bitmap image is not valid");
    }

    void aboutAfterAStartWithoutItsPictureKeepsTheDesignTexts()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // An absent picture removes sholl.bmp; a present one writes the row's bytes, which are not
        // a bitmap.
        startWith(present ? &bytes : nullptr);
        // Exactly one error box is expected, built by fileError from the row's text and the full
        // picture path.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(error, fx->path(QStringLiteral("sholl.bmp")))});

        clickPanel(mainWindow(), QStringLiteral("Panel9"));
        QWidget* about = topLevel(QStringLiteral("Form3"));
        QVERIFY(about->isVisible());
        // After a failed load the about window shows no picture, and its labels and memo keep the
        // design texts.
        QVERIFY(about->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        for (const char* label : {"Label1", "Label2", "Label3", "Label4"})
            QCOMPARE(labelText(QStringLiteral("Form3"), label), QString::fromLatin1(label));
        QVERIFY(
            about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().isEmpty());
    }

    void helpAndAboutOpenBesideTheMainWindowAndComeToTheFrontAgain_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("exit");
        // Each row gives the panel that opens the window, the other information window, and the
        // control that closes the window under test.
        QTest::newRow("Справка") << QStringLiteral("Panel13") << QStringLiteral("Form7")
                                 << QStringLiteral("Form3") << QStringLiteral("Panel1");
        QTest::newRow("О программе") << QStringLiteral("Panel9") << QStringLiteral("Form3")
                                     << QStringLiteral("Form7") << QStringLiteral("Button1");
    }

    void helpAndAboutOpenBesideTheMainWindowAndComeToTheFrontAgain()
    {
        QFETCH(QString, panel);
        QFETCH(QString, window);
        QFETCH(QString, other);
        QFETCH(QString, exit);
        startWith(nullptr);
        // Messages from the start are cleared so the final check counts only what the clicks
        // produce.
        fx->boxes.clear();
        QWidget* w = topLevel(window);

        clickPanel(mainWindow(), panel);
        // An active window and no active modal widget show that the window opened without blocking
        // the main window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(!QApplication::activeModalWidget());

        // The main window stays usable: another of its panels opens the other window,
        // which now lies on top.
        QVERIFY(mainWindow()->isEnabled());
        // Panel13 opens Form7 and Panel9 opens Form3, the same pairing as the data rows.
        clickPanel(mainWindow(), other == QStringLiteral("Form7") ? QStringLiteral("Panel13")
                                                                  : QStringLiteral("Panel9"));
        QVERIFY(QTest::qWaitForWindowActive(topLevel(other)));

        // Opening it again brings the same window up in front.
        clickPanel(mainWindow(), panel);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The second click must raise the existing window above the other one, not make a new one.
        QCOMPARE(QApplication::activeWindow(), w);
        QVERIFY(topLevel(other)->isVisible());
        QVERIFY(fx->modals.shown.isEmpty());

        // Its exit only hides it; the next opening shows the same content.
        const QString before =
            w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        // Form7 closes with its Panel1 and Form3 with its Button1.
        QWidget* exitControl = w->findChild<QWidget*>(exit);
        QTest::mouseClick(exitControl, Qt::LeftButton, {}, QPoint(5, 5));
        // The window is hidden, and the same object is shown again by the next click, so its memo
        // must still be unchanged.
        QVERIFY(!w->isVisible());
        clickPanel(mainWindow(), panel);
        QVERIFY(w->isVisible());
        QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), before);
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    void theGuideCannotBeResizedOrEdited()
    {
        startWith(nullptr);
        clickPanel(mainWindow(), QStringLiteral("Panel13"));
        QWidget* help = topLevel(QStringLiteral("Form7"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Справка"));
        // Equal minimum and maximum sizes fix the window at 892 by 616.
        QCOMPARE(help->minimumSize(), help->maximumSize());
        QCOMPARE(help->size(), QSize(892, 616));
        QCOMPARE(help->findChild<PanelButton*>(QStringLiteral("Panel1"))->caption(),
                 QStringLiteral("Выход"));

        auto* memo = help->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->font().pixelSize(), 13);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        const QString before = memo->toPlainText();
        // Typing and Delete go to the memo itself, so an unchanged text proves it is read-only.
        QTest::keyClicks(memo, QStringLiteral("xyz"));
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->toPlainText(), before);
    }

    void theGuideHasItsSectionsInOrder()
    {
        startWith(nullptr);
        const QStringList lines = guideLines();
        // The guide opens with an empty line. Its second line must contain "30".
        QVERIFY(lines.first().isEmpty());
        QVERIFY(lines[1].contains(QStringLiteral("30")));

        const qsizetype contents = lines.indexOf(QStringLiteral("           Содержание"));
        const qsizetype rule =
            lines.indexOf(QStringLiteral("  ____________________________________________________"));
        // The table of contents must lie between its heading and the underline rule, and the body
        // starts after the rule.
        QVERIFY(contents > 1 && rule > contents);
        // The table of contents names every section, in order.
        qsizetype at = contents;
        for (const QString& heading : Headings) {
            const QString name = heading.trimmed();
            // The entry for each heading is searched for only after the previous entry and before
            // the rule. Matching by the line's end allows numbering or spacing in front of the
            // name.
            const auto next = std::find_if(lines.begin() + at + 1, lines.begin() + rule,
                                           [&](const QString& l) { return l.endsWith(name); });
            // Reaching the rule means an entry is missing or out of order.
            QVERIFY2(next != lines.begin() + rule, qPrintable(name));
            at = next - lines.begin();
        }
        // The sections follow the rule, each heading on a line of its own, in order.
        at = rule;
        for (const QString& heading : Headings) {
            // In the body, each heading must be a whole line of its own, found after the previous
            // heading's line.
            const qsizetype found = lines.indexOf(heading, at + 1);
            QVERIFY2(found > at, qPrintable(heading));
            // A section made only of blank lines counts as missing.
            QVERIFY2(!section(lines, heading).join(QString()).trimmed().isEmpty(),
                     qPrintable(heading));
            at = found;
        }
    }

    // The sample is read the way "Сохранить" reads a test text, and its pictures ship with
    // every new data folder.
    void theGuidesSampleIsAValidTestWithTwoPictures()
    {
        startWith(nullptr);
        // The guide's sample section is split into blocks at empty lines. The first block of
        // exactly four questions' lines is taken; if there is none, the last block is kept, and
        // the size check below then fails.
        const QStringList sample = [] {
            const QStringList lines = section(guideLines(), Headings[3]);
            QStringList block;
            for (const QString& line : lines) {
                if (line.isEmpty()) {
                    if (block.size() == 4 * LinesPerQuestion)
                        return block;
                    block.clear();
                } else {
                    block << line;
                }
            }
            return block;
        }();
        // The sample block is cut to four whole questions before it is parsed.
        QCOMPARE(sample.size(), 4 * LinesPerQuestion);

        // A faulty block would keep only the questions before it.
        const ParsedText parsed = parseTestText(sample);
        QCOMPARE(parsed.questions.size(), size_t(4));
        QStringList pictures;
        bool severalAnswers = false;
        // Collects the picture file of each question that has one, and notes whether any question
        // has a right-answer code above 4.
        for (const vopros& q : parsed.questions) {
            if (q.hasPicture())
                pictures << q.pictureFile;
            severalAnswers = severalAnswers || q.rightAnswerCode > 4;
        }
        QCOMPARE(pictures.size(), 2);
        QVERIFY(severalAnswers);
        // Each picture the sample names must exist in the template data folder.
        for (const QString& picture : pictures)
            QVERIFY2(QFile::exists(Source + QStringLiteral("/data/template/") + picture),
                     qPrintable(picture));
    }

    // The installed program as a teacher meets it: the menu entry, the data folder and how
    // it is chosen, the class folder; nothing about building from source.
    void theLinuxSectionDescribesTheInstalledProgram()
    {
        startWith(nullptr);
        // Cuts the Linux section out of the guide and joins it back into one text, so the phrase
        // checks can span its lines.
        const QString linux =
            section(guideLines(), QStringLiteral("   Работа программы в операционной системе "
                                                 "Linux."))
                .join(u'\n');
        // The section must mention the menu entry, the command-line data option, its environment
        // variable, the default folder, the class folder, and the rule for relative paths.
        for (const char* said :
             {"пункт «Зачёт» в разделе «Образование»", "zachet --data ПАПКА", "ZACHET_DATA",
              "~/.local/share/Zachet", "Компьютерный класс", "отсчитывается от текущей папки"})
            QVERIFY2(linux.contains(QString::fromUtf8(said)), said);
        // Build instructions and the raw file-error text must not appear in it.
        for (const char* absent : {"./scripts/run.sh", "исходн", "build/", "File not found"})
            QVERIFY2(!linux.contains(QString::fromUtf8(absent)), absent);

        // What it says of the folder is what the desktop entry and the program do.
        QFile entry(Source + QStringLiteral("/packaging/zachet.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray desktop = entry.readAll();
        // The desktop entry's name and category must match what the section says.
        QVERIFY(desktop.contains("Name=Зачёт\n"));
        QVERIFY(desktop.contains("Categories=Education;"));
    }
    // The author dialog is opened by nothing in the program; the test plays the user.
    void theAuthorDialogWritesItsRecordBehindThePassword()
    {
        startWith(nullptr);
        fx->boxes.clear();
        // The password file must hold the same password that is typed into the dialog below.
        fx->setPassword(QStringLiteral("кл5"));
        const QString author =
            QStringLiteral("Иванова Мария Петровна, учитель физики и астрономии");
        const QString school = QStringLiteral("МБОУ СОШ № 5");
        // 300 letters is longer than the record's 255-byte topic field, so it tests the
        // truncation.
        const QString topic = QString(300, u'Т');
        QWidget* dialog = topLevel(QStringLiteral("PasswordDlg12"));
        QVERIFY(!dialog->isVisible());
        dialog->show();
        const auto field = [dialog](const char* name) {
            return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        field("Password")->setText(QStringLiteral("кл5"));
        // Three typed characters show as three asterisks, so the field hides its text.
        QCOMPARE(field("Password")->displayText(), QStringLiteral("***"));
        field("Edit1")->setText(author);
        field("Edit2")->setText(school);
        field("Edit3")->setText(topic);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);

        // A right password hides the dialog, clears the field and marks the password accepted,
        // with no box and no sound.
        QVERIFY(!dialog->isVisible());
        QVERIFY(field("Password")->text().isEmpty());
        QVERIFY(fx->program.password().PasswordAccepted);
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->tone.count, 0);

        // The record is 338 bytes: a length byte and a 40-byte author field, a length byte and a
        // 40-byte school field, then a length byte and a 255-byte topic field. 1+40+1+40+1+255 is
        // 338, and unused bytes stay zero.
        QByteArray expected(338, '\0');
        // The author text is longer than 40 characters, so its length byte is 40 and only its
        // first 40 characters are stored.
        expected[0] = char(40);
        expected.replace(1, 40, toCp1251(author.left(40)));
        // The 12-character school fills bytes 42 to 53, and bytes 54 to 81 stay zero.
        expected[41] = char(school.size());
        expected.replace(42, school.size(), toCp1251(school));
        // The 300-letter topic is cut to 255, so its length byte is 255 and it fills bytes 83 to
        // 337.
        expected[82] = char(255);
        expected.replace(83, 255, toCp1251(topic.left(255)));
        QCOMPARE(fx->readFile(QStringLiteral("danavt.dat")), expected);

        // The main window shows the stored, cut topic in red.
        auto* label13 = mainWindow()->findChild<QLabel*>(QStringLiteral("Label13"));
        QCOMPARE(label13->text(), topic.left(255));
        QCOMPARE(label13->palette().color(QPalette::WindowText), Colors::Red);
    }

    void theAuthorDialogKeepsTheOldRecordWhenItCannotWrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fullDisk");
        // Each row lists the error texts, the file those errors name, and the modal notices that
        // must be answered with OK.
        QTest::addColumn<QStringList>("errors"); // each names the file below
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("notices");
        // A wrong password writes nothing and reports through the OKRightDlg1 notice, with no
        // error box.
        QTest::newRow("wrong password") << QStringLiteral("x") << false << QStringList{}
                                        << QString() << QStringList{QStringLiteral("OKRightDlg1")};
        // The full disk only fails the write of the record file.
        QTest::newRow("disk full") << QString() << true << QStringList{QStringLiteral("Disk full")}
                                   << QStringLiteral("danavt.dat") << QStringList{};
        // Without the password file the dialog cannot check the password, and reports par.dat as
        // missing.
        QTest::newRow("no password file")
            << QString() << false << QStringList{QStringLiteral("File not found")}
            << QStringLiteral("par.dat") << QStringList{};
    }

    void theAuthorDialogKeepsTheOldRecordWhenItCannotWrite()
    {
        QFETCH(QString, typed);
        QFETCH(bool, fullDisk);
        QFETCH(QStringList, errors);
        QFETCH(QString, named);
        QFETCH(QStringList, notices);
        startWith(nullptr);
        fx->boxes.clear();
        // A recognisable old record; each failure must leave it byte for byte.
        const QByteArray old(338, 'o');
        fx->writeFile(QStringLiteral("danavt.dat"), old);
        if (errors.contains(QStringLiteral("File not found")))
            fx->removeFile(QStringLiteral("par.dat"));
        for (const QString& notice : notices)
            fx->modals.expectOk(notice);

        QWidget* dialog = topLevel(QStringLiteral("PasswordDlg12"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(typed);
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("Тема"));
        {
            // The full disk exists only inside this block, so it is gone before the record is read
            // back below.
            std::unique_ptr<FullDisk> full;
            if (fullDisk)
                full = std::make_unique<FullDisk>(8);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")),
                              Qt::LeftButton);
        }
        QStringList expected;
        // The expected boxes are built with the same fileError format and the full path of the
        // named file.
        for (const QString& error : errors)
            expected.append(fileError(error, fx->path(named)));
        QCOMPARE(fx->boxes.errors(), expected);
        QCOMPARE(fx->modals.shown, notices);
        QCOMPARE(fx->tone.count, 0);
        QCOMPARE(fx->readFile(QStringLiteral("danavt.dat")), old);
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("Password"))->text().isEmpty());
        // A failed write leaves the main window's topic label empty.
        QVERIFY(mainWindow()->findChild<QLabel*>(QStringLiteral("Label13"))->text().isEmpty());
    }

    void theAuthorFormIsBuiltAsDesignedAndWritesNothing()
    {
        startWith(nullptr);
        fx->boxes.clear();
        // The danavtora window must be a dialog that starts hidden.
        auto* form = qobject_cast<QDialog*>(topLevel(QStringLiteral("danavtora")));
        QVERIFY(form && !form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("   Автор.  Школа. Тема"));
        QCOMPARE(form->size(), QSize(605, 239));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("Edit4"))->echoMode(),
                 QLineEdit::Password);
        // Both OK and Cancel close the form after a field has text, and neither writes the record
        // file nor shows a box.
        for (const char* button : {"OKBtn", "CancelBtn"}) {
            form->show();
            form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("А"));
            QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
            QVERIFY(!form->isVisible());
        }
        QVERIFY(!fx->exists(QStringLiteral("danavt.dat")));
        QVERIFY(fx->boxes.shown.isEmpty());
    }
};

// Builds the test main that runs every private slot of TestInfoWindows in turn.
QTEST_MAIN(TestInfoWindows)
#include "tst_info_windows.moc"
