#include "common/errors.h"
#include "common/platform.h"
#include "common/short_text.h"
#include "results/result_records.h"
#include "results/run_recorder.h"
#include "support/error_of.h"
#include "support/record_bytes.h"
#include "testing/run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{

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

// A run of the questions "A", "B", … with these codes, drawn in a random order, the first
// question on screen.
TestRun startedRun(const std::vector<qint32>& codes, qint64 seed = 7)
{
    RunSettings settings;
    settings.questionsPerTest = qint32(codes.size());
    settings.markIntervals = {QStringLiteral("3-3"), QStringLiteral("2-2"), QStringLiteral("1-1"),
                              QStringLiteral("0-0")};
    settings.topic = QStringLiteral("Тема");
    RandomSource random;
    random.seed(quint64(seed));
    TestRun run;
    const qint32 n = qint32(codes.size());
    run.start(settings, {n, n, false}, {QStringLiteral("Петров"), QStringLiteral("16.12.2026")},
              random, [&](const std::vector<qint32>& positions) {
                  std::vector<vopros> records;
                  for (const qint32 p : positions)
                      records.push_back(ownQuestion(QString(QChar(char16_t(u'A' + p - 1))),
                                                    codes[size_t(p - 1)]));
                  return records;
              });
    run.takeUpQuestion();
    return run;
}

// The slot the question on screen shows its own answer `own` in.
int slotOf(const TestRun& run, int own)
{
    const vopros& q = run.question();
    for (int slot = 1; slot <= 4; ++slot)
        if (q.answer(slot) == q.question + QString::number(own))
            return slot;
    return 0;
}

