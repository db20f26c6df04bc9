/*
 * Drives the paper-test editor window (Form6, a TForm6) through a running program. init starts the
 * program and puts a generated three-line text in the editor. Each test then presses tool buttons,
 * triggers menu actions by object name or types into fields. The fixture stands in for the file,
 * print, format and program-start dialogs. Queued names answer the file dialogs, and an empty
 * queue cancels; FakeFormatDialogs answers the font and colour dialogs the same way. Results are
 * checked in the editor's document, in files written to the data folder, in PDFs read with poppler
 * tools, and in the message boxes the fixture records.
 */
#include "common/module_loader.h"
#include "common/up_down.h"
#include "paper_windows.h"
#include "papertest/editor_window.h"
#include "papertest/rtf.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

namespace
{

// The editor's notice after saving and on exit, compared character for character; its line breaks
// are written as "\n\r".
const QString Restart = QStringLiteral("После сохранения текста и выхода из редактора\n\r"
                                       "для корректной работы программы\n\r"
                                       "перезапустите ее.");

// Reads saved RTF back into a fresh document and keeps only its text, so comparisons ignore the
// formatting codes.
QString plainTextOfRtf(const QByteArray& rtf)
{
    QTextDocument document;
    readRtf(rtf, document);
    return document.toPlainText();
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    // Set by init for each test and cleared in cleanup before the fixture, which owns the program,
    // is destroyed.
    TForm6* editor = nullptr;

    // Looks a control up inside the editor by object name. A missing one stops the run with that
    // name, where a null pointer would crash later.
    template <typename T = QWidget> T* control(const QString& name)
    {
        T* found = editor->findChild<T*>(name);
        Q_ASSERT_X(found, "control", qPrintable(name));
        return found;
    }
    QTextEdit* text() { return control<QTextEdit>(QStringLiteral("RichEdit1")); }
    bool wordEnabled() { return control<QPushButton>(QStringLiteral("Button1"))->isEnabled(); }

    void press(const QString& toolButton)
    {
        QTest::mouseClick(control<QToolButton>(toolButton), Qt::LeftButton);
    }
    void trigger(const QString& menuItem) { control<QAction>(menuItem)->trigger(); }

    // A save through the dialog, which leaves "Открыть в Word(e)" enabled.
    void saveAs(const QString& name)
    {
        // The queued name answers the next save dialog, so the command goes through without a
        // user.
        fx->fileDialogs.saveNames.append(name);
        trigger(QStringLiteral("SaveAs1"));
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh data folder and program, so a file name remembered by one test
        // never reaches the next.
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->start();
        editor = topLevel<TForm6>(QStringLiteral("Form6"));
        QVERIFY(editor);
        // Two text lines and a line of spaces, the text the later tests expect to find unchanged.
        editor->showGenerated({QStringLiteral("Вариант  1"), QStringLiteral("Задача 1  Вопрос"),
                               QStringLiteral("     ")});
        // Boxes from the start are dropped so each test counts only its own.
        fx->boxes.clear();
    }

    void cleanup()
    {
        // The verdict is read before the reset, and checked after it so the fixture is destroyed
        // even when the check fails.
        const bool scripted = fx->modalsAsScripted();
        editor = nullptr;
        fx.reset();
        QVERIFY(scripted);
    }

    void theWindowIsDesigned()
    {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Текстовый редактор"));
        QStringList bar;
        // Separators are written as "|". The four empty tooltips after the last separator belong
        // to actions without tooltips.
        for (QAction* action : control<QToolBar>(QStringLiteral("ToolBar1"))->actions())
            bar.append(action->isSeparator() ? QStringLiteral("|") : action->toolTip());
        QCOMPARE(bar.join(u','),
                 QStringLiteral("Открыть,Сохранить,Печать,|,Вырезать,Копировать,Вставить,|,"
                                "Полужирный,Курсив,Подчеркнутый,|,По левому краю,По центру,"
                                "По правому краю,|,Маркированный список,|,,,,"));
        // Buttons 4, 8, 12 and 16 are left out of the icon check.
        for (int n : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17})
            QVERIFY(!control<QToolButton>(QStringLiteral("ToolButton%1").arg(n))->icon().isNull());

        QStringList menus;
        for (QAction* menu : control<QMenuBar>(QStringLiteral("MainMenu1"))->actions()) {
            QStringList items;
            // Each item is written as its text, then its shortcut if it has one, then " -" if
            // disabled, with separators as "|". The whole menu layout is compared as one list of
            // strings.
            for (QAction* item : menu->menu()->actions())
                items.append(item->isSeparator()
                                 ? QStringLiteral("|")
                                 : item->text() +
                                       (item->shortcut().isEmpty()
                                            ? QString()
                                            : u' ' + item->shortcut().toString()) +
                                       (item->isEnabled() ? QString() : QStringLiteral(" -")));
            menus.append(menu->text() + u':' + items.join(u','));
        }
        QCOMPARE(menus, QStringList({"Файл:Открыть Ctrl+O,Сохранить Ctrl+S,Сохранить как,|,"
                                     "Печать Ctrl+P,|,Выход",
                                     "Правка:Вырезать Ctrl+X,Копировать Ctrl+C,Вставить Ctrl+V,|,"
                                     "Выделить все Ctrl+A,Очистить все,Найти -,Заменить -,|,"
                                     "Вставить разрыв страницы Ctrl+Return",
                                     "Формат:Шрифт,Цвет",
                                     "Бланки:Бланки ответов…,Бланки по списку класса…,Напечатать "
                                     "бланки…,Проверить бланки…,Бланки с телефона…"}));

        // The size field starts at 8, and the word processor button starts disabled because no
        // file has been saved yet.
        QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("8"));
        auto* word = control<QPushButton>(QStringLiteral("Button1"));
        QCOMPARE(word->text(), QStringLiteral("Открыть в Word(e)"));
        QCOMPARE(word->toolTip(), QStringLiteral("Открыть текст в Word(e)"));
        QVERIFY(!word->isEnabled());
        QCOMPARE(control<QPushButton>(QStringLiteral("Button2"))->text(), QStringLiteral("Выход"));
    }

    // The first save asks for a name; later ones write to it silently, ".rtf" appended.
    void firstSaveAsksThenSavesGoToTheSameFile()
    {
        // The name is given without an extension; the file appears as "Контрольная.rtf".
        fx->fileDialogs.saveNames.append(fx->path(QStringLiteral("Контрольная")));
        press(QStringLiteral("ToolButton2"));
        // One dialog caption means one file dialog was opened.
        QCOMPARE(fx->fileDialogs.captions.size(), 1);
        QCOMPARE(plainTextOfRtf(fx->readFile(QStringLiteral("Контрольная.rtf"))),
                 QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        QVERIFY(wordEnabled());
        QCOMPARE(editor->editorFileName(), fx->path(QStringLiteral("Контрольная")));

        editor->showGenerated({QStringLiteral("Вариант  2")});
        // The second save uses the remembered name, opens no dialog and replaces the file's
        // content.
        trigger(QStringLiteral("Save"));
        QCOMPARE(fx->fileDialogs.captions.size(), 1);
        QCOMPARE(plainTextOfRtf(fx->readFile(QStringLiteral("Контрольная.rtf"))),
                 QStringLiteral("Вариант  2"));
        // Each save shows the restart notice once, so two saves give it twice.
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")), QStringList({Restart, Restart}));
    }

    // What the buttons and dialogs give the text comes back when the saved file is opened.
    void formattingSurvivesSavingAndOpening()
    {
        FakeFormatDialogs dialogs;
        // The colour dialog is answered once with pure blue.
        dialogs.colors.append(QColor(0, 0, 255));
        text()->selectAll();
        // With all text selected, buttons 9, 10, 14 and 17 apply bold, italic, centring and
        // bullets, as the checks below confirm.
        press(QStringLiteral("ToolButton9"));
        press(QStringLiteral("ToolButton10"));
        press(QStringLiteral("ToolButton14"));
        press(QStringLiteral("ToolButton17"));
        control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("14"));
        trigger(QStringLiteral("Cvet"));
        saveAs(fx->path(QStringLiteral("оформление")));
        // Clearing the editor before loading proves that the formatting comes from the file.
        trigger(QStringLiteral("OcistitAll"));

        fx->fileDialogs.openNames.append(fx->path(QStringLiteral("оформление.rtf")));
        trigger(QStringLiteral("Load"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        const QTextBlock first = text()->document()->begin();
        QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(first.textList());
        // A cursor's charFormat is the format of the character before it. At a block's start that
        // is not the first character, so the cursor moves one place right.
        QTextCursor inside(first);
        inside.movePosition(QTextCursor::Right);
        const QTextCharFormat format = inside.charFormat();
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QVERIFY(format.fontItalic());
        QCOMPARE(format.fontPointSize(), 14.0);
        QCOMPARE(format.foreground().color(), QColor(0, 0, 255));
        QVERIFY(fx->boxes.errors().isEmpty());
    }

    void theMenuShortcutsWorkFromTheKeyboard()
    {
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        text()->setFocus();
        // Ctrl+S with no remembered name opens the save dialog, which takes this queued name.
        fx->fileDialogs.saveNames.append(fx->path(QStringLiteral("клавиши")));
        QTest::keyClick(text(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(fx->exists(QStringLiteral("клавиши.rtf")));
        QTest::keyClick(text(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(fx->printing.printed.size(), 1);
        QTest::keyClick(text(), Qt::Key_O, Qt::ControlModifier);
        // Ctrl+O opens a second file dialog; its queue is empty.
        QCOMPARE(fx->fileDialogs.captions.size(), 2);
    }

    void aCancelledSaveStillWarnsAndDisablesTheWordButton_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "ToolButton2";
        QTest::newRow("save as") << "SaveAs1";
    }

    void aCancelledSaveStillWarnsAndDisablesTheWordButton()
    {
        QFETCH(QString, command);
        // A remembered name makes "Сохранить" write without asking; start without one.
        if (command == QStringLiteral("SaveAs1")) {
            saveAs(fx->path(QStringLiteral("a")));
            QVERIFY(wordEnabled());
        }
        fx->boxes.clear();
        // Tool button names are clicked, and action names are triggered.
        if (auto* button = editor->findChild<QToolButton*>(command))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            trigger(command);
        // Even a cancelled save disables the word processor button and shows the restart notice.
        QVERIFY(!wordEnabled());
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")), QStringList({Restart}));
    }

    // Saving after an open writes the opened name plus ".rtf": the opened file stays as it
    // was.
    void anOpenedFileIsNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // An RTF file written as cp1251 escapes, whose text must show as "Привет".
        QTest::newRow("rtf") << "a.rtf"
                             << QByteArray(
                                    "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                             << "Привет";
        // The plain-text row is encoded as cp1251 too, so it must be read back as cp1251.
        QStringEncoder cp1251("windows-1251");
        QTest::newRow("text") << "test.txt" << QByteArray(cp1251(QStringLiteral("Строка один")))
                              << "Строка один";
    }

    void anOpenedFileIsNeverWrittenOver()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        fx->writeFile(name, bytes);
        fx->fileDialogs.openNames.append(fx->path(name));
        // Opening a file enables the word processor button and remembers the opened name.
        press(QStringLiteral("ToolButton1"));
        QCOMPARE(text()->toPlainText(), shown);
        QVERIFY(wordEnabled());

        press(QStringLiteral("ToolButton2"));
        // The save after opening appends ".rtf" to the whole opened name: "a.rtf" is saved as
        // "a.rtf.rtf" and "test.txt" as "test.txt.rtf". The originals stay byte for byte.
        QCOMPARE(fx->readFile(name), bytes);
        QCOMPARE(plainTextOfRtf(fx->readFile(name + QStringLiteral(".rtf"))), shown);
        // Only the open asked for a name; the save used the remembered one.
        QCOMPARE(fx->fileDialogs.captions.size(), 1);
    }

    void aCancelledOpenChangesNothingButTheWordButton()
    {
        saveAs(fx->path(QStringLiteral("a")));
        // No name is queued, so the open dialog is cancelled. Only the word button changes; the
        // text and the last saved name stay.
        press(QStringLiteral("ToolButton1"));
        QVERIFY(!wordEnabled());
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        QCOMPARE(editor->editorFileName(), fx->path(QStringLiteral("a")));
    }

    // A file that could not be opened quickly is refused before it is read, with its size.
    void aFileTooLargeToOpenIsRefusedNamingItsSize()
    {
        QFile large(fx->path(QStringLiteral("большой.rtf")));
        // resize gives a file of 9 × 1024 × 1024 bytes without writing them. The message states it
        // as "9,0 МБ" against the 8 MB limit.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(9) * 1024 * 1024));
        large.close();
        fx->fileDialogs.openNames.append(large.fileName());
        trigger(QStringLiteral("Load"));
        // The path in the message uses native separators, so the expected text converts the file
        // name the same way.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{QStringLiteral("Файл \"%1\" слишком велик (9,0 МБ): редактор "
                                            "открывает файлы не больше 8 МБ.")
                                 .arg(QDir::toNativeSeparators(large.fileName()))});
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
    }

    // The chosen name is kept, the rest of the command is dropped: no restart message, the
    // button as it was.
    void aFileThatCannotBeReadOrWrittenIsReported()
    {
        saveAs(fx->path(QStringLiteral("a")));
        fx->boxes.clear();
        const QString missing = fx->path(QStringLiteral("нет.rtf"));
        fx->fileDialogs.openNames.append(missing);
        trigger(QStringLiteral("Load"));
        // A missing file is reported, but the chosen name is still taken as the editor's file
        // name, the button stays enabled and the text stays.
        QCOMPARE(fx->boxes.errors(), QStringList{fileError(IoText::FileNotFound, missing)});
        QCOMPARE(editor->editorFileName(), missing);
        QVERIFY(wordEnabled());
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));

        // A file far too large for a paper test is refused before it is read.
        fx->boxes.clear();
        QFile huge(fx->path(QStringLiteral("огромный.txt")));
        // 33 MB is well past the 8 MB limit; only one error mentioning the size is required.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(33) * 1024 * 1024));
        huge.close();
        fx->fileDialogs.openNames.append(huge.fileName());
        trigger(QStringLiteral("Load"));
        QCOMPARE(fx->boxes.errors().size(), 1);
        QVERIFY(fx->boxes.errors()[0].contains(QStringLiteral("слишком велик")));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));

        fx->boxes.clear();
        // The folder in this path does not exist, so the save cannot create the file.
        const QString unwritable = fx->path(QStringLiteral("нет папки/файл"));
        fx->fileDialogs.saveNames.append(unwritable);
        trigger(QStringLiteral("SaveAs1"));
        QCOMPARE(fx->boxes.errors().size(), 1);
        // A failed save reports one error and shows no restart notice, yet the name is kept and
        // the button stays enabled.
        QVERIFY(fx->boxes.texts(QStringLiteral("information")).isEmpty());
        QCOMPARE(editor->editorFileName(), unwritable);
        QVERIFY(wordEnabled());
    }

    // "Открыть" reads regular files only: a pipe would wait for a writer and /dev/zero never
    // ends. The text in the editor stays as it was.
    void aPipeOrADeviceIsNotOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void aPipeOrADeviceIsNotOpened()
    {
        QFETCH(QString, kind);
        saveAs(fx->path(QStringLiteral("a")));
        const QString before = text()->toPlainText();
        const QString name = fx->path(QStringLiteral("ловушка.rtf"));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
        fx->boxes.clear();
        fx->fileDialogs.openNames.append(name);
        trigger(QStringLiteral("Load"));
        // Both kinds get the same message, which names the full path as chosen.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{QStringLiteral("Файл «%1» не открыт: это не обычный файл (папка, "
                                            "канал или устройство).")
                                 .arg(name)});
        QCOMPARE(text()->toPlainText(), before);
    }

    // A save whose name leads through a link to a file of the data folder is refused.
    void aSaveNeverReplacesADataFolderFile()
    {
        const QByteArray bank = fx->readFile(QStringLiteral("danye.dat"));
        // The link's name is what the save produces once ".rtf" is appended to the name chosen in
        // the dialog, so the save path leads to the bank file.
        QVERIFY(QFile::link(fx->path(QStringLiteral("danye.dat")),
                            fx->path(QStringLiteral("вариант.rtf"))));
        fx->boxes.clear();
        fx->fileDialogs.saveNames.append(fx->path(QStringLiteral("вариант")));
        trigger(QStringLiteral("SaveAs1"));
        QCOMPARE(fx->boxes.errors().size(), 1);
        // The one error must say the target is a data-folder file; the message is printed if the
        // check fails.
        QVERIFY2(fx->boxes.errors()[0].contains(QStringLiteral("это файл папки данных программы")),
                 qPrintable(fx->boxes.errors()[0]));
        // The bank is read before and after and must be unchanged.
        QCOMPARE(fx->readFile(QStringLiteral("danye.dat")), bank);
    }

    // The record files are found in the current directory, whatever folder the teacher
    // opens or saves in.
    void theDialogsLeaveTheDataFolderCurrent()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("тексты")));
        // The saved and opened file lies in a subfolder, so a dialog that changed the current
        // folder would leave it there.
        saveAs(fx->path(QStringLiteral("тексты/вариант")));
        fx->fileDialogs.openNames.append(fx->path(QStringLiteral("тексты/вариант.rtf")));
        trigger(QStringLiteral("Load"));
        QVERIFY(fx->boxes.errors().isEmpty());
        QCOMPARE(QDir::currentPath(), before);
        // Nothing named "вариант.rtf" may appear in the data folder itself.
        QVERIFY(!fx->exists(QStringLiteral("вариант.rtf")));
    }

    void printingToAPdfFileHoldsTheText()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // A question with one answer and a blank line, so the PDF has known words to find.
        editor->showGenerated({QStringLiteral("Вариант  1"),
                               QStringLiteral("Задача 1  Сколько будет дважды два?"),
                               QStringLiteral("  1   четыре"), QStringLiteral("     ")});
        fx->printing.pdfFile = fx->path(QStringLiteral("печать.pdf"));
        press(QStringLiteral("ToolButton3"));

        QProcess extract;
        // "-" makes pdftotext write the text to standard output, read below as UTF-8; the wait is
        // at most 30 seconds.
        extract.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                  fx->printing.pdfFile, QStringLiteral("-")});
        QVERIFY(extract.waitForFinished(30000));
        const QString pdfText = QString::fromUtf8(extract.readAllStandardOutput());
        QVERIFY2(pdfText.contains(QStringLiteral("Сколько будет дважды два?")),
                 qPrintable(pdfText));
        QVERIFY(pdfText.contains(QStringLiteral("Вариант")));
        QVERIFY(pdfText.contains(QStringLiteral("четыре")));
    }

    // The break goes where the caret is, shows as a line across the text and is saved.
    void pageBreakFromTheMenuStartsAPage()
    {
        QVERIFY(editor->findChild<QWidget*>(QStringLiteral("PageBreakMarks")));
        // The caret goes to the start of the second block, the question line.
        QTextCursor caret(text()->document()->findBlockByNumber(1));
        text()->setTextCursor(caret);
        trigger(QStringLiteral("PageBreak1"));
        // The break adds no characters: it is a property of the block's format, set to break
        // before the block.
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        QCOMPARE(text()->document()->findBlockByNumber(1).blockFormat().pageBreakPolicy(),
                 QTextFormat::PageBreak_AlwaysBefore);
        saveAs(fx->path(QStringLiteral("разрыв")));
        QFile saved(fx->path(QStringLiteral("разрыв.rtf")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        // The saved RTF must carry the page-break-before control for the paragraph, and the given
        // paper width and height.
        QVERIFY(rtf.contains("\\pagebb"));
        QVERIFY(rtf.contains("\\paperw11906\\paperh16838"));
    }

    // Two variants and the key: three pages on paper, each variant and the key on its own.
    void printingStartsEachVariantAndTheKeyOnANewPage()
    {
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdfinfo.isEmpty() || pdftotext.isEmpty())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        QStringList lines;
        // Each variant is its title, one question, four answers and two blank lines.
        for (const QString& v : {QStringLiteral("1"), QStringLiteral("2")})
            lines << QStringLiteral("Вариант  ") + v << QStringLiteral("Задача 1  Вопрос ") + v
                  << QStringLiteral("  1   а") << QStringLiteral("  2   б")
                  << QStringLiteral("  3   в") << QStringLiteral("  4   г")
                  << QStringLiteral("    ") << QStringLiteral("    ");
        // The key follows: each variant's title, its task number and answer, and a blank line.
        lines << QStringLiteral("Вариант  1") << QStringLiteral("Задача  1 - 3")
              << QStringLiteral("    ") << QStringLiteral("Вариант  2")
              << QStringLiteral("Задача  1 - 4") << QStringLiteral("    ")
              << QStringLiteral("     ");
        editor->showGenerated(lines);
        fx->printing.pdfFile = fx->path(QStringLiteral("варианты.pdf"));
        trigger(QStringLiteral("Print1"));

        QProcess info;
        info.start(pdfinfo, {fx->printing.pdfFile});
        QVERIFY(info.waitForFinished(30000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo reports the page count on a "Pages:" line; the word boundary keeps a count such
        // as 30 from matching.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))),
                 qPrintable(infoText));
        QVERIFY2(infoText.contains(QStringLiteral("(A4)")), qPrintable(infoText));
        // Extracts one page's text: -f and -l give the first and last page, both n.
        const auto page = [&](int n) {
            QProcess extract;
            extract.start(pdftotext,
                          {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                           QString::number(n), QStringLiteral("-l"), QString::number(n),
                           fx->printing.pdfFile, QStringLiteral("-")});
            extract.waitForFinished(30000);
            return QString::fromUtf8(extract.readAllStandardOutput());
        };
        QVERIFY(page(1).contains(QStringLiteral("Вопрос 1")));
        QVERIFY(page(2).contains(QStringLiteral("Вопрос 2")));
        // The key's two lines must share the third page.
        QVERIFY(page(3).contains(QStringLiteral("1 - 3")));
        QVERIFY(page(3).contains(QStringLiteral("1 - 4")));
    }

    void aCancelledPrintPrintsNothing()
    {
        // The print dialog answers as cancelled: nothing is printed and no box is shown.
        fx->printing.accept = false;
        trigger(QStringLiteral("Print1"));
        QVERIFY(fx->printing.printed.isEmpty());
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // A cancel is the teacher's choice; a printer that fails must not look like one.
    void aFailedPrintShowsTheErrorBox()
    {
        // A printer error comes back as this text, and the editor must show it as the single error
        // box.
        fx->printing.failure = QStringLiteral("Документ не напечатан: принтер сообщил об ошибке.");
        trigger(QStringLiteral("Print1"));
        QCOMPARE(fx->boxes.errors(), QStringList{fx->printing.failure});
        QVERIFY(fx->printing.printed.isEmpty());
    }

    // The print dialog lives in the print module beside the program; without it printing
    // says so instead of doing nothing.
    void withoutThePrintModulePrintingReportsTheMissingFile()
    {
        // A real print module beside the suite would open a real dialog, so the test is skipped.
        for (const QString& folder : programModuleFolders())
            if (QFile::exists(folder + QStringLiteral("/zachet_print.so")))
                QSKIP("a print module lies beside the suite: its dialog would wait for a user");
        // With no print dialogs set, printing must load them from the module file and fail.
        setPrintDialogs(nullptr);
        trigger(QStringLiteral("Print1"));
        // The fixture's dialogs are put back before the checks, because a failing QCOMPARE returns
        // at once and would leave them unset.
        setPrintDialogs(&fx->printing);
        QCOMPARE(fx->boxes.errors(), QStringList{QStringLiteral("File not found")});
        QVERIFY(fx->printing.printed.isEmpty());
    }

    void styleButtonsAddAndRemoveTheirStyleOnly()
    {
        text()->selectAll();
        // Button 9 toggles bold and button 11 underline. A second press of 9 removes bold alone,
        // and the underline stays.
        press(QStringLiteral("ToolButton9"));
        press(QStringLiteral("ToolButton11"));
        QTextCharFormat format = text()->textCursor().charFormat();
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QVERIFY(format.fontUnderline());
        QVERIFY(!format.fontItalic());
        press(QStringLiteral("ToolButton9"));
        format = text()->textCursor().charFormat();
        QCOMPARE(format.fontWeight(), int(QFont::Normal));
        QVERIFY(format.fontUnderline());
    }

    void theSizeFieldSetsTheSize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QString>("error");
        // Each row gives the text typed into the size field, the point size the selection must end
        // with, and the error box expected. An empty field, "0" and "1a" all leave the size at 10.
        QTest::newRow("12") << "12" << 12.0 << "";
        QTest::newRow("empty") << "" << 10.0 << "";
        QTest::newRow("letters") << "1a" << 10.0 << "'1a' is not a valid integer value";
        QTest::newRow("no size") << "0" << 10.0 << "";
    }

    void theSizeFieldSetsTheSize()
    {
        QFETCH(QString, typed);
        QFETCH(qreal, points);
        QFETCH(QString, error);
        text()->selectAll();
        // The whole text at once: typed key by key, "1a" passes the size 1 on its way.
        control<QLineEdit>(QStringLiteral("Edit1"))->setText(typed);
        QCOMPARE(text()->textCursor().charFormat().font().pointSizeF(), points);
        QCOMPARE(fx->boxes.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    }

    void theSpinnerAndTypingSetTheSizeThroughTheField()
    {
        text()->selectAll();
        // One step up from the field's 8 gives 9, written to the field and applied to the
        // selection.
        control<UpDown>(QStringLiteral("UpDown1"))->stepUp();
        QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("9"));
        QCOMPARE(text()->textCursor().charFormat().fontPointSize(), 9.0);

        auto* field = control<QLineEdit>(QStringLiteral("Edit1"));
        // The selected field text is replaced key by key, so the field reads "1" and then "12";
        // only the final size is checked.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(text()->textCursor().charFormat().fontPointSize(), 12.0);
    }

    void oneAlignmentButtonIsDownAtATime()
    {
        // Buttons 13, 14 and 15 set left, centre and right alignment, and pressing one releases
        // the one that was down.
        press(QStringLiteral("ToolButton13"));
        press(QStringLiteral("ToolButton14"));
        QVERIFY(!control<QToolButton>(QStringLiteral("ToolButton13"))->isChecked());
        QVERIFY(control<QToolButton>(QStringLiteral("ToolButton14"))->isChecked());
        QCOMPARE(text()->alignment(), Qt::AlignHCenter);
        press(QStringLiteral("ToolButton15"));
        QCOMPARE(text()->alignment(), Qt::AlignRight);
        QVERIFY(!control<QToolButton>(QStringLiteral("ToolButton14"))->isChecked());
    }

    void bulletsComeAndGoForTheSelectedParagraphs()
    {
        text()->selectAll();
        // With all text selected, button 17 makes every block a disc-bullet list, and a second
        // press removes the lists without touching the text.
        press(QStringLiteral("ToolButton17"));
        QTextDocument* document = text()->document();
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            QVERIFY(b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc);
        press(QStringLiteral("ToolButton17"));
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            QVERIFY(!b.textList());
        QCOMPARE(document->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
    }

    void theFontAndColourDialogsFormatTheSelection()
    {
        FakeFormatDialogs dialogs;
        // The font dialog returns DejaVu Serif, 14 point, italic; the colour dialog returns red.
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(14);
        chosen.setItalic(true);
        dialogs.fonts.append(chosen);
        dialogs.colors.append(QColor(Qt::red));
        text()->selectAll();
        trigger(QStringLiteral("Shrift"));
        trigger(QStringLiteral("Cvet"));
        const QTextCharFormat format = text()->textCursor().charFormat();
        QCOMPARE(format.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
        QCOMPARE(format.fontPointSize(), 14.0);
        QVERIFY(format.fontItalic());
        QCOMPARE(format.foreground().color(), QColor(Qt::red));

        // Cancelled dialogs change nothing.
        trigger(QStringLiteral("Shrift"));
        trigger(QStringLiteral("Cvet"));
        QCOMPARE(text()->textCursor().charFormat(), format);
    }

    void theClipboardCommandsMoveTheText()
    {
        text()->selectAll();
        // Button 6 copies and button 7 pastes. The menu's select-all, cut and paste must move the
        // same text.
        press(QStringLiteral("ToolButton6"));
        trigger(QStringLiteral("OcistitAll"));
        QVERIFY(text()->document()->isEmpty());
        press(QStringLiteral("ToolButton7"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        trigger(QStringLiteral("VydelitAll"));
        trigger(QStringLiteral("Cut1"));
        QVERIFY(text()->document()->isEmpty());
        trigger(QStringLiteral("Paste1"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
    }

    // The document is saved under the remembered name first and stays whatever the word
    // processor does.
    void theWordProcessorGetsTheSavedFile_data()
    {
        // Each row lists the programs reported as installed, whether starting succeeds, the
        // program expected to start with its options, and the text the error box must contain. An
        // empty program means the file goes to the desktop opener.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        // When both are installed, lowriter is started with the file alone.
        QTest::newRow("writer") << QStringList{"lowriter", "libreoffice"} << true
                                << "/usr/bin/lowriter" << QStringList() << "";
        // Without lowriter, libreoffice is started with --writer in front of the file.
        QTest::newRow("office suite") << QStringList{"libreoffice"} << true
                                      << "/usr/bin/libreoffice" << QStringList{"--writer"} << "";
        QTest::newRow("desktop") << QStringList() << true << "" << QStringList() << "";
        QTest::newRow("writer fails")
            << QStringList{"lowriter"} << false << "/usr/bin/lowriter" << QStringList()
            << "Не удалось запустить программу \"/usr/bin/lowriter\".";
        QTest::newRow("no program for RTF")
            << QStringList() << false << "" << QStringList() << "LibreOffice Writer";
    }

    void theWordProcessorGetsTheSavedFile()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, starts);
        QFETCH(QString, program);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        // The save gives the editor a remembered name. Removing the file afterwards lets the check
        // below prove the button saves it again.
        saveAs(fx->path(QStringLiteral("вариант")));
        fx->removeFile(QStringLiteral("вариант.rtf"));
        fx->boxes.clear();
        fx->programs.installed = installed;
        fx->programs.startSucceeds = starts;
        // One flag drives both ways of opening, so the failing rows fail whichever way the editor
        // takes.
        fx->programs.desktopSucceeds = starts;

        QTest::mouseClick(control<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);

        const QString file = fx->path(QStringLiteral("вариант.rtf"));
        QVERIFY(fx->exists(QStringLiteral("вариант.rtf")));
        if (program.isEmpty()) {
            QCOMPARE(fx->programs.openedWithDesktop, QStringList{file});
        } else {
            QCOMPARE(fx->programs.started.size(), 1);
            QCOMPARE(fx->programs.started[0].program, program);
            // The arguments are the row's options followed by the full path of the saved file.
            QCOMPARE(fx->programs.started[0].arguments, options + QStringList{file});
        }
        if (error.isEmpty()) {
            QVERIFY(fx->boxes.shown.isEmpty());
        } else {
            QCOMPARE(fx->boxes.errors().size(), 1);
            // A failure gives one error box containing the row's text; the message is printed if
            // the check fails.
            QVERIFY2(fx->boxes.errors()[0].contains(error), qPrintable(fx->boxes.errors()[0]));
        }
    }

    // "Выход" warns, hides the window and keeps the text and the name for the next opening.
    void exitKeepsTheTextForTheNextOpening()
    {
        saveAs(fx->path(QStringLiteral("a")));
        fx->boxes.clear();
        QTest::mouseClick(control<QPushButton>(QStringLiteral("Button2")), Qt::LeftButton);
        // The exit notice is the restart notice with one more sentence, joined by " \n\r".
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList({Restart + QStringLiteral(" \n\rЕсли не сохраняли текст то "
                                                       "перезапускать программу не нужно")}));
        QVERIFY(!editor->isVisible());
        // Showing the same window again must bring back the text, the remembered name and the
        // enabled word button.
        editor->show();
        QCOMPARE(text()->toPlainText(), QStringLiteral("Вариант  1\nЗадача 1  Вопрос\n     "));
        QCOMPARE(editor->editorFileName(), fx->path(QStringLiteral("a")));
        QVERIFY(wordEnabled());
    }
};

// Builds the test main that runs every private slot of TestEditor, with init before and cleanup
// after each.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
