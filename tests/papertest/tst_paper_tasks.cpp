/*
 * Tests the path from question bank to printed lines. buildPaperTasks reads a bank file and keeps
 * only questions whose picture is exactly "n". It shuffles each kept question's answers with a
 * RandomSource and rewrites the right-answer code through renumberedCode. paperTestLines draws
 * distinct tasks into variants and emits the lines plus an optional key, while paperTestFits and
 * paperTestShortage decide and explain whether a request can be met. Failures are compared as
 * message text through errorOf.
 */
#include "common/random.h"
#include "content/bank_files.h"
#include "papertest/paper_tasks.h"
#include "support/error_of.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace
{

using Positions = std::array<int, 4>;

// The default picture "n" is the value that keeps a question when building. Answers read "<text>:
// ответ <slot>", so a moved answer can be traced to its original slot.
vopros question(const QString& text, qint32 code, const QString& picture = QStringLiteral("n"))
{
    vopros q;
    q.question = text;
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("%1: ответ %2").arg(text).arg(slot));
    q.rightAnswerCode = code;
    q.pictureFile = picture;
    return q;
}

// A table whose tasks are kept as they are, so that the lines can be told in full.
PaperTaskTable table(int size)
{
    PaperTaskTable t;
    for (int i = 1; i <= size; ++i)
        t.tasks.push_back(question(QStringLiteral("Вопрос %1").arg(i), i % 4 + 1));
    return t;
}

QStringList taskLines(const vopros& q, int t)
{
    return {QStringLiteral("Задача %1  ").arg(t) + q.question,
            QStringLiteral("  1   ") + q.answer1,
            QStringLiteral("  2   ") + q.answer2,
            QStringLiteral("  3   ") + q.answer3,
            QStringLiteral("  4   ") + q.answer4,
            QStringLiteral("    ")};
}

// The tasks the lines show, by question text, in order.
QStringList shownQuestions(const QStringList& lines)
{
    QStringList shown;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Задача ")) &&
            !line.startsWith(QStringLiteral("Задача  ")))
            shown.append(line.section(QStringLiteral("  "), 1));
    return shown;
}

} // namespace

class TestPaperTasks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeBank(const std::vector<vopros>& records)
    {
        // Every call writes the same file name in the shared temporary directory, which lives as
        // long as the test object.
        const QString file = dir.filePath(QStringLiteral("danye.dat"));
        writeQuestions(file, records);
        return file;
    }

