// Files far larger than any real bank or topic list, made sparse so that they take no disk:
// every action that reads them refuses them by name, at once, and changes no file.

#include "common/errors.h"
#include "common/file_names.h"
#include "common/random.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "content/topic_exchange.h"
#include "content/topics.h"
#include "papertest/paper_tasks.h"
#include "testing/draw.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{

// 1 << 40 is 1,099,511,627,776 bytes. makeFile reaches that size through resize rather than
// writing, so the file is sparse and the bytes past `start` read as zeros.
constexpr qint64 Terabyte = qint64(1) << 40;

// Writes `start` at offset 0, then grows or truncates the file to `size`. A QVERIFY that fails
// inside this void helper returns only from the helper: the failure is recorded, but the calling
// test goes on.
void makeFile(const QString& name, qint64 size, const QByteArray& start = {})
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(start), start.size());
    QVERIFY(file.resize(size));
}

// Records built here differ only in their question text, so a test can tell which record was read
// back. Comparisons such as questions.front() == question(1) rely on the same n giving the same
// record.
vopros question(int n)
{
    vopros q;
    q.question = QStringLiteral("Вопрос %1").arg(n);
    q.answer1 = QStringLiteral("а");
    q.answer2 = QStringLiteral("б");
    q.answer3 = QStringLiteral("в");
    q.answer4 = QStringLiteral("г");
    q.rightAnswerCode = 2;
    q.pictureFile = QStringLiteral("n");
    return q;
}

// Returns the text of the AppError the action throws, or an empty string when the action returns
// normally. Any other exception passes on to QTest, which fails the case.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// A file that cannot be opened, such as one that does not exist, gives an empty array, the same as
// an empty file.
QByteArray contentsOf(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOversizedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readingActions_refuseHugeFileByName_data();
    void readingActions_refuseHugeFileByName();
    void bankAtTheLimit_isRead_oneRecordMore_isRefused();
    void hugeActiveTopicFile_onlyItsLastRecordIsRead();
    void mergeBeyondTheLimit_leavesBankAsItWas();
    void fullTopicList_takesNoNewTopic();
    void moreQuestionsThanTheLimit_areNeitherSavedNorImported();

private:
    // init makes this directory current, so the library's relative file names land in it. cleanup
    // only empties it, so every case starts from the files init writes.
    QTemporaryDir dir_;
    QString previous_;
};

void TestOversizedFiles::init()
{
    QVERIFY(dir_.isValid());
    // Kept so that cleanup can restore the working directory after each case.
    previous_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    // A small, sound installation; each case then makes one file huge.
    writeQuestions(Files::Bank, {question(1), question(2)});
    writeBankLineCount(14);
    writeQuestions(topicFileName(1), {question(3)});
    // The topic list holds the single entry "Тема", pointing at topicFileName(1). The activation,
    // merge and save cases look the topic up by that name.
    replaceFileContents(Files::Topics, tema{QStringLiteral("Тема"), topicFileName(1), 1}.encode());
    writeActiveTopicName(QStringLiteral("Тема"));
}

void TestOversizedFiles::cleanup()
{
    QDir::setCurrent(previous_);
    // Only files are removed; entryList(QDir::Files) leaves subdirectories alone.
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
        QFile::remove(dir_.filePath(name));
}

// Each row names the file to make huge, its size, and the key of the action to run. The 200 MB row
// checks that the topic list is refused far below a terabyte too.
void TestOversizedFiles::readingActions_refuseHugeFileByName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("action");

    const QString bank = Files::Bank;
    const QString topics = Files::Topics;
    const QString topicFile = topicFileName(1);
    QTest::newRow("test start, 1 TB bank") << bank << Terabyte << QStringLiteral("test start");
    QTest::newRow("correction, 1 TB bank") << bank << Terabyte << QStringLiteral("correction");
    QTest::newRow("generator, 1 TB bank") << bank << Terabyte << QStringLiteral("generator");
    QTest::newRow("naming, 1 TB bank") << bank << Terabyte << QStringLiteral("naming");
    QTest::newRow("topics window, 1 TB list") << topics << Terabyte << QStringLiteral("topic list");
    QTest::newRow("topics window, 200 MB list")
        << topics << qint64(200) * 1024 * 1024 << QStringLiteral("topic list");
    QTest::newRow("naming, 1 TB list") << topics << Terabyte << QStringLiteral("naming");
    QTest::newRow("activation, 1 TB topic file")
        << topicFile << Terabyte << QStringLiteral("activation");
    QTest::newRow("merge, 1 TB topic file") << topicFile << Terabyte << QStringLiteral("merge");
    QTest::newRow("correction saved, 1 TB bank")
        << bank << Terabyte << QStringLiteral("save corrected");
}

