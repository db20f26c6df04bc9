#include "common/file_names.h"
#include "common/platform.h"
#include "pupils/class_lists.h"
#include "results/mark_sheet.h"
#include "results/run_index.h"
#include "results/run_recorder.h"
#include "support/full_disk.h"
#include "support/record_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace
{

using Outcomes = QList<QuestionOutcome>;

class FixedDate : public DateSource
{
public:
    QString shortDate() override { return QStringLiteral("17.12.2026"); }
};

// A run over questions "A", "B", … with these outcomes; an answer chosen for each question
// that got one.
FinishedRun finishedRun(const QString& pupil, const Outcomes& outcomes)
{
    FinishedRun run;
    run.id = newRunId();
    run.pupil = pupil;
    run.date = QStringLiteral("16.12.2026");
    run.finishedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    run.topic = QStringLiteral("Дроби");
    run.mark = QStringLiteral("3");
    run.way = RunWay::Browser;
    run.work = QStringLiteral("класс-1");
    for (qsizetype k = 0; k < outcomes.size(); ++k) {
        FinishedQuestion q;
        q.question.question = QString(QChar(char16_t(u'A' + k)));
        for (int j = 1; j <= 4; ++j)
            q.question.setAnswer(j, q.question.question + QString::number(j));
        q.question.rightAnswerCode = 1;
        q.question.pictureFile = QStringLiteral("n");
        q.outcome = outcomes[k];
        q.chosen = outcomes[k] == QuestionOutcome::Right   ? 1
                   : outcomes[k] == QuestionOutcome::Wrong ? 2
                                                           : 0;
        q.seconds = 5;
        run.questions.push_back(q);
    }
    return run;
}

QString outcomesOf(const std::vector<statistika>& entries)
{
    QString out;
    for (const statistika& e : entries)
        out += e.outcome;
    return out;
}

QStringList journalNames()
{
    QStringList names;
    for (const ocenka& e : records<ocenka>(Files::Journal))
        names.append(e.pupilName);
    return names;
}

QStringList loggedPupils()
{
    QStringList pupils;
    for (const LoggedRun& run : readAnswersLog().runs)
        pupils.append(run.pupil);
    return pupils;
}

// What a power cut or a killed program leaves: the recording goes no further.
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};

} // namespace