private Q_SLOTS:
    void renumberedCode_followsTheNewPositions_data()
    {
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<qint32>("expected");
        // p[j-1] is the new slot of old answer j: 1→3, 2→1, 3→4, 4→2.
        const Positions p{3, 1, 4, 2};
        QTest::newRow("one digit 4") << p << 4 << 2;
        QTest::newRow("one digit 1") << p << 1 << 3;
        // For 134, 1→3, 3→4 and 4→2, written in ascending order as 234.
        QTest::newRow("several digits sorted") << p << 134 << 234;
        QTest::newRow("all four") << p << 1234 << 1234;
        // A repeated digit stays repeated, so 11 becomes 33 rather than 3.
        QTest::newRow("repeated digit") << p << 11 << 33;
        // Only 1 names a slot; 0, 5 and 9 add nothing, so 1059 becomes 3.
        QTest::newRow("digits naming no position add nothing") << p << 1059 << 3;
        // Only four digits are used, so 11111 becomes 3333.
        QTest::newRow("at most four digits") << p << 11111 << 3333;
        QTest::newRow("zero") << p << 0 << 0;
        // A code with no digit from 1 to 4 becomes 0.
        QTest::newRow("one digit naming no position") << p << 7 << 0;
        QTest::newRow("several digits naming no position") << p << 56 << 0;
        QTest::newRow("identity") << Positions{1, 2, 3, 4} << 24 << 24;
    }
    void renumberedCode_followsTheNewPositions()
    {
        QFETCH(Positions, positions);
        QFETCH(qint32, code);
        QFETCH(qint32, expected);
        QCOMPARE(renumberedCode(code, positions), expected);
    }

    void renumberedCode_negative_isAConversionError_data()
    {
        QTest::addColumn<qint32>("code");
        // Every negative code, down to the lowest qint32, fails as a conversion of its leading
        // '-'.
        QTest::newRow("-4") << -4;
        QTest::newRow("-134") << -134;
        QTest::newRow("lowest") << std::numeric_limits<qint32>::min();
    }
    void renumberedCode_negative_isAConversionError()
    {
        QFETCH(qint32, code);
        QCOMPARE(errorOf([&] {
                     renumberedCode(code, {3, 1, 4, 2});
                 }),
                 QStringLiteral("'-' is not a valid integer value"));
    }

    void build_keepsOnlyQuestionsWithoutAPicture_shuffledWithTheGivenSource()
    {
        // More than a hundred tasks, and pictures named almost but not exactly "n".
        std::vector<vopros> bank;
        // All 130 plain questions share code 134, so each renumbered code reflects only its draw.
        for (int i = 0; i < 130; ++i)
            bank.push_back(question(QStringLiteral("Вопрос %1").arg(i), 134));
        // The three inserted pictures, "N", "n " and a file name, all differ from "n" and must be
        // dropped, leaving 130 tasks.
        bank.insert(bank.begin() + 5,
                    question(QStringLiteral("Большая N"), 1, QStringLiteral("N")));
        bank.insert(bank.begin() + 9,
                    question(QStringLiteral("С пробелом"), 1, QStringLiteral("n ")));
        bank.insert(bank.begin() + 50,
                    question(QStringLiteral("Рисунок"), 1, QStringLiteral("brusok.bmp")));
        const QString file = writeBank(bank);

        RandomSource random;
        random.seed(42);
        const PaperTaskTable built = buildPaperTasks(file, random);

        // The same draws, one order per task from one seeding, made by hand.
        RandomSource expectedRandom;
        expectedRandom.seed(42);
        QCOMPARE(built.count(), 130);
        int differentOrders = 0;
        Positions previous{};
        for (int i = 0; i < 130; ++i) {
            const vopros& task = built.tasks[size_t(i)];
            const vopros original = question(QStringLiteral("Вопрос %1").arg(i), 134);
            // One shuffledSlots draw is made per kept task, in bank order. This only matches the
            // built table if the dropped picture questions use no draws.
            const Positions p = shuffledSlots(expectedRandom);
            QCOMPARE(task.question, original.question);
            QCOMPARE(task.pictureFile, QStringLiteral("n"));
            for (int j = 1; j <= 4; ++j)
                QCOMPARE(task.answer(p[size_t(j - 1)]), original.answer(j));
            QCOMPARE(task.rightAnswerCode, renumberedCode(134, p));
            // previous starts all zero, so the first draw always counts. Over 60 changes in 130
            // draws rules out an order that hardly varies.
            differentOrders += p != previous;
            previous = p;
        }
        QVERIFY(differentOrders > 60);
    }

    void build_failures_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("error");
        QTest::newRow("no bank") << true << QStringLiteral("File not found");
        QTest::newRow("negative code")
            << false << QStringLiteral("'-' is not a valid integer value");
    }
    void build_failures()
    {
        QFETCH(bool, missing);
        QFETCH(QString, error);
        // In the missing case nothing is written. Otherwise the second question has a negative
        // code and no picture, so building fails on its conversion.
        QString file = dir.filePath(QStringLiteral("нет.dat"));
        if (!missing)
            file = writeBank({question(QStringLiteral("А"), 2), question(QStringLiteral("Б"), -3)});
        RandomSource random;
        QCOMPARE(errorOf([&] { buildPaperTasks(file, random); }),
                 missing ? fileError(error, file) : error);
    }

    void build_negativeCodeOfAPictureQuestion_isNotRead()
    {
        // The picture question is dropped before its code is converted, so -3 raises nothing and
        // the table is empty.
        const QString file =
            writeBank({question(QStringLiteral("А"), -3, QStringLiteral("a.bmp"))});
        RandomSource random;
        QCOMPARE(buildPaperTasks(file, random).count(), 0);
    }

    void lines_oneVariantOfOneTask_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("with the key") << true;
        QTest::newRow("without the key") << false;
    }
    void lines_oneVariantOfOneTask()
    {
        QFETCH(bool, withKey);
        // table(1) gives the code 1 % 4 + 1 = 2, hence the key line "Задача  1 - 2". With one task
        // the unseeded source cannot change which task is drawn.
        const PaperTaskTable t = table(1);
        RandomSource random;
        QStringList expected{QStringLiteral("Вариант  1")};
        expected += taskLines(t.tasks[0], 1);
        // After the task's own blank come the variant's blank, the optional key, then the
        // five-space closing line.
        expected += QStringLiteral("    ");
        if (withKey)
            expected += {QStringLiteral("Вариант  1"), QStringLiteral("Задача  1 - 2"),
                         QStringLiteral("    ")};
        expected += QStringLiteral("     ");
        QCOMPARE(paperTestLines(t, 1, 1, withKey, random), expected);
    }

    void lines_withoutTasks_data()
    {
        QTest::addColumn<qint64>("variants");
        QTest::addColumn<qint64>("tasks");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QStringList>("expected");
        const QString v1 = QStringLiteral("Вариант  1");
        const QString v2 = QStringLiteral("Вариант  2");
        const QString b4 = QStringLiteral("    ");
        const QString b5 = QStringLiteral("     ");
        // Zero or negative counts give only the closing line, even when the key is asked for.
        QTest::newRow("0 x 0") << qint64(0) << qint64(0) << true << QStringList{b5};
        QTest::newRow("0 x 3") << qint64(0) << qint64(3) << false << QStringList{b5};
        // With no tasks a variant is just its heading and blank, and the key repeats the same pair
        // for each variant.
        QTest::newRow("2 x 0") << qint64(2) << qint64(0) << false
                               << QStringList{v1, b4, v2, b4, b5};
        QTest::newRow("2 x 0, key")
            << qint64(2) << qint64(0) << true << QStringList{v1, b4, v2, b4, v1, b4, v2, b4, b5};
        QTest::newRow("-2 x -1") << qint64(-2) << qint64(-1) << true << QStringList{b5};
    }
    void lines_withoutTasks()
    {
        QFETCH(qint64, variants);
        QFETCH(qint64, tasks);
        QFETCH(bool, withKey);
        QFETCH(QStringList, expected);
        RandomSource random;
        QCOMPARE(paperTestLines(table(3), variants, tasks, withKey, random), expected);
    }

    void lines_everyTaskOnce_andTheKeyFollowsThePrintedTasks()
    {
        const PaperTaskTable t = table(12);
        RandomSource random;
        random.seed(7);
        const QStringList lines = paperTestLines(t, 3, 4, true, random);

        const QStringList shown = shownQuestions(lines);
        QCOMPARE(shown.size(), 12);
        QStringList sorted = shown;
        sorted.sort();
        sorted.removeDuplicates();
        QCOMPARE(sorted.size(), 12);

        // Layout of variant 2, task 3, and its key line further down.
        const qsizetype perVariant = 1 + 4 * 6 + 1;
        QCOMPARE(lines[perVariant], QStringLiteral("Вариант  2"));
        // shown holds four questions per variant, so index 6 is variant 2's third task.
        const QString question = shown[4 + 2];
        const auto it = std::find_if(t.tasks.begin(), t.tasks.end(),
                                     [&](const vopros& q) { return q.question == question; });
        // Variant 2's task 3 starts at 26 + 1 + 12 = 39, and its answers appear in the table's own
        // order.
        QCOMPARE(lines.mid(perVariant + 1 + 2 * 6, 6), taskLines(*it, 3));
        const qsizetype keyStart = 3 * perVariant;
        // The key starts at 78 and each key variant takes 1 + 4 + 1 = 6 lines. Variant 2's key
        // heading is therefore at 84 and its task 3 line at 87, showing the table's code
        // unchanged.
        QCOMPARE(lines[keyStart + (1 + 4 + 1) + 3],
                 QStringLiteral("Задача  3 - %1").arg(it->rightAnswerCode));
        // 78 task lines, 18 key lines and the closing line make 97.
        QCOMPARE(lines.size(), 3 * perVariant + 3 * 6 + 1);
    }

    void lines_twoDrawsDiffer()
    {
        const PaperTaskTable t = table(40);
        RandomSource random;
        random.seed(1);
        const QStringList first = paperTestLines(t, 2, 5, false, random);
        QCOMPARE(shownQuestions(first).size(), 10);
        // The second call continues the same source, so its draw differs and so do the lines.
        QVERIFY(first != paperTestLines(t, 2, 5, false, random));
    }

    // A request that does not fit says why: no task is used twice in the whole set.
    void fits_data()
    {
        QTest::addColumn<qint32>("variants");
        QTest::addColumn<qint32>("tasks");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("reason"); // empty when it fits
        const qint32 max = std::numeric_limits<qint32>::max();
        // 3 × 4 = 12 needed of 12 fits: the need may equal the count but not exceed it.
        QTest::newRow("exactly all") << 3 << 4 << qint64(12) << QString();
        QTest::newRow("each variant its own tasks")
            << 4 << 5 << qint64(18)
            << QStringLiteral("нужно 4 × 5 = 20 разных задач, без рисунка их 18");
        QTest::newRow("one too many")
            << 13 << 1 << qint64(12)
            << QStringLiteral("нужно 13 × 1 = 13 разных задач, без рисунка их 12");
        QTest::newRow("one asked of none")
            << 1 << 1 << qint64(0)
            << QStringLiteral("нужно 1 × 1 = 1 разных задач, без рисунка их 0");
        // The need is computed without 32-bit wrapping, so 2 × 2147483647 is reported as
        // 4294967294.
        QTest::newRow("beyond 32 bits")
            << 2 << max << qint64(100)
            << QStringLiteral("нужно 2 × 2147483647 = 4294967294 разных задач, без рисунка их 100");
        QTest::newRow("largest square") << max << max << qint64(100)
                                        << QStringLiteral("нужно 2147483647 × 2147483647 = "
                                                          "4611686014132420609 разных задач, без "
                                                          "рисунка их 100");
        // Two negatives multiply to a positive need, which here exceeds the bank.
        QTest::newRow("two negatives")
            << -max << -2 << qint64(100)
            << QStringLiteral(
                   "нужно -2147483647 × -2 = 4294967294 разных задач, без рисунка их 100");
        // With no tasks the limit falls on the number of variants and is reported on its own.
        // MaxPaperVariants headings still fit with an empty bank.
        QTest::newRow("endless headings")
            << max << 0 << qint64(100) << QStringLiteral("вариантов может быть не больше 10000");
        QTest::newRow("many headings") << MaxPaperVariants << 0 << qint64(0) << QString();
    }
    void fits()
    {
        QFETCH(qint32, variants);
        QFETCH(qint32, tasks);
        QFETCH(qint64, count);
        QFETCH(QString, reason);
        const bool fits = reason.isEmpty();
        QCOMPARE(paperTestFits(variants, tasks, count), fits);
        QCOMPARE(paperTestShortage(variants, tasks, count), reason);
        // The table holds exactly count tasks; every row's count fits in int.
        PaperTaskTable t = table(int(count));
        RandomSource random;
        // paperTestLines must fail exactly when the request does not fit, so the check and the
        // generator agree.
        const QString error = errorOf([&] { paperTestLines(t, variants, tasks, false, random); });
        QCOMPARE(error.isEmpty(), fits);
    }
};

QTEST_GUILESS_MAIN(TestPaperTasks)
#include "tst_paper_tasks.moc"
