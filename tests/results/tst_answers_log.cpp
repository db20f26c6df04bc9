/*
 * Checks the answers log from writing to reading. Runs and question records are encoded, appended
 * or written raw into a temporary working directory, and read back with readAnswersLog,
 * forEachLoggedRun or parseAnswersLog for comparison. The helpers build a question with four
 * answers, an answered question and a run with a fixed finish time, topic and mark, so each test
 * varies only what it checks. The log is addressed by its bare name, so the whole class runs with
 * the temporary directory as the current one, and init removes the log and its index before every
 * test and data row. Damage is planted by flipping, cutting or replacing bytes of the written
 * file.
 */
#include "results/answers_log.h"
#include "results/crc32.h"
#include "support/error_of.h"
#include "support/planted_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace
{

// Every answer text embeds the question text and its slot number, so two questions with different
// texts differ in all five texts. The right answer code defaults to 1.
vopros question(const QString& text, qint32 code = 1)
{
    vopros q;
    q.question = text;
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, text + QStringLiteral(" — ответ ") + QString::number(slot));
    q.rightAnswerCode = code;
    q.pictureFile = QStringLiteral("n");
    return q;
}

// chosen is a bit set of answers: bit k−1 stands for answer k, so 0b0101 reads back through
// answerDigits as "13", and 0 means nothing was chosen.
AnsweredQuestion answered(const vopros& q, AnswerSet chosen, bool right, qint32 seconds)
{
    AnsweredQuestion a;
    a.question = q;
    a.chosen = chosen;
    a.right = right;
    a.seconds = seconds;
    return a;
}

// The finish time is fixed so that finishedAt can be compared after reading. Topic and mark are
// fixed too, and tests overwrite them where they matter.
RunRecord run(const QString& pupil, std::vector<AnsweredQuestion> answers)
{
    RunRecord r;
    r.finishedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30));
    r.pupil = pupil;
    r.topic = QStringLiteral("Физика. 7 класс");
    r.mark = QStringLiteral("4");
    r.answers = std::move(answers);
    return r;
}

