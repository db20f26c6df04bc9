// The handler boundary: whatever a handler throws ends that handler with an error box and
// nothing else; the next handler runs as usual.

#include "common/convert.h"
#include "common/handler.h"
#include "common/record_file.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace
{

// Keeps the text of every error box in the order shown, so a test can compare the whole list.
// confirm always answers no, and the other boxes record nothing.
class RecordedBoxes : public MessageBoxes
{
public:
    void error(const QString& text) override { errors.append(text); }
    void information(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void questionYesOnly(const QString&) override {}
    QStringList errors;
};

} // namespace

class TestHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init installs the recorder before each test function and each of its data rows, and cleanup
    // uninstalls it and empties the list, so every row starts counting boxes from zero.
    void init() { setMessageBoxes(&boxes_); }
    void cleanup()
    {
        setMessageBoxes(nullptr);
        boxes_.errors.clear();
    }

    void anyFailure_showsOneBox_abandonsTheRest_data();
    void anyFailure_showsOneBox_abandonsTheRest();
    void fileFailure_namesTheFileOnASecondLine_data();
    void fileFailure_namesTheFileOnASecondLine();
    void consoleLinesAreRussian_data();
    void consoleLinesAreRussian();

private:
    RecordedBoxes boxes_;
    // One temporary folder shared by all rows. Its path is already read while the data rows are
    // built, before any test body runs.
    QTemporaryDir folder_;
};

void TestHandler::anyFailure_showsOneBox_abandonsTheRest_data()
{
    // Each row pairs an action that throws with the exact text of the single box the handler must
    // show for it.
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("box");

    QTest::newRow("program's own")
        << std::function<void()>([] { throw AppError(IoText::FileNotFound); })
        << IoText::FileNotFound;
    // Both allocation failures, plain and array-length, lead to the same out-of-memory text.
    QTest::newRow("out of memory")
        << std::function<void()>([] { throw std::bad_alloc(); }) << OutOfMemoryMessage;
    QTest::newRow("array length") << std::function<void()>([] {
        throw std::bad_array_new_length();
    }) << OutOfMemoryMessage;
    // A standard exception's what() text is quoted after the internal-error prefix. Both this row
    // and the next end with the abort line after \n\r.
    QTest::newRow("standard") << std::function<void()>([] {
        throw std::length_error("vector::reserve");
    }) << QStringLiteral("Внутренняя ошибка программы: vector::reserve\n\rДействие прервано.");
    // A thrown value that is no exception at all has no text to quote, so the box has the prefix
    // alone.
    QTest::newRow("anything") << std::function<void()>([] {
        throw 42;
    }) << QStringLiteral("Внутренняя ошибка программы.\n\rДействие прервано.");
}

void TestHandler::anyFailure_showsOneBox_abandonsTheRest()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, box);

    bool before = false;
    bool after = false;
    // guarded returns false when the action threw. before and after show that the lambda started
    // and was cut off at the throw, so nothing past the failure ran.
    QVERIFY(!guarded([&] {
        before = true;
        fail();
        after = true;
    }));
    QVERIFY(before);
    QVERIFY(!after);
    // Exactly one box, and it carries this row's text.
    QCOMPARE(boxes_.errors, QStringList{box});

    // The program goes on: the next action runs and shows nothing.
    QVERIFY(guarded([&] { after = true; }));
    QVERIFY(after);
    // guarded returned true, and the count is still 1: a handler that succeeds adds no box.
    QCOMPARE(boxes_.errors.size(), 1);
}

void TestHandler::fileFailure_namesTheFileOnASecondLine_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("box");

    // The test body makes folder_ the current directory. A full path is expected back as written,
    // but a bare name is expected under the canonical path, since canonicalPath resolves any links
    // in the temporary folder's path.
    const QString folder = folder_.path();
    const QString current = QDir(folder).canonicalPath();
    QTest::newRow("missing, by its path")
        << std::function<void()>([folder] { countRecords(folder + "/danye.dat", 4); })
        << QStringLiteral("File not found\n%1/danye.dat").arg(folder);
    // A record file is named by its bare name in the data folder, the current directory:
    // the box gives the whole path, which tells one data folder from another.
    QTest::newRow("missing, by its bare name")
        << std::function<void()>([] { countRecords(QStringLiteral("kv.dat"), 4); })
        << QStringLiteral("File not found\n%1/kv.dat").arg(current);
    // Writes 3 bytes, less than one 4-byte record, so reading the first record runs past the end.
    // A failing QVERIFY here only returns from the lambda.
    QTest::newRow("short") << std::function<void()>([folder] {
        QFile file(folder + "/fat.dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        readFirstRecord(QStringLiteral("fat.dat"), 4);
    }) << QStringLiteral("Read beyond end of file\n%1/fat.dat").arg(current);
    // A failed number conversion names no file, so its box has a single line.
    QTest::newRow("a number, no file")
        << std::function<void()>([] { strToInt(QStringLiteral("1x")); })
        << QStringLiteral("'1x' is not a valid integer value");
}

void TestHandler::fileFailure_namesTheFileOnASecondLine()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, box);

    QVERIFY(folder_.isValid());
    const QString before = QDir::currentPath();
    // The bare-name rows resolve against the current directory. It is set back before the
    // comparison, so the comparison is made after the process has returned to its old directory.
    QVERIFY(QDir::setCurrent(folder_.path()));
    QVERIFY(!guarded(fail));
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(boxes_.errors, QStringList{box});
}

// The boxes keep the runtime's texts as designed; the command line puts them in Russian, as
// a whole line or at the end of a message that quotes them, and nowhere else.
void TestHandler::consoleLinesAreRussian_data()
{
    // Each row holds a text as the runtime gives it and the line the console must print for it.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    QTest::newRow("not found") << IoText::FileNotFound << QStringLiteral("Файл не найден");
    QTest::newRow("short file") << IoText::ReadBeyondEnd
                                << QStringLiteral("Чтение за концом файла");
    // A known message after a colon is translated in place, and the words before the colon are
    // kept.
    QTest::newRow("quoted after a colon") << QStringLiteral("Пароль не сброшен: Disk full")
                                          << QStringLiteral("Пароль не сброшен: Диск заполнен");
    QTest::newRow("an error number")
        << QStringLiteral("I/O error 131") << QStringLiteral("Ошибка ввода-вывода 131");
    QTest::newRow("a number") << QStringLiteral("'1x' is not a valid integer value")
                              << QStringLiteral("«1x» — не целое число");
    // An empty quoted value still gets its quotes in the translated form.
    QTest::newRow("an empty number quoted")
        << QStringLiteral("Не записан: '' is not a valid integer value")
        << QStringLiteral("Не записан: «» — не целое число");
    // A known message counts only as a whole line or after a colon. Inside a path or inside quotes
    // it stays as it is.
    QTest::newRow("a file's name")
        << QStringLiteral("/home/File not found") << QStringLiteral("/home/File not found");
    QTest::newRow("inside a text")
        << QStringLiteral("Тема «Disk full»") << QStringLiteral("Тема «Disk full»");
}

void TestHandler::consoleLinesAreRussian()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(consoleText(line), shown);
}

QTEST_GUILESS_MAIN(TestHandler)
#include "tst_handler.moc"
