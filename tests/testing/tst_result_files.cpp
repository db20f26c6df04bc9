#include "common/errors.h"
#include "common/platform.h"
#include "common/short_text.h"
#include "results/result_records.h"
#include "support/error_of.h"
#include "support/record_bytes.h"
#include "testing/recording.h"
#include "testing/test_run.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// A finished run over questions with the given texts, asked in bank order, with the given
// bank positions answered wrongly.
TestRunState finishedRun(const QStringList& texts, const QList<qint32>& wrong)
{
    TestRunState run;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        vopros q;
        q.question = texts[i];
        q.rightAnswerCode = 1;
        q.pictureFile = QStringLiteral("n");
        run.ShuffledBank[qint32(i + 1)] = q;
        run.DrawnQuestions.push_back(qint32(i + 1));
    }
    run.QuestionsPerTest = qint32(texts.size());
    run.QuestionIndex = run.QuestionsPerTest + 1;
    for (const qint32 q : wrong)
        run.wrongEntry(++run.WrongCount).questionNo = q;
    run.CorrectCount = run.QuestionsPerTest - run.WrongCount;
    return run;
}

QString outcomes(const std::vector<statistika>& entries)
{
    QString out;
    for (const auto& e : entries)
        out += e.outcome;
    return out;
}

class FixedDate : public DateSource
{
public:
    QString shortDate() override { return QStringLiteral("16.12.2026"); }
    QDateTime now() override { return moment; }
    QDateTime moment = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
};

vopros ownQuestion(const QString& text, qint32 code)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, text + QString::number(j));
    q.rightAnswerCode = code;
    q.pictureFile = QStringLiteral("n");
    return q;
}

} // namespace

class TestResultFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString previousDir;
    FixedDate date;

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        platform().dates = &date;
    }
    void cleanupTestCase()
    {
        platform().dates = nullptr;
        QDir::setCurrent(previousDir);
    }
    void init()
    {
        writeAll(QStringLiteral("ocenka2.dat"), {});
        writeAll(QStringLiteral("statistika2.dat"), {});
    }

    void statisticsOutcomes_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<qint32>>("wrong");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no wrong answers") << QStringList{"A", "B", "C"} << QList<qint32>{} << "yyy";
        QTest::newRow("wrong answers in asking order")
            << QStringList{"A", "B", "C", "D"} << QList<qint32>{2, 4} << "ynyn";
        // Matching is by text: of two equal questions the first takes the wrong entry.
        QTest::newRow("same text twice, the second wrong")
            << QStringList{"A", "B", "A"} << QList<qint32>{3} << "nyy";
        QTest::newRow("same text twice, both wrong")
            << QStringList{"A", "B", "A"} << QList<qint32>{1, 3} << "nyn";
    }
    void statisticsOutcomes()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<qint32>, wrong);
        QFETCH(QString, expected);
        TestRunState run = finishedRun(texts, wrong);
        const auto entries = statisticsEntries(run, QStringLiteral("16.12.2026"));
        QCOMPARE(outcomes(entries), expected);
        for (size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].questionText, texts[qsizetype(i)]);
            QCOMPARE(entries[i].active, quint8(1));
        }
    }

    void leftOverWrongEntriesNeverCount()
    {
        TestRunState run = finishedRun({"A", "B", "C"}, {2});
        run.WrongCount = 0;
        QCOMPARE(outcomes(statisticsEntries(run, {})), QStringLiteral("yyy"));
    }

    // The countdown ended the run on question 2 of 4: every drawn question gets an entry,
    // the unshown ones "y".
    void aRunEndedByTheCountdownHasAnEntryPerDrawnQuestion()
    {
        TestRunState run = finishedRun({"A", "B", "C", "D"}, {1});
        run.CorrectCount = 0;
        const auto entries = statisticsEntries(run, {});
        QCOMPARE(entries.size(), size_t(4));
        QCOMPARE(outcomes(entries), QStringLiteral("nyyy"));
    }

    void theAppendsAddToTheEndOfTheFiles()
    {
        statistika old;
        old.questionText = QStringLiteral("old");
        old.outcome = QStringLiteral("y");
        writeAll(QStringLiteral("statistika2.dat"), old.encode());
        TestRunState run = finishedRun({"A", "B"}, {2});
        run.JournalEntry.pupilName = QStringLiteral("Петров");
        run.JournalEntry.date = QStringLiteral("15.12.2026");
        run.Mark = QStringLiteral("3");
        appendStatistics(run);
        appendJournal(run);
        const auto stats = records<statistika>(QStringLiteral("statistika2.dat"));
        QCOMPARE(stats.size(), size_t(3));
        QCOMPARE(stats[0], old);
        QCOMPARE(stats[1].questionText, QStringLiteral("A"));
        QCOMPARE(stats[2].outcome, QStringLiteral("n"));
        QCOMPARE(stats[2].date, QStringLiteral("16.12.2026"));
        const auto journal = records<ocenka>(QStringLiteral("ocenka2.dat"));
        QCOMPARE(journal.size(), size_t(1));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Петров"));
        QCOMPARE(journal[0].date, QStringLiteral("15.12.2026"));
        QCOMPARE(journal[0].mark, QStringLiteral("3"));
        QVERIFY(!QFile::exists(QStringLiteral("ocenka2.dat.lock")));
    }

    // The pupil answers in the slots shown; the log keeps the question's own numbers.
    void theLogRecordUndoesTheShuffle_data()
    {
        QTest::addColumn<QList<int>>("perm");
        QTest::addColumn<QString>("slots");
        QTest::addColumn<QString>("own");
        QTest::newRow("unshuffled") << QList<int>{1, 2, 3, 4} << "2"
                                    << "2";
        // Answer 1 sat in slot 3, answer 2 in slot 1, answer 3 in slot 4, answer 4 in slot 2.
        QTest::newRow("one answer") << QList<int>{3, 1, 4, 2} << "3"
                                    << "1";
        QTest::newRow("several answers") << QList<int>{3, 1, 4, 2} << "24"
                                         << "34";
        QTest::newRow("none") << QList<int>{3, 1, 4, 2} << ""
                              << "";
    }
    void theLogRecordUndoesTheShuffle()
    {
        QFETCH(QList<int>, perm);
        QFETCH(QString, slots);
        QFETCH(QString, own);
        TestRunState run;
        run.DrawnRecords = {ownQuestion(QStringLiteral("A"), 12)};
        run.SlotOrders = {{perm[0], perm[1], perm[2], perm[3]}};
        run.Answers = {QuestionAnswer{slots, true, 2600}};
        run.TopicName = QStringLiteral("Тема");
        run.JournalEntry.pupilName = QStringLiteral("Петров");
        run.Mark = QStringLiteral("5");
        const RunRecord record = answersLogRecord(run, date.moment);
        QCOMPARE(record.answers.size(), size_t(1));
        QCOMPARE(answerDigits(record.answers[0].chosen), own);
        QCOMPARE(record.answers[0].question, run.DrawnRecords[0]);
        QCOMPARE(record.answers[0].seconds, 3);
        QCOMPARE(record.pupil, QStringLiteral("Петров"));
        QCOMPARE(record.topic, QStringLiteral("Тема"));
    }

    // A run through the scoring steps as the test window makes them, on a clock that the
    // test moves: each question's seconds, its answer and its outcome reach the log.
    void theFinishLogsEveryDrawnQuestion()
    {
        QFile::remove(QStringLiteral("otvety.dat"));
        const std::vector<vopros> bank = {ownQuestion(QStringLiteral("A"), 2),
                                          ownQuestion(QStringLiteral("B"), 13),
                                          ownQuestion(QStringLiteral("C"), 4)};
        TestRunState run;
        run.QuestionsPerTest = 3;
        run.MarkInterval5 = QStringLiteral("3-3");
        run.MarkInterval4 = QStringLiteral("2-2");
        run.MarkInterval3 = QStringLiteral("1-1");
        run.MarkInterval2 = QStringLiteral("0-0");
        RandomSource random;
        random.seed(7);
        run.draw(TestBank{3, 3, false}, random, [&](const std::vector<qint32>& positions) {
            std::vector<vopros> records;
            for (const qint32 p : positions)
                records.push_back(bank[size_t(p - 1)]);
            return records;
        });
        const auto slotOf = [&](int k, int own) {
            return run.SlotOrders[size_t(k - 1)][size_t(own - 1)];
        };
        const auto code = [&](int k) { return run.DrawnRecords[size_t(k - 1)].rightAnswerCode; };
        QList<int> expectedSeconds;
        for (int k = 1; k <= 3; ++k) {
            run.QuestionIndex = k;
            run.takeUpQuestionOnScreen();
            date.moment = date.moment.addSecs(10 * k);
            expectedSeconds << 10 * k;
            if (code(k) == 13) {
                // Ticks 1 and 2, unticks 2 and ticks 3: the boxes ticked at "Дальше" count.
                run.setCheckBox(slotOf(k, 1), true);
                run.setCheckBox(slotOf(k, 2), true);
                run.setCheckBox(slotOf(k, 2), false);
                run.setCheckBox(slotOf(k, 3), true);
                run.scoreCheckBoxes();
            } else {
                // Selects the wrong answer 1 first, then the right one only on question "A".
                run.selectRadio(slotOf(k, 1));
                if (code(k) == 2)
                    run.selectRadio(slotOf(k, 2));
            }
        }
        run.QuestionIndex = 4;
        QVERIFY(claimFinish(run));
        run.awardMark();
        QCOMPARE(recordFinishedTestRun(run), QStringList());

        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(1));
        QCOMPARE(log.runs[0].answerCount, 3u);
        QCOMPARE(log.runs[0].mark, run.Mark);
        QCOMPARE(log.runs[0].finishedAt(), date.moment);
        for (int k = 1; k <= 3; ++k) {
            const LoggedAnswer& a = log.answers[size_t(k - 1)];
            const vopros& q = log.questions[a.question].question;
            QCOMPARE(q, run.DrawnRecords[size_t(k - 1)]);
            QCOMPARE(a.seconds, quint16(expectedSeconds[k - 1]));
            const QString expected = q.rightAnswerCode == 13  ? QStringLiteral("13")
                                     : q.rightAnswerCode == 2 ? QStringLiteral("2")
                                                              : QStringLiteral("1");
            QCOMPARE(answerDigits(a.chosen), expected);
            QCOMPARE(a.right, q.rightAnswerCode != 4);
        }
    }

    // The log is refused (here: a folder stands in its place), the journal and the
    // statistics take the run all the same, and the failure names the log.
    void aFailedLogAppendStillRecordsTheRun()
    {
        QFile::remove(QStringLiteral("otvety.dat"));
        QVERIFY(QDir().mkdir(QStringLiteral("otvety.dat")));
        TestRunState run = finishedRun({"A", "B"}, {2});
        run.DrawnRecords = {ownQuestion(QStringLiteral("A"), 1),
                            ownQuestion(QStringLiteral("B"), 1)};
        run.SlotOrders = {{1, 2, 3, 4}, {1, 2, 3, 4}};
        run.Answers.resize(2);
        run.Mark = QStringLiteral("3");
        const QStringList failures = recordFinishedTestRun(run);
        QVERIFY(QDir().rmdir(QStringLiteral("otvety.dat")));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(QStringLiteral("\"otvety.dat\"")), qPrintable(failures[0]));
        QCOMPARE(records<statistika>(QStringLiteral("statistika2.dat")).size(), size_t(2));
        QCOMPARE(records<ocenka>(QStringLiteral("ocenka2.dat")).size(), size_t(1));
    }

    void aMissingFileIsNotCreated_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("statistics") << "statistika2.dat";
        QTest::newRow("journal") << "ocenka2.dat";
    }
    void aMissingFileIsNotCreated()
    {
        QFETCH(QString, file);
        QFile::remove(file);
        TestRunState run = finishedRun({"A"}, {});
        run.Mark = QStringLiteral("5");
        QCOMPARE(
            errorOf([&] { file.startsWith(u's') ? appendStatistics(run) : appendJournal(run); }),
            QStringLiteral("%1\n\rРезультат сохранён в файле \"%2.pending\" и будет "
                           "дописан в \"%2\" при следующем тестировании.")
                .arg(fileError(IoText::FileNotFound, file), file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
        QVERIFY(QFile::remove(file + QStringLiteral(".pending")));
    }

    // A lock nobody gives back (here a folder in its place): the results wait in the
    // pending file, the start of a run is refused while the lock stands, and the first
    // append or start that gets the lock writes them, once, before anything newer.
    void resultsThatFindTheFileLockedWaitForTheNextRun()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("ocenka2.dat.lock")));
        auto cleanup = qScopeGuard([] { QDir().rmdir(QStringLiteral("ocenka2.dat.lock")); });
        ocenka first;
        first.pupilName = QStringLiteral("Первый");
        first.mark = QStringLiteral("5");
        ocenka second = first;
        second.pupilName = QStringLiteral("Второй");
        const QString kept = QStringLiteral("Результат сохранён в файле \"ocenka2.dat.pending\"");
        for (const ocenka& entry : {first, second}) {
            const QString error = errorOf([&] { appendJournalEntry(entry); });
            QVERIFY2(error.startsWith(lockRefusal(QStringLiteral("ocenka2.dat"))) &&
                         error.contains(kept),
                     qPrintable(error));
        }
        QCOMPARE(readAll(QStringLiteral("ocenka2.dat")), QByteArray());
        QVERIFY(!appendPendingRecords(QStringLiteral("ocenka2.dat"), ocenka::Size));

        QVERIFY(QDir().rmdir(QStringLiteral("ocenka2.dat.lock")));
        ocenka third = first;
        third.pupilName = QStringLiteral("Третий");
        appendJournalEntry(third);
        QVERIFY(appendPendingRecords(QStringLiteral("ocenka2.dat"), ocenka::Size));
        QCOMPARE(records<ocenka>(QStringLiteral("ocenka2.dat")),
                 (std::vector<ocenka>{first, second, third}));
        QVERIFY(!QFile::exists(QStringLiteral("ocenka2.dat.pending")));
    }
};

QTEST_GUILESS_MAIN(TestResultFiles)
#include "tst_result_files.moc"
