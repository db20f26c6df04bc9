/*
 * Checks how generated test text is laid out in pages. setGeneratedText marks paragraphs as page
 * starts or as kept with the next one, and writeRtf and readRtf must carry those marks through
 * RTF. insertPageBreak adds a break at a cursor, and paginatedForPrint with blockPages shows where
 * each paragraph lands on paper. A local generator builds lines of the same shape for every test:
 * a heading per variant, six lines per task, a blank after each variant, an optional key and a
 * closing line. pageStarts and keepsWithNext read the marks back so they can be compared.
 */
#include "papertest/page_layout.h"
#include "papertest/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{

// The generator's lines for `variants` variants of `tasks` tasks, with the key when asked;
// question t of variant v reads "вопрос v.t".
QStringList generatedLines(int variants, int tasks, bool key, const QString& question = {})
{
    // Each task takes six lines: the question, four answers and a four-space blank. A variant adds
    // its heading and another blank, so one variant of two tasks is 14 lines before the key.
    QStringList lines;
    for (int v = 1; v <= variants; ++v) {
        lines << QStringLiteral("Вариант  %1").arg(v);
        for (int t = 1; t <= tasks; ++t) {
            lines << QStringLiteral("Задача %1  %2")
                         .arg(t)
                         .arg(question.isEmpty() ? QStringLiteral("вопрос %1.%2").arg(v).arg(t)
                                                 : question);
            // Answer lines carry their slot number twice, so answer 3 reads "  3   ответ 3".
            for (int a = 1; a <= 4; ++a)
                lines << QStringLiteral("  %1   ответ %2").arg(a).arg(a);
            lines << QStringLiteral("    ");
        }
        lines << QStringLiteral("    ");
    }
    // The key repeats each variant's heading, then one line per task and a blank. Key lines have
    // two spaces after "Задача", which tells them apart from question lines with one.
    if (key)
        for (int v = 1; v <= variants; ++v) {
            lines << QStringLiteral("Вариант  %1").arg(v);
            for (int t = 1; t <= tasks; ++t)
                lines << QStringLiteral("Задача  %1 - 2").arg(t);
            lines << QStringLiteral("    ");
        }
    // The closing line has five spaces, one more than the blanks, and is added even with zero
    // variants.
    lines << QStringLiteral("     ");
    return lines;
}

// The texts of the paragraphs that start a page.
QStringList pageStarts(const QTextDocument& document)
{
    QStringList starts;
    // Blocks are walked in document order, so three variants with the key give "Вариант  2",
    // "Вариант  3", then the key's "Вариант  1".
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (startsPage(block))
            starts << block.text();
    return starts;
}

// A block without the property reads as false, so unmarked paragraphs count as not kept.
bool keepsWithNext(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(PageBlock::KeepWithNext);
}

} // namespace

class TestPageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatedText_startsVariantsAndKeyOnNewPages_data()
    {
        QTest::addColumn<int>("variants");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<bool>("key");
        QTest::addColumn<QStringList>("starts");
        // The first heading opens the document and is not listed as a page start, so one variant
        // without a key has none.
        QTest::newRow("one variant, no key") << 1 << 2 << false << QStringList();
        QTest::newRow("one variant with its key")
            << 1 << 2 << true << QStringList{QStringLiteral("Вариант  1")};
        QTest::newRow("three variants with the key")
            << 3 << 1 << true
            << QStringList{QStringLiteral("Вариант  2"), QStringLiteral("Вариант  3"),
                           QStringLiteral("Вариант  1")};
        // With zero tasks each variant is only its heading and blank, yet the second heading and
        // the key still open pages.
        QTest::newRow("headings alone")
            << 2 << 0 << true
            << QStringList{QStringLiteral("Вариант  2"), QStringLiteral("Вариант  1")};
    }
    void generatedText_startsVariantsAndKeyOnNewPages()
    {
        QFETCH(int, variants);
        QFETCH(int, tasks);
        QFETCH(bool, key);
        QFETCH(QStringList, starts);
        const QStringList lines = generatedLines(variants, tasks, key);
        QTextDocument document;
        setGeneratedText(document, lines);
        // The marks must not change the text: one paragraph per generated line, joined by
        // newlines.
        QCOMPARE(document.toPlainText(), lines.join(u'\n'));
        QCOMPARE(pageStarts(document), starts);
    }

    // A heading, the question and its first three answers hold on to what follows; the
    // fourth answer ends the task.
    void generatedText_keepsEachTaskTogether()
    {
        QTextDocument document;
        setGeneratedText(document, generatedLines(1, 2, true));
        QStringList kept;
        // "+" marks a block held to the next one and "-" a free one, giving one character per
        // paragraph.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            kept << (keepsWithNext(block) ? QStringLiteral("+") : QStringLiteral("-"));
        // Heading, task 1 (question, four answers, blank), task 2, blank; key heading, two
        // key lines, blank; the last line.
        QCOMPARE(kept.join(QString()), QStringLiteral("+++++--++++---++---"));
    }

    void rtf_carriesPageBreaksAndKeeps()
    {
        QTextDocument original;
        setGeneratedText(original, generatedLines(2, 1, true));
        const QByteArray rtf = writeRtf(original);
        // Besides the Qt properties, the written RTF must hold the page size and margin control
        // words and at least one \pagebb and one \keepn.
        QVERIFY(rtf.contains("\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134"
                             "\\margb1134"));
        QVERIFY(rtf.contains("\\pagebb"));
        QVERIFY(rtf.contains("\\keepn"));
        QTextDocument read;
        readRtf(rtf, read);
        QCOMPARE(read.toPlainText(), original.toPlainText());
        QCOMPARE(pageStarts(read), pageStarts(original));
        // Both documents are walked in step from the original; the equal plain texts checked above
        // keep the walks aligned paragraph by paragraph.
        for (QTextBlock a = original.begin(), b = read.begin(); a.isValid();
             a = a.next(), b = b.next()) {
            QCOMPARE(keepsWithNext(b), keepsWithNext(a));
            QCOMPARE(b.blockFormat().boolProperty(PageBlock::KeepTogether),
                     a.blockFormat().boolProperty(PageBlock::KeepTogether));
        }
    }

    // A word processor's break inside a paragraph: the text after it opens a page.
    void rtf_readsAPageBreakCharacter()
    {
        QTextDocument read;
        // \page inside the first paragraph splits "one" from "two" and makes "two" open a page.
        // \pagebb after \pard marks "three", while "four", after a \par with no new \pard, is not
        // listed.
        readRtf("{\\rtf1\\ansi one\\page two\\par\\pard\\pagebb three\\par four}", read);
        QCOMPARE(read.toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
        QCOMPARE(pageStarts(read), (QStringList{QStringLiteral("two"), QStringLiteral("three")}));
    }

    void insertedBreak_splitsTheParagraph()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("первая вторая"));
        QTextCursor cursor(&document);
        // Position 7 falls right after "первая " (six letters and the space), so the space stays
        // at the end of the first paragraph.
        cursor.setPosition(7);
        insertPageBreak(cursor);
        QCOMPARE(document.toPlainText(), QStringLiteral("первая \nвторая"));
        QCOMPARE(pageStarts(document), QStringList{QStringLiteral("вторая")});
        // After the break the cursor sits in the new paragraph, at the start of the moved text.
        QCOMPARE(cursor.block().text(), QStringLiteral("вторая"));
    }

    void insertedBreak_atAParagraphStartMovesThatParagraph()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("первая\nвторая"));
        QTextCursor cursor(document.begin().next());
        // At a paragraph's start no empty paragraph is added; the existing one is marked instead,
        // so the text stays unchanged.
        insertPageBreak(cursor);
        QCOMPARE(document.toPlainText(), QStringLiteral("первая\nвторая"));
        QCOMPARE(pageStarts(document), QStringList{QStringLiteral("вторая")});
    }

    // Many tasks with long questions: no task crosses a page end on paper, every variant
    // and the key begin a page, and a variant that fits a page stays on it.
    void print_neverSplitsATask()
    {
        // Twelve repeats make each question long, so with 36 tasks the pages fill and some tasks
        // must move.
        const QString longQuestion = QStringLiteral("сколько будет дважды два ").repeated(12);
        const QStringList lines = generatedLines(3, 12, true, longQuestion);
        QTextDocument document;
        setGeneratedText(document, lines);
        const auto paginated = paginatedForPrint(document);
        // Printing keeps the text and gives one page number per block, so pages[i] belongs to
        // lines[i].
        QCOMPARE(paginated->toPlainText(), document.toPlainText());
        const QList<int> pages = blockPages(*paginated);
        QCOMPARE(pages.size(), lines.size());

        int splitTasks = 0;
        int breaksMoved = 0;
        bool inKey = false;
        QTextBlock block = paginated->begin();
        for (qsizetype i = 0; i < lines.size(); ++i, block = block.next()) {
            // Question lines have one space after "Задача" and key lines two, so only questions
            // are picked here.
            if (lines[i].startsWith(QStringLiteral("Задача ")) &&
                !lines[i].startsWith(QStringLiteral("Задача  "))) {
                // The fourth answer is four lines after its question, which always exists. The
                // task is split when the two lie on different pages.
                if (pages[i] != pages[i + 4])
                    ++splitTasks;
                // Generated questions are never marked as page starts, so a question opening a
                // page in the printed copy got a break from pagination.
                if (startsPage(block))
                    ++breaksMoved;
            }
            // The variants' headings and the key's first one; the key's variants follow
            // one another.
            if (lines[i].startsWith(QStringLiteral("Вариант  ")) && i > 0 && !inKey) {
                QVERIFY2(pages[i] > pages[i - 1], qPrintable(lines[i]));
                // The first later heading that reads "Вариант  1" is the key's first one. From
                // then on headings are not checked, since the key's variants share pages.
                inKey = lines[i] == QStringLiteral("Вариант  1");
            }
        }
        QCOMPARE(splitTasks, 0);
        // The fixture really does need tasks moved to the next page.
        QVERIFY(breaksMoved > 0);
        // By blockPages' numbering the last line lies on page 4 or later, so the text spans
        // several pages.
        QVERIFY(pages.last() >= 4);
    }
};

QTEST_MAIN(TestPageLayout)
#include "tst_page_layout.moc"
