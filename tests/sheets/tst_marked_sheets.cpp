// The marked sheets handed back: a page per pupil with each circle marked against the key,
// looked at as rendered, and the files per pupil.
#include "sheet_fixtures.h"
#include "sheets/marked_sheets.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace
{

namespace L = SheetLayout;

// A low resolution keeps rendering 31 pages fast and is still enough to sample colours; it gives
// about 2.83 px per millimetre.
constexpr double Dpi = 72.0;

// The rendered page's colour at a point given in millimetres.
QColor colourAt(const QImage& page, QPointF mm)
{
    // The scale comes from the rendered width, so it holds at any rendering dpi as long as the
    // page keeps the layout's width.
    const double perMm = page.width() / L::PageWidth;
    return page.pixelColor(int(mm.x() * perMm), int(mm.y() * perMm));
}

enum class Seen { Green, Red, White, Other };

// A colour counts as green or red only when that channel beats both others by more than 60, and as
// white only when all three channels exceed 200; anything else, such as grey, is Other.
Seen seen(const QColor& c)
{
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
        return Seen::Green;
    if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
        return Seen::Red;
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return Seen::White;
    return Seen::Other;
}

// Two variants of ten tasks each, where tasks 5 and 6 take two answers.
const std::vector<std::vector<qint32>> Codes = {{1, 2, 3, 4, 12, 34, 1, 2, 3, 4},
                                                {4, 3, 2, 1, 13, 24, 4, 3, 2, 1}};

// A pupil's pages read as given: each task's circles drawn at random, on a white sheet.
std::vector<MarkedSheet> pile(int pupils, const std::vector<PaperTest>& tests)
{
    // A fixed seed gives the same pile on every run; each circle is Filled with a chance of one in
    // three.
    std::mt19937 random(11);
    std::vector<PageReading> pages;
    for (int i = 0; i < pupils; ++i) {
        std::vector<std::array<CircleState, 4>> rows(10);
        for (auto& row : rows)
            for (CircleState& circle : row)
                circle = random() % 3 == 0 ? CircleState::Filled : CircleState::Empty;
        // Pupils alternate between variants 1 and 2, and each pupil has a single page 1 with ten
        // rows.
        PageReading page = sheetFixtures::page(QStringLiteral("0000ABCD"), i % 2 + 1, 1, rows);
        // A blank white straightened image at review resolution sits under the marks, so any
        // colour sampled on the rendered sheet comes from the marking alone.
        page.straightened =
            QImage(int(L::PageWidth * L::ReviewPxPerMm), int(L::PageHeight * L::ReviewPxPerMm),
                   QImage::Format_Grayscale8);
        page.straightened.fill(Qt::white);
        // Each page gets distinct scan bytes, the pupil's index as text.
        page.scan = QByteArray::number(i);
        pages.push_back(page);
    }
    std::vector<MarkedSheet> sheets;
    int i = 0;
    // Pupil names are numbered from 1 in the order markPages returns the pages.
    for (const MarkedPage& page : markPages(pages, tests, nastroika{}))
        sheets.push_back({QStringLiteral("Ученик %1").arg(++i), page});
    return sheets;
}

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    // An unreadable file gives empty bytes, which render to no pages and make the page-count
    // checks fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMarkedSheets : public QObject
{
    Q_OBJECT

    std::vector<PaperTest> tests_{sheetFixtures::paperTest(QStringLiteral("0000ABCD"), Codes)};

private Q_SLOTS:
    // Marks 30 random pupils, renders the PDF, and checks each circle's colour against its filled
    // state and the key, then checks the summary page.
    void classPile_aPagePerPupilMarkedAgainstTheKey_andASummary()
    {
        const std::vector<MarkedSheet> sheets = pile(30, tests_);
        QCOMPARE(sheets.size(), size_t(30));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("marked.pdf"));
        writeMarkedSheetsPdf(file, sheets, tests_);
        const std::vector<QImage> rendered = renderPdfPages(fileBytes(file), Dpi);
        // There is one page per pupil plus one summary page at the end.
        QCOMPARE(rendered.size(), size_t(31));

        for (size_t p = 0; p < sheets.size(); ++p) {
            const MarkedPage& page = sheets[p].page;
            QVERIFY(page.refusal.isEmpty());
            const auto& variant = tests_[0].variants[size_t(page.reading.code.variant - 1)];
            for (size_t slot = 0; slot < page.reading.rows.size(); ++slot) {
                const auto right = rightCircles(variant[slot].rightCode);
                for (int a = 1; a <= 4; ++a) {
                    const QPointF centre = L::circleCentre(int(slot), a);
                    const bool filled =
                        page.reading.rows[slot][size_t(a - 1)] == CircleState::Filled;
                    const bool key = right[size_t(a - 1)];
                    const Seen middle = seen(colourAt(rendered[p], centre));
                    // The ring is sampled 1 mm outside the circle's radius, to its right.
                    const Seen ring =
                        seen(colourAt(rendered[p], centre + QPointF(L::CircleRadius + 1.0, 0)));
                    const QString where = QStringLiteral("page %1, task %2, circle %3")
                                              .arg(p + 1)
                                              .arg(slot + 1)
                                              .arg(a);
                    // A filled circle is green when it is in the key and red otherwise; an
                    // unfilled circle stays white inside.
                    if (filled)
                        QVERIFY2(middle == (key ? Seen::Green : Seen::Red), qPrintable(where));
                    else
                        QVERIFY2(middle == Seen::White, qPrintable(where));
                    // The key the pupil missed is ringed; nothing rings any other circle.
                    if (!filled)
                        QVERIFY2(ring == (key ? Seen::Green : Seen::White), qPrintable(where));
                }
            }
        }
        // The summary is a page of text, no sheet: no mark's colour on it.
        const QImage& summary = rendered.back();
        bool coloured = false;
        // Sampling every third pixel in each direction is enough to catch any coloured mark on the
        // page.
        for (int y = 0; y < summary.height(); y += 3)
            for (int x = 0; x < summary.width(); x += 3)
                coloured = coloured || seen(summary.pixelColor(x, y)) == Seen::Green ||
                           seen(summary.pixelColor(x, y)) == Seen::Red;
        QVERIFY(!coloured);
    }

    // Each row lists names in order and the file names expected for them. Separators, control
    // characters and invisible marks become underscores. A name that repeats another, ignoring
    // case, gets " (2)", " (3)" and so on. Empty or dot-only names become "Без имени". Device
    // names get a trailing underscore.
    void pupilFileName_safeAndUnique_data()
    {
        QTest::addColumn<QStringList>("pupils");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain") << QStringList{"Иванова Анна"} << QStringList{"Иванова Анна.pdf"};
        QTest::newRow("separators") << QStringList{"../../etc/passwd", "a\\b:c"}
                                    << QStringList{"_.._etc_passwd.pdf", "a_b_c.pdf"};
        QTest::newRow("control characters")
            << QStringList{QStringLiteral("Пётр\x1b[2J"), QStringLiteral("Анна\u200e")}
            << QStringList{"Пётр_[2J.pdf", "Анна_.pdf"};
        QTest::newRow("same name in another case")
            << QStringList{"Петров Пётр", "ПЕТРОВ ПЁТР", "петров пётр"}
            << QStringList{"Петров Пётр.pdf", "ПЕТРОВ ПЁТР (2).pdf", "петров пётр (3).pdf"};
        QTest::newRow("nobody and dots")
            << QStringList{"", " . ", "..."}
            << QStringList{"Без имени.pdf", "Без имени (2).pdf", "Без имени (3).pdf"};
        QTest::newRow("device names")
            << QStringList{"con", "LPT1"} << QStringList{"con_.pdf", "LPT1_.pdf"};
    }

    void pupilFileName_safeAndUnique()
    {
        QFETCH(QStringList, pupils);
        QFETCH(QStringList, files);
        // One taken set serves the whole row, so later names are numbered against the earlier
        // ones.
        QSet<QString> taken;
        QStringList made;
        for (const QString& pupil : pupils)
            made.append(pupilFileName(pupil, taken));
        QCOMPARE(made, files);
    }

    void folder_aFilePerPupil_pagesOfOnePupilTogether()
    {
        // The two names differ only in case and collapse into one file, while the two empty names
        // each get their own file, so there are three files in all.
        std::vector<MarkedSheet> sheets = pile(4, tests_);
        sheets[0].pupil = QStringLiteral("Сидоров/Иван");
        sheets[1].pupil = QStringLiteral("сидоров/иван");
        sheets[2].pupil.clear();
        sheets[3].pupil.clear();
        QTemporaryDir dir;
        const QStringList files = writeMarkedSheetsFolder(dir.path(), sheets, tests_);
        // In name order, "Без имени (2).pdf" comes first, because a space sorts before a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Без имени (2).pdf", "Без имени.pdf", "Сидоров_Иван.pdf"}));
        QCOMPARE(files.size(), 3);
        // Rendering at 10 dpi is enough to count pages; the file for the shared name holds both of
        // its pupils' pages.
        QCOMPARE(renderPdfPages(fileBytes(dir.filePath("Сидоров_Иван.pdf")), 10).size(), size_t(2));
        QCOMPARE(renderPdfPages(fileBytes(dir.filePath("Без имени.pdf")), 10).size(), size_t(1));
    }
};

QTEST_MAIN(TestMarkedSheets)
#include "tst_marked_sheets.moc"