void TestOversizedFiles::readingActions_refuseHugeFileByName()
{
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(QString, action);

    // Each action builds its own ActiveTopic, so no state carries over from one row to the next.
    const QHash<QString, std::function<void()>> actions{
        {QStringLiteral("test start"), [] { readTestBank(); }},
        {QStringLiteral("correction"), [] { readQuestions(Files::Bank); }},
        {QStringLiteral("generator"), [] { buildPaperTasks(Files::Bank, programRandom()); }},
        {QStringLiteral("naming"),
         [] {
             ActiveTopic program;
             fileNewTopic(program, QStringLiteral("Новая"));
         }},
        {QStringLiteral("topic list"), [] { readTopics(); }},
        {QStringLiteral("activation"),
         [] {
             ActiveTopic program;
             activateTopic(program, QStringLiteral("Тема"));
         }},
        {QStringLiteral("merge"), [] { appendTopicToBank(QStringLiteral("Тема")); }},
        {QStringLiteral("save corrected"), [] { saveCorrectedTopic(QStringLiteral("Тема")); }},
    };
    // Guards against a misspelt key in the data table. actions[action] on a missing key would give
    // an empty std::function, and calling it throws std::bad_function_call rather than AppError.
    QVERIFY(actions.contains(action));

    makeFile(file, size);
    // Sorted by name so that the comparison after the action does not depend on directory order.
    const QStringList before = QDir::current().entryList(QDir::Files, QDir::Name);
    // The huge file is not read back, since it would be a terabyte. An empty array stands in for
    // it, and its comparison is skipped below.
    const QByteArray bankBefore = file == Files::Bank ? QByteArray() : contentsOf(Files::Bank);
    const QByteArray topicsBefore =
        file == Files::Topics ? QByteArray() : contentsOf(Files::Topics);

    QElapsedTimer timer;
    timer.start();
    const QString failure = failureOf(actions[action]);
    // One second is far too short to read a terabyte, so passing shows the refusal comes from the
    // file's size alone. The message gives the elapsed milliseconds.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    QVERIFY2(failure.startsWith(QStringLiteral("Файл \"%1\" слишком велик").arg(file)),
             qPrintable(failure));
    QCOMPARE(QDir::current().entryList(QDir::Files, QDir::Name), before);
    // The action must neither truncate nor rewrite the huge file.
    QCOMPARE(QFileInfo(file).size(), size);
    if (file != Files::Bank)
        QCOMPARE(contentsOf(Files::Bank), bankBefore);
    if (file != Files::Topics)
        QCOMPARE(contentsOf(Files::Topics), topicsBefore);
}

void TestOversizedFiles::bankAtTheLimit_isRead_oneRecordMore_isRefused()
{
    // A trailing fragment is not a record and does not count.
    makeFile(Files::Bank, MaxBankQuestions * vopros::Size + vopros::Size - 1, question(1).encode());
    const auto questions = readQuestions(Files::Bank);
    QCOMPARE(qint64(questions.size()), MaxBankQuestions);
    QCOMPARE(questions.front(), question(1));

    // makeFile truncates first, so this is exactly one whole record over the limit.
    makeFile(Files::Bank, (MaxBankQuestions + 1) * vopros::Size);
    QCOMPARE(failureOf([] { readQuestions(Files::Bank); }),
             tooLargeFileMessage(Files::Bank, MaxBankQuestions, QStringLiteral("вопросов")));
}

void TestOversizedFiles::hugeActiveTopicFile_onlyItsLastRecordIsRead()
{
    // One 256-byte record; putShortText is given 255 as its limit, one less than the record.
    QByteArray last(256, '\0');
    putShortText(last.data(), 255, QStringLiteral("Последняя"));
    // Terabyte − 256 plus the 256 appended bytes makes the file exactly one terabyte, with the
    // name in its final record.
    makeFile(Files::ActiveTopic, Terabyte - 256);
    QFile file(Files::ActiveTopic);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(last), 256);
    file.close();

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readActiveTopicName(), QStringLiteral("Последняя"));
    QVERIFY(timer.elapsed() < 1000);
}