// Answers the question on screen with its own answers `own` ("2", "13", "" for none) and
// presses "Дальше" when `next`.
void answer(TestRun& run, const QString& own, bool next = true)
{
    for (const QChar c : own) {
        if (run.multipleAnswers())
            run.setCheckBox(slotOf(run, c.unicode() - u'0'), true);
        else
            run.selectRadio(slotOf(run, c.unicode() - u'0'));
    }
    if (next) {
        run.next();
        run.takeUpQuestion();
    }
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
        QFile::remove(QStringLiteral("otvety.dat"));
    }

    // However the run ends, each drawn question gets what became of it: what was counted,
    // "not answered" for one shown without an answer that counts (boxes ticked without
    // "Дальше"), "not shown" for one never reached.
    void theFinishGivesEachQuestionItsOutcome_data()
    {
        QTest::addColumn<QStringList>(
            "answers"); // own answers, "+" after one left without "Дальше"
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("outcomes"); // R right, W wrong, A not answered, S not shown
        QTest::addColumn<QString>("mark");
        QTest::newRow("all answered")
            << QStringList{"1", "2", "13"} << int(FinishReason::Pupil) << "RWR"
            << "4";
        QTest::newRow("time up on question 2 with a radio selected")
            << QStringList{"1", "1+"} << int(FinishReason::TimeUp) << "RRS"
            << "4";
        QTest::newRow("time up with boxes ticked, no Дальше")
            << QStringList{"1", "2", "13+"} << int(FinishReason::TimeUp) << "RWA"
            << "3";
        QTest::newRow("class ended before any answer")
            << QStringList{} << int(FinishReason::ClassEnded) << "ASS"
            << "2";
        QTest::newRow("class ended after one wrong answer")
            << QStringList{"2"} << int(FinishReason::ClassEnded) << "WAS"
            << "2";
    }
    void theFinishGivesEachQuestionItsOutcome()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, reason);
        QFETCH(QString, outcomes);
        QFETCH(QString, mark);
        // Codes by the order asked, whatever the draw: the run is started until it asks A, B,
        // C in this order.
        TestRun run;
        qint64 seed = 0;
        do
            run = startedRun({1, 1, 13}, ++seed);
        while (run.questionAt(1).question != u"A" || run.questionAt(2).question != u"B");
        for (const QString& a : answers)
            answer(run, QString(a).remove(u'+'), !a.endsWith(u'+'));
        const FinishedRun finished = run.finish(FinishReason(reason));
        QCOMPARE(finished.mark, mark);
        QCOMPARE(run.finishReason(), FinishReason(reason));
        QString got;
        for (const FinishedQuestion& q : finished.questions)
            got += QStringLiteral("RWAS").at(int(q.outcome));
        QCOMPARE(got, outcomes);
        QCOMPARE(finished.pupil, QStringLiteral("Петров"));
        QCOMPARE(finished.date, QStringLiteral("16.12.2026"));
        QCOMPARE(finished.id, run.id());
        QCOMPARE(run.result(), finished);
    }

    // The pupil answers in the slots shown; the finished run keeps the question's own
    // numbers and the question as stored.
    void theFinishedRunUndoesTheShuffle_data()
    {
        QTest::addColumn<QString>("own");
        QTest::newRow("one answer") << "2";
        QTest::newRow("several answers") << "34";
        QTest::newRow("none") << "";
    }
    void theFinishedRunUndoesTheShuffle()
    {
        QFETCH(QString, own);
        for (qint64 seed = 1; seed <= 8; ++seed) {
            TestRun run = startedRun({12}, seed);
            answer(run, own);
            const FinishedRun finished = run.finish(FinishReason::Pupil);
            QCOMPARE(finished.questions.size(), size_t(1));
            QCOMPARE(answerDigits(finished.questions[0].chosen), own);
            QCOMPARE(finished.questions[0].question, ownQuestion(QStringLiteral("A"), 12));
        }
    }

    // A run through the steps as the test window makes them, on a clock that the test
    // moves: each question's seconds, its answer and its outcome reach the log.
    void theRecordedRunLogsEveryDrawnQuestion()
    {
        TestRun run = startedRun({2, 13, 4});
        QList<int> expectedSeconds;
        QStringList asked;
        for (int k = 1; k <= 3; ++k) {
            date.moment = date.moment.addSecs(10 * k);
            expectedSeconds << 10 * k;
            asked << run.question().question;
            // A, right after a change of mind; B, the right boxes; C, wrong.
            if (run.question().question == u"A")
                answer(run, QStringLiteral("12"));
            else if (run.question().question == u"B")
                answer(run, QStringLiteral("13"));
            else
                answer(run, QStringLiteral("1"));
        }
        const FinishedRun finished = run.finish(FinishReason::Pupil);
        QCOMPARE(finished.finishedAt, date.moment);
        QVERIFY(recordRun(finished).written());

        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(1));
        QCOMPARE(log.runs[0].answerCount, 3u);
        QCOMPARE(log.runs[0].mark, QStringLiteral("4"));
        QCOMPARE(log.runs[0].topic, QStringLiteral("Тема"));
        for (int k = 1; k <= 3; ++k) {
            const LoggedAnswer& a = log.answers[size_t(k - 1)];
            const vopros& q = log.questions[a.question].question;
            QCOMPARE(q.question, asked[k - 1]);
            QCOMPARE(a.seconds, quint16(expectedSeconds[k - 1]));
            const QString chosen = q.question == u"A"   ? QStringLiteral("2")
                                   : q.question == u"B" ? QStringLiteral("13")
                                                        : QStringLiteral("1");
            QCOMPARE(answerDigits(a.chosen), chosen);
            QCOMPARE(a.right, q.question != u"C");
        }
        QCOMPARE(records<statistika>(QStringLiteral("statistika2.dat")).size(), size_t(3));
        QCOMPARE(records<ocenka>(QStringLiteral("ocenka2.dat")).at(0).pupilName,
                 QStringLiteral("Петров"));
    }

    // The class keeps a run as one value: taken up again after a restart, the run goes on
    // where it stood and ends as it would have.
    void aSnapshotTakesTheRunUpWhereItStood()
    {
        TestRun run = startedRun({1, 13, 2});
        answer(run, QStringLiteral("2"));
        // Boxes ticked on question 2, not yet "Дальше".
        answer(run, run.multipleAnswers() ? QStringLiteral("13") : QStringLiteral("1"), false);
        const QByteArray kept = QJsonDocument(run.snapshot()).toJson();

        TestRun taken;
        QVERIFY(taken.restore(QJsonDocument::fromJson(kept).object()));
        QCOMPARE(taken.id(), run.id());
        QCOMPARE(taken.questionNumber(), 2);
        QCOMPARE(taken.question(), run.question());
        QCOMPARE(taken.tickedSlots(), run.tickedSlots());
        QCOMPARE(taken.wrongCount(), run.wrongCount());
        for (TestRun* r : {&run, &taken}) {
            r->next();
            r->takeUpQuestion();
            answer(*r, QStringLiteral("2"));
        }
        QCOMPARE(taken.finish(FinishReason::Pupil), run.finish(FinishReason::Pupil));

        // What is no run is refused, and the run stays as it was.
        QJsonObject broken = run.snapshot();
        broken.insert(QStringLiteral("index"), 7);
        QVERIFY(!taken.restore(broken));
        QVERIFY(!taken.restore({}));
        QVERIFY(taken.finished());
    }

    // Intervals that do not convert give no mark: the run is not finished.
    void aMarkThatCannotBeComputedLeavesTheRunOpen()
    {
        TestRun run = startedRun({1});
        QJsonObject snapshot = run.snapshot();
        snapshot.insert(QStringLiteral("intervals"), QJsonArray{"x-y", "0-0", "0-0", "0-0"});
        QVERIFY(run.restore(snapshot));
        answer(run, QStringLiteral("1"));
        QCOMPARE(errorOf([&] { run.finish(FinishReason::Pupil); }),
                 QStringLiteral("'x' is not a valid integer value"));
        QVERIFY(!run.finished());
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