class TestRunRecorder : public QObject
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
        for (const QString& file : QDir().entryList(QDir::Files))
            QFile::remove(file);
        writeAll(Files::Journal, {});
        writeAll(Files::Statistics, {});
    }
    void cleanup() { setRecordingStop({}); }

    // An entry per question shown, none for a question the run never came to.
    void statisticsEntries_perQuestionShown_data()
    {
        QTest::addColumn<Outcomes>("outcomes");
        QTest::addColumn<QString>("expected");
        using O = QuestionOutcome;
        QTest::newRow("all right") << Outcomes{O::Right, O::Right} << "yy";
        QTest::newRow("right, wrong") << Outcomes{O::Right, O::Wrong} << "yn";
        QTest::newRow("shown, not answered") << Outcomes{O::Wrong, O::NotAnswered} << "nn";
        QTest::newRow("ended on question 2 of 4")
            << Outcomes{O::Right, O::NotAnswered, O::NotShown, O::NotShown} << "yn";
        QTest::newRow("ended before any answer")
            << Outcomes{O::NotAnswered, O::NotShown, O::NotShown} << "n";
    }
    void statisticsEntries_perQuestionShown()
    {
        QFETCH(Outcomes, outcomes);
        QFETCH(QString, expected);
        const auto entries =
            statisticsEntries(finishedRun(QStringLiteral("П"), outcomes), QStringLiteral("d"));
        QCOMPARE(outcomesOf(entries), expected);
        for (size_t k = 0; k < entries.size(); ++k)
            QCOMPARE(entries[k].questionText, QString(QChar(char16_t(u'A' + k))));
    }

    // The name and the dates are shaped once, for every way in.
    void record_writesEachFileOnceShaped()
    {
        FinishedRun run =
            finishedRun(QString(60, u'Я'), {QuestionOutcome::Right, QuestionOutcome::NotShown});
        const RecordOutcome outcome = recordRun(run);
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(u'\n')));
        QVERIFY(outcome.written() && outcome.statistics && outcome.journal && outcome.log);

        const auto journal = records<ocenka>(Files::Journal);
        QCOMPARE(journal.size(), size_t(1));
        QCOMPARE(journal[0].pupilName, QString(50, u'Я'));
        QCOMPARE(journal[0].date, QStringLiteral("16.12.2026"));
        QCOMPARE(journal[0].mark, QStringLiteral("3"));
        const auto statistics = records<statistika>(Files::Statistics);
        QCOMPARE(statistics.size(), size_t(1));
        QCOMPARE(statistics[0].date, QStringLiteral("17.12.2026"));
        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(1));
        QCOMPARE(log.runs[0].pupil, QString(50, u'Я'));
        QCOMPARE(log.runs[0].id.toHex(), run.id.toLatin1());
        QCOMPARE(log.runs[0].way, RunWay::Browser);
        QCOMPARE(log.runs[0].work, QStringLiteral("класс-1"));
        QCOMPARE(log.runs[0].answerCount, 2u);
        QVERIFY(!QFile::exists(Files::ResultsQueue));

        // Handed over again, also by another program started since: skipped.
        const RecordOutcome again = recordRun(run);
        QVERIFY(again.alreadyRecorded);
        QCOMPARE(journalNames().size(), 1);
        QCOMPARE(records<statistika>(Files::Statistics).size(), size_t(1));
        QCOMPARE(readAnswersLog().runs.size(), size_t(1));
    }

    // However a name got past the questions of its way in (a typed sheet, a request), no
    // control character reaches the journal or the log.
    void record_controlCharactersOfANameStoredAsQuestionMarks()
    {
        const QString name = QStringLiteral("Иванов\x01Иван\tА\nБ") + QChar(0);
        QVERIFY(recordRun(finishedRun(name, {QuestionOutcome::Right})).written());
        QCOMPARE(records<ocenka>(Files::Journal).at(0).pupilName,
                 QStringLiteral("Иванов?Иван?А?Б?"));
        QCOMPARE(readAnswersLog().runs.at(0).pupil, QStringLiteral("Иванов?Иван?А?Б?"));
    }

    // The index of runs follows every recording, so the class's mark sheet finds each run
    // under its work: a class in the browser, a paper test, the topic on its day.
    void recordedRuns_areTheMarkSheetsWorks()
    {
        using O = QuestionOutcome;
        FinishedRun browser = finishedRun(QStringLiteral("Петров Пётр"), {O::Right});
        FinishedRun browserToo = finishedRun(QStringLiteral("Иванов Иван"), {O::Wrong});
        FinishedRun paper = finishedRun(QStringLiteral("Иванов Иван"), {O::Right});
        paper.way = RunWay::Paper;
        paper.work = QStringLiteral("контрольная-7");
        paper.mark = QStringLiteral("5");
        FinishedRun computer = finishedRun(QStringLiteral("петров пётр "), {O::Right});
        computer.way = RunWay::Computer;
        computer.work.clear();
        computer.mark = QStringLiteral("4");
        QVERIFY(recordRun(browser).written());
        refreshRunIndex(); // as the first reader makes it
        const qint64 indexed = QFileInfo(Files::RunIndex).size();
        for (const FinishedRun& run : {browserToo, paper, computer})
            QVERIFY(recordRun(run).written());
        QVERIFY(QFileInfo(Files::RunIndex).size() > indexed);

        ClassLists lists;
        lists.addClass(QStringLiteral("7А"));
        lists.addPupil(QStringLiteral("7А"), QStringLiteral("Иванов Иван"));
        lists.addPupil(QStringLiteral("7А"), QStringLiteral("Петров Пётр"));
        const MarkSheet sheet =
            buildMarkSheet(lists, MarkSheetQuery{QStringLiteral("7А"), {}, {}, MarkChoice::First});
        QStringList works;
        for (const Work& work : sheet.works)
            works.append(work.title());
        QCOMPARE(works, (QStringList{"16.12.2026 Дроби (браузер)", "16.12.2026 Дроби (бланки)",
                                     "16.12.2026 Дроби"}));
        QCOMPARE(sheet.works[0].id, QStringLiteral("класс-1"));
        QCOMPARE(sheet.works[1].id, QStringLiteral("контрольная-7"));
        QCOMPARE(sheet.cellText(0, 0), QStringLiteral("3")); // Иванов in the browser
        QCOMPARE(sheet.cellText(0, 1), QStringLiteral("5"));
        QCOMPARE(sheet.cellText(0, 2), QStringLiteral("н"));
        QCOMPARE(sheet.cellText(1, 2), QStringLiteral("4")); // Петров at the computer
    }

    // A stop after any file took the run, and the run handed over again (or only the next
    // run): every file holds it once.
    void stopHalfWay_retryRecordsOnce_data()
    {
        QTest::addColumn<QString>("stopAfter");
        QTest::addColumn<bool>("sameRunAgain");
        for (const QString& file : {Files::Statistics, Files::Journal, Files::AnswersLog}) {
            QTest::addRow("after %s, the run again", qPrintable(file)) << file << true;
            QTest::addRow("after %s, the next run", qPrintable(file)) << file << false;
        }
    }
    void stopHalfWay_retryRecordsOnce()
    {
        QFETCH(QString, stopAfter);
        QFETCH(bool, sameRunAgain);
        const FinishedRun first =
            finishedRun(QStringLiteral("Первый"), {QuestionOutcome::Right, QuestionOutcome::Wrong});
        const FinishedRun second = finishedRun(QStringLiteral("Второй"), {QuestionOutcome::Right});
        setRecordingStop([&](const QString& file) {
            if (file == stopAfter)
                throw Stopped();
        });
        QVERIFY_THROWS_EXCEPTION(Stopped, recordRun(first));
        setRecordingStop({});
        // Another program's entry lands between the stop and the retry.
        appendJournalEntry(
            ocenka{QStringLiteral("16.12.2026"), QStringLiteral("Чужой"), QStringLiteral("5")});

        if (sameRunAgain)
            QVERIFY(recordRun(first).written());
        QVERIFY(recordRun(second).written());
        if (!sameRunAgain)
            QVERIFY(recordRun(first).written());

        const QStringList journal =
            stopAfter == Files::Statistics
                ? QStringList{QStringLiteral("Чужой"), QStringLiteral("Первый"),
                              QStringLiteral("Второй")}
                : QStringList{QStringLiteral("Первый"), QStringLiteral("Чужой"),
                              QStringLiteral("Второй")};
        QCOMPARE(journalNames(), journal);
        QCOMPARE(outcomesOf(records<statistika>(Files::Statistics)), QStringLiteral("yny"));
        QCOMPARE(loggedPupils(), (QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")}));
        QVERIFY(!QFile::exists(Files::ResultsQueue));
    }

    // Another program holds the journal's lock: the statistics take the run, the journal
    // and the log wait in the queue, and the next recording writes them once, in order.
    void heldLock_keptAndWrittenOnceByTheNextRecording()
    {
        const FinishedRun first = finishedRun(QStringLiteral("Первый"), {QuestionOutcome::Right});
        const FinishedRun second = finishedRun(QStringLiteral("Второй"), {QuestionOutcome::Wrong});
        {
            QLockFile held(Files::Journal + QStringLiteral(".lock"));
            QVERIFY(held.tryLock(0));
            const RecordOutcome outcome = recordRun(first);
            QVERIFY(outcome.statistics && !outcome.journal && !outcome.log);
            QVERIFY(outcome.kept && outcome.safe() && !outcome.written());
            QCOMPARE(outcome.failures.size(), 1);
            QVERIFY2(outcome.failures[0].startsWith(QStringLiteral(
                         "Оценка \"3\" не записана в журнал, файл \"ocenka2.dat\":")) &&
                         outcome.failures[0].contains(
                             QStringLiteral("Результат сохранён в файле \"zapis.dat\"")),
                     qPrintable(outcome.failures[0]));
            QCOMPARE(waitingRuns().size(), size_t(1));
            QCOMPARE(waitingRuns()[0], first);
            // Handed over again while it waits: it is not queued twice.
            QVERIFY(recordRun(first).kept);
            QCOMPARE(waitingRuns().size(), size_t(1));
        }
        QVERIFY(recordRun(second).written());
        QCOMPARE(journalNames(), (QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")}));
        QCOMPARE(outcomesOf(records<statistika>(Files::Statistics)), QStringLiteral("yn"));
        QCOMPARE(loggedPupils(), (QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")}));
        QVERIFY(!QFile::exists(Files::ResultsQueue));
    }

    // The disk fills up under the journal: the failure says so, nothing is half written,
    // and the first recording with room writes the run once.
    void fullDisk_reportedAndWrittenLater()
    {
        QByteArray journal;
        for (int i = 0; i < 100; ++i)
            journal +=
                ocenka{QStringLiteral("16.12.2026"), QStringLiteral("Ранний"), QStringLiteral("5")}
                    .encode();
        writeAll(Files::Journal, journal);
        const FinishedRun run = finishedRun(QStringLiteral("Полный"), {QuestionOutcome::Right});
        RecordOutcome outcome;
        {
            const FullDisk full(rlim_t(journal.size() + 10));
            outcome = recordRun(run);
        }
        QVERIFY(!outcome.journal && outcome.kept);
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures[0].contains(QStringLiteral("ocenka2.dat")),
                 qPrintable(outcome.failures[0]));
        QCOMPARE(readAll(Files::Journal).size(), journal.size());

        QVERIFY(recordWaitingRuns() == std::nullopt);
        QCOMPARE(journalNames().size(), 101);
        QCOMPARE(journalNames().last(), QStringLiteral("Полный"));
        QVERIFY(recordRun(run).alreadyRecorded);
        QCOMPARE(journalNames().size(), 101);
    }

    // A full answers log takes no run until it is cleared: the run goes into the journal and
    // the statistics, the teacher is told, and it does not wait for the log for ever.
    void fullAnswersLog_toldAndNotKeptWaiting()
    {
        {
            QFile f(Files::AnswersLog);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(MaxAnswersLogSize - 10)); // sparse: no disk taken
        }
        const RecordOutcome outcome =
            recordRun(finishedRun(QStringLiteral("Последний"), {QuestionOutcome::Right}));
        QVERIFY(outcome.journal && outcome.statistics && outcome.safe());
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures[0].contains(QStringLiteral("заполнен")),
                 qPrintable(outcome.failures[0]));
        QCOMPARE(journalNames(), QStringList{QStringLiteral("Последний")});
        QVERIFY(!QFileInfo::exists(Files::ResultsQueue) ||
                QFileInfo(Files::ResultsQueue).size() == 0);
        QVERIFY(recordWaitingRuns() == std::nullopt);
        QCOMPARE(journalNames().size(), 1);
    }

    // A queue no longer readable is set aside, named, and does not stop the results.
    void damagedQueue_setAside()
    {
        writeAll(Files::ResultsQueue, "не очередь");
        const RecordOutcome outcome = recordRun(finishedRun(QStringLiteral("П"), {}));
        QVERIFY(outcome.written());
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures[0].contains(QStringLiteral("\"zapis.dat.bad\"")),
                 qPrintable(outcome.failures[0]));
        QCOMPARE(journalNames().size(), 1);
        QCOMPARE(readAll(Files::ResultsQueue + QStringLiteral(".bad")), QByteArray("не очередь"));
        QVERIFY(recordWaitingRuns() == std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestRunRecorder)
#include "tst_run_recorder.moc"
