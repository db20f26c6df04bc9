/*
 * Checks that rewriting a record file, whether it succeeds or fails, never leaves a half-written
 * file. FileSizeLimit lowers the process's file size limit to one byte, so every write in the
 * process fails. Each data row pairs a file with a writer that rewrites it. Under that limit the
 * writer must throw AppError, the file must still hold exactly what it held before, and the folder
 * must hold no leftover named after it. The second test keeps a read handle on the old file while
 * it is emptied, and that handle must still read every byte.
 */
#include "common/errors.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "password/password_store.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace
{

// Lets no file of this process grow beyond `bytes` while it lives: every write past them
// fails, as on a disk that fills up half-way through a save.
class FileSizeLimit
{
public:
    // The signal is set to ignored before the limit drops. Otherwise SIGXFSZ, whose default action
    // ends the process, could arrive from a write in between; with it ignored, the write fails
    // with an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Past the limit the kernel would send SIGXFSZ; ignored, the write fails instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // The whole previous rlimit is saved and only rlim_cur is lowered. The hard limit is kept,
        // so lowering the soft limit needs no privilege.
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Teardown runs in the reverse order: the limit is lifted before the old handler returns, so
    // no write can hit the one-byte limit while SIGXFSZ is live again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copying is deleted so that no second object restores the limit and the handler a second
    // time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

using Writer = std::function<void()>;

// Builds a topic entry for number n, named "Тема n", with the file name topicFileName gives for n.
tema topic(int number)
{
    return {QStringLiteral("Тема %1").arg(number), topicFileName(number), number};
}

} // namespace

// QTest::addColumn and QFETCH need Writer to be a registered metatype.
Q_DECLARE_METATYPE(Writer)

// Every rewrite of a record file goes through a temporary file and a rename: a write that
// fails half-way leaves the old file whole and no temporary file behind.
class TestFileReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A two-question bank is written so the bank row starts from a non-empty file that differs
    // from the three questions its writer tries to store.
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(2));
    }
    void cleanup() { fx.reset(); }

    void aFailedRewriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Writer>("write");
        // Each writer stores content that differs from what the test sets up first, so a write
        // that got through would show in the byte comparison.
        QTest::newRow("kv.dat") << Files::BankLines << Writer([] { writeBankLineCount(70); });
        QTest::newRow("fat.dat") << Files::ActiveTopic << Writer([] {
            writeActiveTopicName(QStringLiteral("Другая тема"));
        });
        QTest::newRow("the bank") << Files::Bank
                                  << Writer([] { writeQuestions(Files::Bank, makeQuestions(3)); });
        QTest::newRow("a topic deleted from the list")
            << Files::Topics << Writer([] { removeTopicEntry(0); });
        QTest::newRow("settings") << Files::Settings << Writer([] {
            writeSettingsRecord({"5", "5-5", "4-4", "3-3", "0-2"});
        });
        QTest::newRow("time limit")
            << Files::TimeLimit << Writer([] { writeTimeLimitRecord(vremya{}); });
        // Copying the bank over the topics list must also replace the file as a whole; a false
        // result from copyOver becomes AppError, so the row counts as failed.
        QTest::newRow("a file copied over another") << Files::Topics << Writer([] {
            if (!SystemFileOps().copyOver(Files::Bank, Files::Topics))
                throw AppError(QStringLiteral("copy failed"));
        });
        QTest::newRow("password") << Files::Password
                                  << Writer([] { storePassword(QStringLiteral("новый")); });
    }

    void aFailedRewriteKeepsTheOldFile()
    {
        QFETCH(QString, file);
        QFETCH(Writer, write);
        writeBankLineCount(14);
        writeActiveTopicName(QStringLiteral("Физика"));
        appendTopic(topic(1));
        appendTopic(topic(2));
        writeSettingsRecord({"2", "2-2", "1-1", "0-0", "0-0"});
        fx->setPassword(QStringLiteral("старый"));
        // An empty "before" would make the later comparison prove little, so every file must hold
        // something first.
        const QByteArray before = fx->readFile(file);
        QVERIFY(!before.isEmpty());

        bool failed = false;
        {
            // The limit lives only inside this block. Every check afterwards, and the test
            // framework's own output, runs with the old limit back in place.
            const FileSizeLimit limit(1);
            try {
                write();
            } catch (const AppError&) {
                failed = true;
            }
        }
        QVERIFY(failed);
        QCOMPARE(fx->readFile(file), before);
        // A temporary file left behind would carry the file's name followed by a dot and more, so
        // any such name in the folder fails the row and is printed.
        const QStringList left = QDir(fx->dir.path()).entryList(QDir::Files);
        for (const QString& name : left)
            QVERIFY2(!name.contains(file + u'.'), qPrintable(name));
    }

    void emptyingReplacesTheFileAsAWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Writer>("write");
        QTest::newRow("fat.dat") << Files::ActiveTopic << Writer([] { clearActiveTopicName(); });
        QTest::newRow("the bank") << Files::Bank << Writer([] { writeQuestions(Files::Bank, {}); });
    }

    // A reader holding the old file still reads it whole after the emptying.
    void emptyingReplacesTheFileAsAWhole()
    {
        QFETCH(QString, file);
        QFETCH(Writer, write);
        writeActiveTopicName(QStringLiteral("Физика"));
        // The handle is opened before the write. On POSIX, a file that is replaced by a new one
        // stays readable in full through an old handle, while truncating it in place would make
        // readAll come back short. So the last comparison holds only if emptying swaps in a new
        // file.
        QFile old(fx->path(file));
        QVERIFY(old.open(QIODevice::ReadOnly));
        const qint64 size = old.size();
        write();
        QCOMPARE(fx->readFile(file), QByteArray());
        QCOMPARE(old.readAll().size(), size);
    }

private:
    std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(TestFileReplace)
#include "tst_file_replace.moc"