void TestOversizedFiles::mergeBeyondTheLimit_leavesBankAsItWas()
{
    // Both files are within the limit; together they are not.
    makeFile(Files::Bank, (MaxBankQuestions / 2 + 1) * vopros::Size, question(1).encode());
    makeFile(topicFileName(1), (MaxBankQuestions / 2) * vopros::Size, question(2).encode());
    const qint64 bankSize = QFileInfo(Files::Bank).size();

    const QString failure = failureOf([] { appendTopicToBank(QStringLiteral("Тема")); });
    QVERIFY2(failure.endsWith(QStringLiteral("Вопросы не добавлены.")), qPrintable(failure));
    // The refused merge must append nothing, not even part of the topic.
    QCOMPARE(QFileInfo(Files::Bank).size(), bankSize);

    // One question less and the merge goes through.
    makeFile(topicFileName(1), (MaxBankQuestions / 2 - 1) * vopros::Size, question(2).encode());
    QCOMPARE(failureOf([] { appendTopicToBank(QStringLiteral("Тема")); }), QString());
    QCOMPARE(countBankQuestions(Files::Bank), MaxBankQuestions);
}

void TestOversizedFiles::fullTopicList_takesNoNewTopic()
{
    // Only the first of the MaxTopics records is filled. The zero records still count, as the next
    // check shows.
    makeFile(Files::Topics, MaxTopics * tema::Size,
             tema{QStringLiteral("Тема"), topicFileName(1), 1}.encode());
    QCOMPARE(qint64(readTopics().size()), MaxTopics);

    const QStringList before = QDir::current().entryList(QDir::Files, QDir::Name);
    const QString failure = failureOf([] {
        ActiveTopic program;
        fileNewTopic(program, QStringLiteral("Новая"));
    });
    QVERIFY2(failure.contains(QStringLiteral("уже %1 тем").arg(MaxTopics)), qPrintable(failure));
    // No topic file was created and the list did not grow.
    QCOMPARE(QDir::current().entryList(QDir::Files, QDir::Name), before);
    QCOMPARE(QFileInfo(Files::Topics).size(), MaxTopics * tema::Size);
}

void TestOversizedFiles::moreQuestionsThanTheLimit_areNeitherSavedNorImported()
{
    const QByteArray bankBefore = contentsOf(Files::Bank);
    const QByteArray topicsBefore = contentsOf(Files::Topics);

    QStringList text;
    QByteArray aiken;
    // i runs from 0 to MaxBankQuestions inclusive, so both texts hold one question more than the
    // limit. The text gives seven lines per question, in the order of the fields question() fills.
    for (qint64 i = 0; i <= MaxBankQuestions; ++i) {
        text << QStringLiteral("В") << QStringLiteral("а") << QStringLiteral("б")
             << QStringLiteral("в") << QStringLiteral("г") << QStringLiteral("2")
             << QStringLiteral("n");
        aiken += "Q\nA) a\nB) b\nC) c\nD) d\nANSWER: B\n\n";
    }
    QCOMPARE(failureOf([&text] {
                 ActiveTopic program;
                 saveTestText(program, text, AuthoringMode::Correction);
             }),
             QStringLiteral("В тексте больше 100000 вопросов.\n\rНичего не сохранено."));

    QFile file(QStringLiteral("many.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(aiken), aiken.size());
    file.close();
    QCOMPARE(failureOf([] { readImportFile(QStringLiteral("many.txt")); }),
             QStringLiteral("В файле «many.txt» больше 100000 вопросов: столько не вмещает одна "
                            "тема."));

    // Neither refusal changed the bank or the topic list. No second topic file was created for the
    // import.
    QCOMPARE(contentsOf(Files::Bank), bankBefore);
    QCOMPARE(contentsOf(Files::Topics), topicsBefore);
    QCOMPARE(QFileInfo(topicFileName(2)).exists(), false);
}

// Runs the cases under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestOversizedFiles)
#include "tst_oversized_files.moc"
