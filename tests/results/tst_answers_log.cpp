#include "results/answers_log.h"
#include "results/crc32.h"
#include "support/error_of.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{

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

AnsweredQuestion answered(const vopros& q, AnswerSet chosen, bool right, qint32 seconds)
{
    AnsweredQuestion a;
    a.question = q;
    a.chosen = chosen;
    a.right = right;
    a.seconds = seconds;
    return a;
}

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

QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    QString previousDir;
    const QString log = QStringLiteral("otvety.dat");

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    void init()
    {
        QFile::remove(log);
        QFile::remove(QStringLiteral("otvety.idx"));
    }

    void runsReadBackAndEachTextIsKeptOnce()
    {
        const vopros a = question(QStringLiteral("Что измеряет динамометр?"), 2);
        const vopros b = question(QStringLiteral("Единица силы"), 13);
        appendAnswersLog(run(QStringLiteral("Петров"),
                             {answered(a, 0b0010, true, 12), answered(b, 0b0001, false, 40)}));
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
        const LoggedAnswer& first = read.answers[second.firstAnswer];
        QCOMPARE(first.question, 1u);
        QCOMPARE(answerDigits(first.chosen), QStringLiteral("13"));
        QVERIFY(first.right);
        QCOMPARE(first.seconds, quint16(7));
        const LoggedAnswer& unanswered = read.answers[second.firstAnswer + 1];
        QCOMPARE(unanswered.question, 0u);
        QCOMPARE(answerDigits(unanswered.chosen), QString());
        QVERIFY(!unanswered.right);
        QVERIFY(!QFile::exists(log + QStringLiteral(".lock")));
    }

    // Enough questions to grow the reader's index several times, runs whose topics and marks
    // change from one to the next: every answer still names its own question's text.
    void manyQuestionsAndTopicsReadBackInPlace()
    {
        std::vector<vopros> bank;
        for (int q = 0; q < 300; ++q)
            bank.push_back(question(QStringLiteral("Вопрос %1").arg(q), 1 + q % 4));
        const QString marks[] = {QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("н/я"),
                                 QString()};
        QByteArray bytes;
        for (const vopros& q : bank)
            bytes += encodeQuestionRecord(q);
        for (int r = 0; r < 40; ++r) {
            std::vector<AnsweredQuestion> answers;
            for (int i = 0; i < 15; ++i)
                answers.push_back(answered(bank[size_t((r * 37 + i * 11) % 300)], 1, i % 2, i));
            RunRecord next = run(QStringLiteral("Ученик %1").arg(r), std::move(answers));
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
                QCOMPARE(read.questions[a.question].question,
                         bank[size_t((r * 37 + int(i) * 11) % 300)]);
            }
        }
    }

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
        QCOMPARE(questionIdentity(edited) == questionIdentity(q), same);
    }

    // An edited question is a new question of the log; its old answers stay with the old.
    void anEditedQuestionStartsANewIdentity()
    {
        const vopros before = question(QStringLiteral("Скорость звука"), 2);
        vopros after = before;
        after.setAnswer(2, QStringLiteral("340 м/с"));
        appendAnswersLog(run(QStringLiteral("А"), {answered(before, 2, true, 5)}));
        appendAnswersLog(run(QStringLiteral("Б"), {answered(after, 1, false, 5)}));
        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.questions.size(), size_t(2));
        QCOMPARE(read.questions[1].question.answer(2), QStringLiteral("340 м/с"));
        QCOMPARE(read.answers[0].question, 0u);
        QCOMPARE(read.answers[1].question, 1u);
    }

    void damagedRecordsAreSkippedAndCounted_data()
    {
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
        const qsizetype runSize =
            encodeRunRecord(run(QStringLiteral("1"), {answered(q, 1, true, 3)})).size();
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
        QCOMPARE(read.questions.size(), size_t(1));

        // A damaged log takes the next run as any other, and the run reads.
        appendAnswersLog(run(QStringLiteral("4"), {answered(q, 2, false, 9)}));
        const AnswersLog again = readAnswersLog();
        QCOMPARE(again.damagedRecords, 1);
        QCOMPARE(again.runs.back().pupil, QStringLiteral("4"));
        QCOMPARE(again.runs.size(), size_t(pupils.size() + 1));
    }

    // A run whose question texts were lost still counts; the text comes back with the next
    // run that draws the question.
    void aLostTextRecordIsWrittenAgain()
    {
        const vopros q = question(QStringLiteral("Q"));
        write(log, encodeRunRecord(run(QStringLiteral("1"), {answered(q, 1, true, 3)})));
        AnswersLog read = readAnswersLog();
        QCOMPARE(read.questions.size(), size_t(1));
        QCOMPARE(read.questions[0].question.question, QString());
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
        const vopros a = question(QStringLiteral("A"));
        const vopros b = question(QStringLiteral("B"));
        appendAnswersLog(run(QStringLiteral("1"), {answered(a, 1, true, 1)}));
        const QByteArray before = contents(log);
        appendAnswersLog(run(QStringLiteral("2"), {answered(b, 1, true, 1)}));
        write(log, before);
        appendAnswersLog(run(QStringLiteral("3"), {answered(b, 1, true, 1)}));
        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.runs.size(), size_t(2));
        QCOMPARE(read.questions.size(), size_t(2));
        QCOMPARE(read.questions[1].question, b);
    }

    void garbageAndMissingFilesRead()
    {
        QCOMPARE(readAnswersLog().runs.size(), size_t(0));
        write(log, QByteArray(1000, '\xA7'));
        const AnswersLog read = readAnswersLog();
        QCOMPARE(read.runs.size(), size_t(0));
        QVERIFY(read.damagedRecords >= 1);
    }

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

    void anUnwritableLogFails()
    {
        write(log, {});
        QFile::setPermissions(log, QFileDevice::ReadOwner);
        if (QFileInfo(log).isWritable())
            QSKIP("running with rights that write anyway");
        QCOMPARE(errorOf([&] {
                     appendAnswersLog(run(QStringLiteral("1"),
                                          {answered(question(QStringLiteral("Q")), 1, true, 3)}));
                 }),
                 fileError(IoText::AccessDenied, log));
        QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The checksum is zip's CRC-32, whether the bytes are folded sixteen at a time or not.
    void checksumIsZipsCrc_data()
    {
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
        QByteArray bytes(5000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + 3) & 0xFF);
        QCOMPARE(crc32(bytes.constData() + from, length), crc);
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
        // Runs of one size past the end of the first block, which is twice the longest record.
        std::vector<AnsweredQuestion> answers;
        for (int k = 0; k < 30; ++k)
            answers.push_back(answered(question(QString::number(k)), 1, k % 3 != 0, k));
        QByteArray whole;
        for (const AnsweredQuestion& a : answers)
            whole += encodeQuestionRecord(a.question);
        const qsizetype firstRun = whole.size();
        const qsizetype runSize = encodeRunRecord(run(QStringLiteral("Ученик 0"), answers)).size();
        constexpr qsizetype BlockEnd = 2 * (9 + (1 << 20) + 4);
        QByteArray tenRuns;
        for (int i = 0; i < 10; ++i)
            tenRuns += encodeRunRecord(run(QStringLiteral("Ученик %1").arg(i), answers));
        while (whole.size() < BlockEnd + 100'000)
            whole += tenRuns;
        // The record the block's end cuts, and the one after.
        const qsizetype cut = firstRun + (BlockEnd - firstRun) / runSize * runSize;
        const qsizetype next = cut + runSize;

        std::vector<QByteArray> logs;
        if (damage == QStringLiteral("byte")) {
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
            const AnswersLog inOne = parseAnswersLog(bytes);
            QCOMPARE(inBlocks.damagedRecords, inOne.damagedRecords);
            QCOMPARE(inBlocks.runs.size(), inOne.runs.size());
            QCOMPARE(inBlocks.answers.size(), inOne.answers.size());
            QCOMPARE(inBlocks.runs.back().pupil, inOne.runs.back().pupil);
            QCOMPARE(inBlocks.damagedRecords > 0, damage != QStringLiteral("none"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAnswersLog)
#include "tst_answers_log.moc"