// A file that cannot be opened reads as an empty array, so a missing log looks like zero bytes.
QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates before writing, so the new bytes replace the log whole. A failed open or short write
// fails the test; QVERIFY and QCOMPARE return from this helper only.
void write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestAnswersLog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Restored in cleanupTestCase, so later test classes are not left in the temporary directory.
    QString previousDir;
    // A relative name: it only reaches the test's log while initTestCase's directory is current.
    const QString log = QStringLiteral("otvety.dat");

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    // Removes the log and its index before every test and data row, so no run or cached question
    // list carries over. A lock file is not removed here.
    void init()
    {
        QFile::remove(log);
        QFile::remove(QStringLiteral("otvety.idx"));
    }

    // Two runs that draw the same two questions: only the first run has to write question texts.
    void runsReadBackAndEachTextIsKeptOnce()
    {
        const vopros a = question(QStringLiteral("Что измеряет динамометр?"), 2);
        const vopros b = question(QStringLiteral("Единица силы"), 13);
        appendAnswersLog(run(QStringLiteral("Петров"),
                             {answered(a, 0b0010, true, 12), answered(b, 0b0001, false, 40)}));
        // The file size after the first run is the base for measuring how much the second run
        // adds.
        const qint64 afterFirst = QFile(log).size();
        const RunRecord second_run = run(QStringLiteral("Сидорова"),
                                         {answered(b, 0b0101, true, 7), answered(a, 0, false, 0)});
        appendAnswersLog(second_run);
        // The second run brings no new question: it adds its own record only.
        QCOMPARE(QFile(log).size() - afterFirst, encodeRunRecord(second_run).size());

        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.damagedRecords, 0);
        QCOMPARE(read.questions.size(), size_t(2));
        QCOMPARE(read.questions[0].question, a);
        QCOMPARE(read.questions[1].question, b);
        QCOMPARE(read.runs.size(), size_t(2));
        const LoggedRun& second = read.runs[1];
        QCOMPARE(second.pupil, QStringLiteral("Сидорова"));
        QCOMPARE(second.topic, QStringLiteral("Физика. 7 класс"));
        QCOMPARE(second.mark, QStringLiteral("4"));
        QCOMPARE(second.finishedAt(), QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)));
        QCOMPARE(second.answerCount, 2u);
        // firstAnswer indexes the flat answers vector shared by all runs. The first run holds
        // answers 0 and 1, so the second run's answers are at 2 and 3.
        const LoggedAnswer& first = read.answers[second.firstAnswer];
        // Question b was logged second in the first run, so its index is 1 in order of first
        // appearance.
        QCOMPARE(first.question, 1u);
        QCOMPARE(answerDigits(first.chosen), QStringLiteral("13"));
        QVERIFY(first.right);
        QCOMPARE(first.seconds, quint16(7));
        const LoggedAnswer& unanswered = read.answers[second.firstAnswer + 1];
        // Question a was logged first, so its index is 0. Chosen 0 gives empty digits and is not
        // right.
        QCOMPARE(unanswered.question, 0u);
        QCOMPARE(answerDigits(unanswered.chosen), QString());
        QVERIFY(!unanswered.right);
        // Appending takes a lock file beside the log and must leave none behind.
        QVERIFY(!QFile::exists(log + QStringLiteral(".lock")));
    }

    // Enough questions to grow the reader's index several times, runs whose topics and marks
    // change from one to the next: every answer still names its own question's text.
    void manyQuestionsAndTopicsReadBackInPlace()
    {
        // 300 questions, with right answer codes cycling 1, 2, 3, 4.
        std::vector<vopros> bank;
        for (int q = 0; q < 300; ++q)
            bank.push_back(question(QStringLiteral("Вопрос %1").arg(q), 1 + q % 4));
        // The marks include a non-digit mark and an empty one, so both must round-trip as text.
        const QString marks[] = {QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("н/я"),
                                 QString()};
        // Every question record comes before every run, and the bytes are written directly instead
        // of appended.
        QByteArray bytes;
        for (const vopros& q : bank)
            bytes += encodeQuestionRecord(q);
        for (int r = 0; r < 40; ++r) {
            std::vector<AnsweredQuestion> answers;
            for (int i = 0; i < 15; ++i)
                answers.push_back(answered(bank[size_t((r * 37 + i * 11) % 300)], 1, i % 2, i));
            RunRecord next = run(QStringLiteral("Ученик %1").arg(r), std::move(answers));
            // Runs 0, 3, 6 … get "Тема Б" and all others "Тема А", so the topic changes between
            // neighbouring runs.
            next.topic = r % 3 ? QStringLiteral("Тема А") : QStringLiteral("Тема Б");
            next.mark = marks[r % 4];
            bytes += encodeRunRecord(next);
        }
        write(log, bytes);

        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.damagedRecords, 0);
        QCOMPARE(read.questions.size(), bank.size());
        QCOMPARE(read.runs.size(), size_t(40));
        for (int r = 0; r < 40; ++r) {
            const LoggedRun& logged = read.runs[size_t(r)];
            QCOMPARE(logged.topic, r % 3 ? QStringLiteral("Тема А") : QStringLiteral("Тема Б"));
            QCOMPARE(logged.mark, marks[r % 4]);
            for (quint32 i = 0; i < logged.answerCount; ++i) {
                const LoggedAnswer& a = read.answers[logged.firstAnswer + i];
                // Each logged answer must resolve, through its question index, to the bank entry
                // chosen by the same formula used to write it.
                QCOMPARE(read.questions[a.question].question,
                         bank[size_t((r * 37 + int(i) * 11) % 300)]);
            }
        }
    }

    // Read run by run through windows of any size, damaged records and all, the log gives
    // what it gives read whole: a record that crosses a window's end is no damage.
    void readRunByRunAsTheWholeLog_data()
    {
        QTest::addColumn<qint64>("window");
        // Windows range from 1 byte, which cuts every record, to 4 MiB (4 << 20 = 4194304 bytes),
        // which holds the whole log at once.
        for (const qint64 window : {1, 5, 13, 100, 4096, 4 << 20})
            QTest::addRow("window of %lld bytes", window) << window;
    }
    void readRunByRunAsTheWholeLog()
    {
        QFETCH(qint64, window);
        const vopros a = question(QStringLiteral("A"), 2);
        // Long enough to cross several windows by itself.
        const vopros b = question(QString(3000, u'ж'), 13);
        const vopros c = question(QStringLiteral("C"), 4);
        const auto runOf = [&](const char* pupil, std::vector<AnsweredQuestion> answers) {
            RunRecord r = run(QString::fromLatin1(pupil), std::move(answers));
            r.topic = QString::fromLatin1(pupil).repeated(3);
            return r;
        };
        // Flips bits of the middle byte of run 3's record, so it cannot read as intact.
        QByteArray damaged = encodeRunRecord(runOf("3", {answered(b, 1, false, 5)}));
        damaged[damaged.size() / 2] ^= 0x55;
        // Used twice: once with its last 3 bytes cut in the middle of the log, and once as its
        // first 7 bytes at the very end.
        const QByteArray torn = encodeRunRecord(runOf("2", {answered(a, 2, true, 1)}));
        // As the recorder writes them, with the run's identity, way and work.
        RunRecord fromClass = runOf("6", {answered(c, 1, false, 7)});
        // An identity of 16 bytes, read back and printed as hex by shown.
        fromClass.id = QByteArray(16, 'k');
        fromClass.way = RunWay::Browser;
        fromClass.work = QStringLiteral("класс-1");
        // In order: question a, run 1 (answers a and b, with b's text not yet logged), garbage
        // with marker bytes, a torn run 2, question b, a damaged run 3, question c, run 4, an
        // empty run 5, run 6, and a torn tail.
        const QByteArray bytes =
            encodeQuestionRecord(a) +
            encodeRunRecord(runOf("1", {answered(a, 2, true, 4), answered(b, 1, false, 9)})) +
            QByteArray("\xA7ZL\x01 not a record \xA7Z") + torn.left(torn.size() - 3) +
            encodeQuestionRecord(b) + damaged + encodeQuestionRecord(c) +
            encodeRunRecord(runOf("4", {answered(c, 8, true, 60), answered(a, 0, false, 0)})) +
            encodeRunRecord(runOf("5", {})) + encodeRunRecord(fromClass) + torn.left(7);
        write(log, bytes);

        // Flattens a run's fields and, per answer, the first three characters of its question
        // text, chosen, right and seconds. Runs from both readers can then be compared as strings.
        const auto shown = [](const LoggedRun& r, const LoggedAnswer* answers,
                              const std::vector<LoggedQuestion>& questions) {
            QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|")
                               .arg(r.pupil, r.topic, r.mark)
                               .arg(r.finishedMs)
                               .arg(QString::fromLatin1(r.id.toHex()))
                               .arg(int(r.way))
                               .arg(r.work);
            for (quint32 i = 0; i < r.answerCount; ++i)
                text += QStringLiteral("%1:%2:%3:%4;")
                            .arg(questions[answers[i].question].question.question.left(3))
                            .arg(answers[i].chosen)
                            .arg(answers[i].right)
                            .arg(answers[i].seconds);
            return text;
        };
        const AnswersLog whole = readAnswersLog();
        QStringList expected;
        for (const LoggedRun& r : whole.runs)
            expected << shown(r, whole.answers.data() + r.firstAnswer, whole.questions);
        // Only runs 1, 4, 5 and 6 read: run 2 is torn and run 3 damaged.
        QCOMPARE(expected.size(), 4);
        // The fourth run is run 6, the only one with a work value.
        QVERIFY(expected[3].contains(QStringLiteral("|класс-1|")));
        // Run 1's second answer is question b, whose text record comes after the run. The whole
        // read must still resolve it, with chosen 1, wrong, 9 seconds.
        QVERIFY(expected[0].endsWith(QStringLiteral("жжж:1:0:9;"))); // its text came later
        // At least the garbage, the torn run 2 and the damaged run 3 count; how the torn tail
        // counts is left open.
        QVERIFY(whole.damagedRecords >= 3);

        QStringList visited;
        // The callback receives each run with exactly its own answers. forEachLoggedRun returns
        // the damaged-record count, compared below with the whole read.
        const qint64 damagedRecords = forEachLoggedRun(
            log,
            [&](const LoggedRun& r, const std::vector<LoggedAnswer>& answers,
                const std::vector<LoggedQuestion>& questions) {
                QCOMPARE(r.answerCount, quint32(answers.size()));
                visited << shown(r, answers.data(), questions);
            },
            window);
        // Same runs in the same order for every window size, including run 1, whose question text
        // lies after it in the file.
        QCOMPARE(visited, expected);
        QCOMPARE(damagedRecords, whole.damagedRecords);
        // A missing file gives no runs and zero damaged records with the default window.
        QCOMPARE(forEachLoggedRun(QStringLiteral("nosuch.dat"), [](auto&&...) {}), 0);
    }

    // A changed picture keeps a question's identity. A change to its text, any answer or the right
    // code makes a new one.
    void identity_data()
    {
        QTest::addColumn<vopros>("edited");
        QTest::addColumn<bool>("same");
        const vopros q = question(QStringLiteral("Плотность воды"), 3);
        vopros text = q;
        text.question += u'?';
        vopros answer = q;
        answer.setAnswer(4, QStringLiteral("1000 кг/м³"));
        vopros code = q;
        code.rightAnswerCode = 4;
        vopros picture = q;
        picture.pictureFile = QStringLiteral("menzurka.bmp");
        // Moving a text between fields must not look like the same question.
        vopros moved = q;
        // All texts joined end to end stay the same: question plus answer 1 equals the new
        // question with an empty answer 1. So identity must keep the fields apart.
        moved.question = q.question + q.answer(1);
        moved.setAnswer(1, QString());
        QTest::newRow("unchanged") << q << true;
        QTest::newRow("picture changed") << picture << true;
        QTest::newRow("text edited") << text << false;
        QTest::newRow("an answer edited") << answer << false;
        QTest::newRow("code edited") << code << false;
        QTest::newRow("text moved between fields") << moved << false;
    }
    void identity()
    {
        QFETCH(vopros, edited);
        QFETCH(bool, same);
        const vopros q = question(QStringLiteral("Плотность воды"), 3);
        // The edited question is compared with a freshly built original, not with the data row's
        // own copy.
        QCOMPARE(questionIdentity(edited) == questionIdentity(q), same);
    }

    // An edited question is a new question of the log; its old answers stay with the old.
    void anEditedQuestionStartsANewIdentity()
    {
        const vopros before = question(QStringLiteral("Скорость звука"), 2);
        vopros after = before;
        // Only answer 2 changes, which gives a new identity per identity_data.
        after.setAnswer(2, QStringLiteral("340 м/с"));
        appendAnswersLog(run(QStringLiteral("А"), {answered(before, 2, true, 5)}));
        appendAnswersLog(run(QStringLiteral("Б"), {answered(after, 1, false, 5)}));
        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.questions.size(), size_t(2));
        QCOMPARE(read.questions[1].question.answer(2), QStringLiteral("340 м/с"));
        // The first run's answer stays with the old question (index 0), and the second run's
        // answer goes to the new one (index 1).
        QCOMPARE(read.answers[0].question, 0u);
        QCOMPARE(read.answers[1].question, 1u);
    }

    void damagedRecordsAreSkippedAndCounted_data()
    {
        // Each data row plants either a cut tail or one flipped byte, and names the pupils whose
        // runs must survive.
        QTest::addColumn<int>("damage"); // 0: torn tail, 1: a byte of the middle run changed
        QTest::addColumn<QStringList>("pupils");
        QTest::newRow("torn last record") << 0 << QStringList{"1", "2"};
        QTest::newRow("damaged middle record") << 1 << QStringList{"1", "3"};
    }
    void damagedRecordsAreSkippedAndCounted()
    {
        QFETCH(int, damage);
        QFETCH(QStringList, pupils);
        const vopros q = question(QStringLiteral("Q"));
        for (const char* pupil : {"1", "2", "3"})
            appendAnswersLog(run(QString::fromLatin1(pupil), {answered(q, 1, true, 3)}));
        QByteArray bytes = contents(log);
        // Every run here has a one-character pupil and the same single answer, so each run record
        // is taken to be runSize bytes.
        const qsizetype runSize =
            encodeRunRecord(run(QStringLiteral("1"), {answered(q, 1, true, 3)})).size();
        // Chopping 5 bytes tears the third run. Otherwise the byte at size − runSize − runSize/2
        // is flipped. For a 400-byte log of 100-byte runs that is byte 250, in the middle of the
        // second run (bytes 200 to 299).
        if (damage == 0)
            bytes.chop(5);
        else
            bytes[bytes.size() - runSize - runSize / 2] ^= 0x55;
        write(log, bytes);

        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.damagedRecords, 1);
        QStringList read_pupils;
        for (const LoggedRun& r : read.runs)
            read_pupils << r.pupil;
        QCOMPARE(read_pupils, pupils);
        // The question record before the runs is untouched, so its text still reads.
        QCOMPARE(read.questions.size(), size_t(1));

        // A damaged log takes the next run as any other, and the run reads.
        appendAnswersLog(run(QStringLiteral("4"), {answered(q, 2, false, 9)}));
        const AnswersLog again = readAnswersLog();
        // The new run lands after the damaged or torn bytes and reads as intact. The damaged count
        // stays 1.
        QCOMPARE(again.damagedRecords, 1);
        QCOMPARE(again.runs.back().pupil, QStringLiteral("4"));
        QCOMPARE(again.runs.size(), size_t(pupils.size() + 1));
    }

    // A run whose question texts were lost still counts; the text comes back with the next
    // run that draws the question.
    void aLostTextRecordIsWrittenAgain()
    {
        const vopros q = question(QStringLiteral("Q"));
        // Only a run record is written, with no question record before it.
        write(log, encodeRunRecord(run(QStringLiteral("1"), {answered(q, 1, true, 3)})));
        AnswersLog read = readAnswersLog();
        QCOMPARE(read.questions.size(), size_t(1));
        // The run still yields a question entry, but with an empty text.
        QCOMPARE(read.questions[0].question.question, QString());
        // The append must write the question record again because the log lacks its text. The
        // question count stays 1.
        appendAnswersLog(run(QStringLiteral("2"), {answered(q, 1, true, 3)}));
        read = readAnswersLog();
        QCOMPARE(read.questions.size(), size_t(1));
        QCOMPARE(read.questions[0].question, q);
        QCOMPARE(read.runs.size(), size_t(2));
    }

    // The index beside the log names the questions it holds; a log changed behind its back
    // (here: copied back from before the last run) is read again, and no text is lost.
    void anOutdatedIndexIsNotTrusted()
    {
        // Run 1 logs question a. Run 2 logs b. The log is then put back to its bytes from before
        // run 2, while the index still lists b.
        const vopros a = question(QStringLiteral("A"));
        const vopros b = question(QStringLiteral("B"));
        appendAnswersLog(run(QStringLiteral("1"), {answered(a, 1, true, 1)}));
        const QByteArray before = contents(log);
        appendAnswersLog(run(QStringLiteral("2"), {answered(b, 1, true, 1)}));
        write(log, before);
        // If the stale index were believed, b's text would not be written again and run 3 would
        // point at a question without text.
        appendAnswersLog(run(QStringLiteral("3"), {answered(b, 1, true, 1)}));
        const AnswersLog read = readAnswersLog();
        // Runs 1 and 3 remain: run 2 went with the restored bytes.
        QCOMPARE(read.runs.size(), size_t(2));
        QCOMPARE(read.questions.size(), size_t(2));
        QCOMPARE(read.questions[1].question, b);
    }

    void garbageAndMissingFilesRead()
    {
        // A missing log reads as no runs.
        QCOMPARE(readAnswersLog().runs.size(), size_t(0));
        // 1000 bytes of 0xA7 hold no record, but count as at least one damaged record.
        write(log, QByteArray(1000, '\xA7'));
        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.runs.size(), size_t(0));
        QVERIFY(read.damagedRecords >= 1);
    }

    // Clearing removes the index but leaves the log as an empty file rather than deleting it.
    void clearingEmptiesTheLog()
    {
        appendAnswersLog(
            run(QStringLiteral("1"), {answered(question(QStringLiteral("Q")), 1, true, 3)}));
        QVERIFY(QFile::exists(QStringLiteral("otvety.idx")));
        clearAnswersLog();
        QVERIFY(!QFile::exists(QStringLiteral("otvety.idx")));
        QVERIFY(QFile::exists(log));
        QCOMPARE(QFile(log).size(), 0);
    }

    // A run's identity is found once logged, also after the log grew since the last look;
    // a log cleared or replaced is read anew. Logs of runs without one read as before.
    void runIdentities_foundAsTheLogChanges()
    {
        // A run whose identity is 16 copies of one character, made by paper. The pupil is named by
        // that same character.
        const auto identified = [&](char id) {
            RunRecord r = run(QString(QLatin1Char(id)),
                              {answered(question(QStringLiteral("Q")), 1, true, 3)});
            r.id = QByteArray(16, id);
            r.way = RunWay::Paper;
            r.work = QStringLiteral("ABCDEF12");
            return r;
        };
        // A run without an identity reads back with an empty id and way Computer.
        appendAnswersLog(run(QStringLiteral("без"), {}));
        appendAnswersLog(identified('a'));
        QVERIFY(answersLogHasRun(QByteArray(16, 'a')));
        // Identity b is not yet logged.
        QVERIFY(!answersLogHasRun(QByteArray(16, 'b')));
        // The log grows after the last lookup, and the next lookup must see the new run.
        appendAnswersLog(identified('b'));
        QVERIFY(answersLogHasRun(QByteArray(16, 'b')));

        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.damagedRecords, 0);
        QCOMPARE(read.runs.size(), size_t(3));
        QVERIFY(read.runs[0].id.isEmpty());
        QCOMPARE(read.runs[0].way, RunWay::Computer);
        QCOMPARE(read.runs[2].id, QByteArray(16, 'b'));
        QCOMPARE(read.runs[2].way, RunWay::Paper);
        QCOMPARE(read.runs[2].work, QStringLiteral("ABCDEF12"));
        QCOMPARE(read.runs[2].pupil, QStringLiteral("b"));

        clearAnswersLog();
        // After clearing, the earlier identities are gone.
        QVERIFY(!answersLogHasRun(QByteArray(16, 'a')));
        // Another log in its place, longer than the one looked at before.
        std::vector<LogAppend> other{{identified('c'), false}, {identified('d'), false}};
        appendAnswersLogOnce(other);
        // The second call with the same list adds nothing: the log still holds two runs
        // afterwards.
        appendAnswersLogOnce(other);
        QVERIFY(other[0].inLog && other[1].inLog);
        QCOMPARE(readAnswersLog().runs.size(), size_t(2));
        QVERIFY(answersLogHasRun(QByteArray(16, 'd')));
        // b belonged to the cleared log and must not be found in the new one.
        QVERIFY(!answersLogHasRun(QByteArray(16, 'b')));
    }

    void anUnwritableLogFails()
    {
        write(log, {});
        // The log is made read-only for its owner.
        QFile::setPermissions(log, QFileDevice::ReadOwner);
        // Rights that write regardless of permissions, such as the superuser's, would let the
        // append succeed, so the test is skipped.
        if (QFileInfo(log).isWritable())
            QSKIP("running with rights that write anyway");
        // The append must throw, and the error text must match fileError for access denied on the
        // log.
        QCOMPARE(errorOf([&] {
                     appendAnswersLog(run(QStringLiteral("1"),
                                          {answered(question(QStringLiteral("Q")), 1, true, 3)}));
                 }),
                 fileError(IoText::AccessDenied, log));
        // Write permission is given back once the comparison has passed.
        QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // What a pupil account can plant as the log or its index in a shared folder. The log
    // is refused by name, never appended through nor waited on; the index is only a
    // shortcut, so the finish goes on without it.
    void plantedFiles_refusedOrPassedOver_data()
    {
        using namespace planted;
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // The log is refused by its name. The index rows expect no error, with both runs readable.
        QTest::addColumn<QString>("refusal"); // of reading and appending; empty: both work
        const QString link = QStringLiteral("Файл \"otvety.dat\" — символическая ссылка");
        const QString notRegular =
            QStringLiteral("\"otvety.dat\" в папке данных — не обычный файл");
        QTest::newRow("log, link out") << log << LinkOut << link;
        QTest::newRow("log, link to /dev/zero") << log << LinkToZero << link;
        QTest::newRow("log, pipe") << log << Pipe << notRegular;
        QTest::newRow("log, sparse 3 GB")
            << log << Sparse << QStringLiteral("Файл \"otvety.dat\" слишком велик: больше 256 МБ.");
        QTest::newRow("index, link out") << QStringLiteral("otvety.idx") << LinkOut << QString();
        QTest::newRow("index, pipe") << QStringLiteral("otvety.idx") << Pipe << QString();
        QTest::newRow("index, link to /dev/zero")
            << QStringLiteral("otvety.idx") << LinkToZero << QString();
    }
    void plantedFiles_refusedOrPassedOver()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        // The outward link points into a separate temporary directory, and its file must come out
        // unchanged.
        QTemporaryDir outside;
        const QString out = outside.filePath(QStringLiteral("elsewhere.dat"));
        const vopros q = question(QStringLiteral("Q"));
        // When the index is the planted file, a run is logged first so that a log exists beside
        // it. The read then expects that run and the new one.
        if (file != log)
            appendAnswersLog(run(QStringLiteral("1"), {answered(q, 1, true, 3)}));
        planted::plant(kind, file, out);

        QString appendError;
        QString readError;
        AnswersLog read;
        // planted::returnsInTime guards the append and the read, since a pipe or /dev/zero could
        // otherwise block them or be read endlessly.
        QVERIFY(planted::returnsInTime(
            [&] {
                appendError = errorOf([&] {
                    appendAnswersLog(run(QStringLiteral("2"), {answered(q, 2, false, 5)}));
                });
                readError = errorOf([&] { read = readAnswersLog(); });
            },
            file));
        if (refusal.isEmpty()) {
            QCOMPARE(appendError, QString());
            QCOMPARE(readError, QString());
            QCOMPARE(read.runs.size(), size_t(2));
        } else {
            // The error may go on after the refusal text, so only its start is compared.
            QVERIFY2(appendError.startsWith(refusal), qPrintable(appendError));
            QVERIFY2(readError.startsWith(refusal), qPrintable(readError));
        }
        // No append went through the link into the outside file.
        if (kind == planted::LinkOut)
            QCOMPARE(planted::contents(out), QByteArray("outside, not the program's"));
        // The planted file is removed so the next data row starts clean, since init removes only
        // the plain log and index names.
        QFile::remove(file);
    }

    // A held lock is read to tell whether it is stale: a pipe in its place would hold every
    // finish. The finish names it instead.
    void aPipeAsTheLockHoldsNoFinish()
    {
        const QString lock = QStringLiteral("otvety.dat.lock");
        // A pipe stands where the lock file goes, as if another finish held the lock.
        planted::plant(planted::Pipe, lock);
        QString error;
        QVERIFY(planted::returnsInTime(
            [&] {
                error = errorOf([&] {
                    appendAnswersLog(run(QStringLiteral("1"),
                                         {answered(question(QStringLiteral("Q")), 1, true, 3)}));
                });
            },
            lock));
        // The pipe is removed before checking, so a failed check does not leave it behind.
        QFile::remove(lock);
        QVERIFY2(error.startsWith(
                     QStringLiteral("\"otvety.dat.lock\" в папке данных — не обычный файл")),
                 qPrintable(error));
    }

    // A log at its limit takes no more runs: one more would make it a file that is refused
    // unread. Made sparse, so that it takes no disk.
    void aFullLogTakesNoMoreRuns()
    {
        {
            // Resizing creates a sparse file 10 bytes below MaxAnswersLogSize.
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(MaxAnswersLogSize - 10));
        }
        // Any run record is longer than 10 bytes, so the append is refused with
        // fullAnswersLogMessage.
        QCOMPARE(errorOf([&] {
                     appendAnswersLog(run(QStringLiteral("1"),
                                          {answered(question(QStringLiteral("Q")), 1, true, 3)}));
                 }),
                 fullAnswersLogMessage());
        // The refused append left the file's size as it was.
        QCOMPARE(QFileInfo(log).size(), MaxAnswersLogSize - 10);
    }

    // Headers planted every nine bytes, each claiming a record of a megabyte: each claim
    // checked on its own would sum the megabyte again (some minutes here). The run after
    // them still reads.
    void headersClaimingAMegabyteEachCostNoRereading()
    {
        // Takes the first 9 bytes of an encoded run record and overwrites its four bytes at offset
        // 5 with 1 << 20 in little-endian order.
        QByteArray header = encodeRunRecord(run(QStringLiteral("x"), {})).left(9);
        qToLittleEndian<quint32>(1u << 20, header.data() + 5);
        // 524288 / 9 = 58254 copies, about half a mebibyte. The 1 MiB of zero bytes after them
        // lets every claim reach into the file.
        QByteArray bytes = header.repeated(512 * 1024 / 9);
        bytes += QByteArray(1 << 20, '\0');
        const vopros q = question(QStringLiteral("Q"));
        // After the zeros come one question and one intact run, which the reader must find.
        bytes += encodeQuestionRecord(q);
        bytes += encodeRunRecord(run(QStringLiteral("после"), {answered(q, 4, true, 7)}));
        write(log, bytes);

        QElapsedTimer timer;
        timer.start();
        const AnswersLog read = readAnswersLog();
        // Generous, for the sanitized build: the linear reading takes milliseconds.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(read.runs.size(), size_t(1));
        QCOMPARE(read.runs[0].pupil, QStringLiteral("после"));
        QCOMPARE(read.questions.size(), size_t(1));
        QVERIFY(read.damagedRecords >= 1);
    }

    // The checksum is zip's CRC-32, whether the bytes are folded sixteen at a time or not.
    void checksumIsZipsCrc_data()
    {
        // Rows from an empty input to 4099 bytes, and one starting at offset 3, cover lengths
        // below, at and beyond 64 bytes.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<quint32>("crc"); // Python's zlib.crc32
        QTest::newRow("nothing") << 0 << 0 << 0x0u;
        QTest::newRow("one byte") << 0 << 1 << 0x4b0bbe37u;
        QTest::newRow("below a fold") << 0 << 63 << 0xb7350c2au;
        QTest::newRow("one fold") << 0 << 64 << 0xcbd9ecf0u;
        QTest::newRow("a fold and a byte") << 0 << 65 << 0x6d195777u;
        QTest::newRow("folds and a tail") << 0 << 4099 << 0x9ce410f9u;
        QTest::newRow("not aligned") << 3 << 1000 << 0xcf563a97u;
    }
    void checksumIsZipsCrc()
    {
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(quint32, crc);
        // Bytes follow (7i + 3) mod 256, so every row reads a fixed and varied pattern.
        QByteArray bytes(5000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + 3) & 0xFF);
        QCOMPARE(crc32(bytes.constData() + from, length), crc);
        // 0xcbf43926 is the standard CRC-32 check value of the nine ASCII digits "123456789".
        QCOMPARE(crc32("123456789", 9), 0xcbf43926u);
    }

    // A long log is read a block at a time: damage where one block ends and the next
    // begins reads as it does in a log read whole.
    void damageAcrossTheReadingsBlocks_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("none") << "none";
        QTest::newRow("a byte changed in the records at the end") << "byte";
        QTest::newRow("garbage across the end") << "garbage";
        QTest::newRow("a marker cut by the end") << "marker";
        QTest::newRow("a record claiming a megabyte") << "length";
    }
    void damageAcrossTheReadingsBlocks()
    {
        QFETCH(QString, damage);
        // Runs of one size past the end of the reader's first window of four megabytes.
        std::vector<AnsweredQuestion> answers;
        // Thirty questions named "0" to "29". Each is answered 1, and it is right unless k is
        // divisible by 3.
        for (int k = 0; k < 30; ++k)
            answers.push_back(answered(question(QString::number(k)), 1, k % 3 != 0, k));
        QByteArray whole;
        for (const AnsweredQuestion& a : answers)
            whole += encodeQuestionRecord(a.question);
        // Runs start after all thirty question records, at offset firstRun.
        const qsizetype firstRun = whole.size();
        // Pupils "Ученик 0" to "Ученик 9" differ only in one digit, so every run record is taken
        // to be runSize bytes.
        const qsizetype runSize = encodeRunRecord(run(QStringLiteral("Ученик 0"), answers)).size();
        constexpr qsizetype BlockEnd = 4 << 20;
        QByteArray tenRuns;
        for (int i = 0; i < 10; ++i)
            tenRuns += encodeRunRecord(run(QStringLiteral("Ученик %1").arg(i), answers));
        // The log grows by ten runs at a time until it passes BlockEnd by at least 100000 bytes.
        while (whole.size() < BlockEnd + 100'000)
            whole += tenRuns;
        // The record the block's end cuts, and the one after.
        const qsizetype cut = firstRun + (BlockEnd - firstRun) / runSize * runSize;
        const qsizetype next = cut + runSize;

        std::vector<QByteArray> logs;
        if (damage == QStringLiteral("byte")) {
            // Bytes hit are the cut record's start, its bytes 4, 5 and 12, the bytes on either
            // side of BlockEnd, and the next record's start and its byte 5. Each log has one byte
            // changed.
            for (const qsizetype at :
                 {cut, cut + 4, cut + 5, cut + 12, BlockEnd - 1, BlockEnd, next, next + 5}) {
                QByteArray bytes = whole;
                bytes[at] = char(bytes[at] ^ 0x5A);
                logs.push_back(bytes);
            }
        } else {
            QByteArray bytes = whole;
            if (damage == QStringLiteral("garbage"))
                bytes.replace(BlockEnd - 700, 1400, QByteArray(1400, '\0'));
            if (damage == QStringLiteral("marker"))
                bytes.replace(BlockEnd - 300, 600,
                              QByteArray(298, 'x') + QByteArray("\xA7ZL\x01", 4) +
                                  QByteArray(298, 'x'));
            if (damage == QStringLiteral("length"))
                bytes.replace(BlockEnd - 40, 13,
                              QByteArray("\xA7ZL\x01R\x00\x00\x10\x00", 9) + QByteArray(4, 'x'));
            logs.push_back(bytes);
        }
        for (const QByteArray& bytes : logs) {
            write(log, bytes);
            const AnswersLog inBlocks = readAnswersLog();
            // parseAnswersLog on the whole byte array is the reference that the block-wise reading
            // must match.
            const AnswersLog inOne = parseAnswersLog(bytes);
            QCOMPARE(inBlocks.damagedRecords, inOne.damagedRecords);
            QCOMPARE(inBlocks.runs.size(), inOne.runs.size());
            QCOMPARE(inBlocks.answers.size(), inOne.answers.size());
            QCOMPARE(inBlocks.runs.back().pupil, inOne.runs.back().pupil);
            // Every planted damage must be noticed, and the undamaged log must show none.
            QCOMPARE(inBlocks.damagedRecords > 0, damage != QStringLiteral("none"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAnswersLog)
#include "tst_answers_log.moc"
