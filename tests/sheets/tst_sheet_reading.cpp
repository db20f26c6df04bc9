/*
 * Tests reading answer sheets from pictures and files. The blank sheets are rendered once. Each
 * test fills circles with synthetic pupil strokes through the scans helpers, spoils the picture
 * (turned, rescaled, blurred, noisy, compressed, in perspective, bowed, or with its QR code
 * damaged) and compares what readSheetPicture, readSheetFile or readSheetPaths report against the
 * known fill. The rule checked throughout is that a circle may come back Unsure but never with the
 * wrong state, and that a picture which is not a sheet is refused with a reason. Other tests cover
 * marking and repeat detection, picture header sizes and hostile files. The Unsure tally only
 * works because Qt Test runs the slots in declaration order, so degradedScan_noCircleWrong runs
 * before degradedScans_rarelyUnsure.
 */
#include "scan_maker.h"

#include "common/picture_header.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_marking.h"
#include "sheets/sheet_pdf.h"
#include "sheets/sheet_reader.h"
#include "sheets/sheet_review.h"
#include "sheets/sheets_commands.h"
#include "support/planted_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>

using scans::Stroke;

namespace
{

using Spoil = std::function<cv::Mat(const cv::Mat&, std::mt19937&)>;
// Harm done to the QR code, drawn over its place on the page in pixels.
using Damage = std::function<void(QPainter&, const QRectF&)>;

// The four stroke kinds that random fills mix on one page, so that a single test meets every way a
// pupil marks a circle.
const std::vector<Stroke> PupilStrokes = {Stroke::Full, Stroke::Partial, Stroke::Tick,
                                          Stroke::Cross};

// Renders a row of four circle states as text, so that a failing comparison prints something
// readable. Filled becomes '#', Empty becomes '.' and any other state, such as Unsure, becomes
// '?'. For example {Filled, Empty, Unsure, Empty} gives "#.?.".
QString statesText(const std::array<CircleState, 4>& row)
{
    QString text;
    for (const CircleState s : row)
        text += s == CircleState::Filled ? u'#' : s == CircleState::Empty ? u'.' : u'?';
    return text;
}

} // namespace

// Shares the rendered pages and the Unsure tallies across its slots. Each slot copies a page
// before drawing on it, so no test sees another test's marks.
class TestSheetReading : public QObject
{
    Q_OBJECT

private:
    // The resolution at which sheets are rendered and marks are drawn. Millimetre positions in the
    // layout become pixels by multiplying by Dpi / 25.4.
    static constexpr double Dpi = 200.0;
    static constexpr int Tasks = 30;
    // initTestCase expects this test to render to exactly two pages. The other slots treat
    // pages_[0] as variant 1 and pages_[1] as variant 2.
    PaperTest test_ = scans::samplePaperTest(2, Tasks, 7);
    std::vector<QImage> pages_;
    // The circle count and Unsure count are summed over every row of degradedScan_noCircleWrong
    // and checked afterwards by degradedScans_rarelyUnsure.
    qint64 degradedCircles_ = 0;
    qint64 degradedUnsure_ = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before any test slot. QImage is implicitly shared, so a slot that copies an
        // entry and paints on it detaches its own pixels and leaves pages_ blank.
        pages_ = scans::renderSheets(test_, Dpi);
        QCOMPARE(pages_.size(), size_t(2));
    }

    void cleanScan_everyCircleRight_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("stroke");
        QTest::newRow("variant 1, filled") << 1 << int(Stroke::Full);
        QTest::newRow("variant 2, half filled") << 2 << int(Stroke::Partial);
        QTest::newRow("ticks") << 1 << int(Stroke::Tick);
        QTest::newRow("crosses") << 2 << int(Stroke::Cross);
    }
    void cleanScan_everyCircleRight()
    {
        QFETCH(int, variant);
        QFETCH(int, stroke);
        // The seed is built from both columns, so each row draws a different but fixed pattern of
        // marks.
        std::mt19937 random(unsigned(variant * 10 + stroke));
        // This copy is what fillAtRandom draws on, so pages_ stays blank.
        QImage page = pages_[size_t(variant - 1)];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, {Stroke(stroke)}, random);
        const PageReading reading = readSheetPicture(page);
        // The refusal text is printed when the read fails, which shows why the reader gave up.
        QVERIFY2(reading.read(), qPrintable(reading.refusal));
        QCOMPARE(reading.code.testId, test_.id);
        QCOMPARE(reading.code.variant, variant);
        // Each variant fills one page, so the code must always report page 1.
        QCOMPARE(reading.code.page, 1);
        QCOMPARE(reading.rows.size(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t)
            QCOMPARE(statesText(reading.rows[t]), statesText(expected[t]));
    }

    // The review shows the straightened page and draws the reading over it: on a page read
    // upside down or askew, the layout's circles land on the pupil's marks.
    void straightenedPage_circlesWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::newRow("upright") << 0.0;
        QTest::newRow("askew") << 7.0;
        QTest::newRow("upside down") << 180.0;
    }
    void straightenedPage_circlesWhereTheLayoutPutsThem()
    {
        QFETCH(double, degrees);
        std::mt19937 random(3);
        QImage page = pages_[0];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, {Stroke::Full}, random);
        const PageReading reading =
            readSheetPicture(scans::toImage(scans::rotated(scans::toMat(page), degrees)));
        QVERIFY2(reading.read(), qPrintable(reading.refusal));
        const QImage& straight = reading.straightened;
        // The straightened page has the layout's size in millimetres times ReviewPxPerMm. That is
        // what lets layout coordinates be used directly as pixel positions below.
        QCOMPARE(straight.size(), QSize(int(SheetLayout::PageWidth * SheetLayout::ReviewPxPerMm),
                                        int(SheetLayout::PageHeight * SheetLayout::ReviewPxPerMm)));
        for (int slot = 0; slot < Tasks; ++slot) {
            for (int answer = 1; answer <= 4; ++answer) {
                const QPoint at =
                    (SheetLayout::circleCentre(slot, answer) * SheetLayout::ReviewPxPerMm)
                        .toPoint();
                // A pixel darker than mid grey at a circle's centre counts as marked. Only Full
                // strokes were drawn, so every filled circle is dark at its centre.
                const bool dark = qGray(straight.pixel(at)) < 128;
                QVERIFY2(
                    dark == (expected[size_t(slot)][size_t(answer - 1)] == CircleState::Filled),
                    qPrintable(QStringLiteral("task %1, circle %2").arg(slot + 1).arg(answer)));
            }
        }
    }

    void degradedScan_noCircleWrong_data()
    {
        QTest::addColumn<Spoil>("spoil");
        // Captures the angle by value, so each row keeps its own angle after the data function
        // returns.
        const auto turn = [](double degrees) {
            return Spoil(
                [=](const cv::Mat& m, std::mt19937&) { return scans::rotated(m, degrees); });
        };
        QTest::newRow("turned 10 degrees") << turn(10);
        QTest::newRow("turned -10 degrees") << turn(-10);
        QTest::newRow("upside down") << turn(180);
        // 93 degrees is a quarter turn plus 3 degrees of skew, so the reader must both find the
        // orientation and straighten the page.
        QTest::newRow("turned 90 degrees, slightly skewed") << turn(93);
        QTest::newRow("150 dpi") << Spoil(
            [](const cv::Mat& m, std::mt19937&) { return scans::scaled(m, 0.75); });
        QTest::newRow("600 dpi") << Spoil(
            [](const cv::Mat& m, std::mt19937&) { return scans::scaled(m, 3.0); });
        QTest::newRow("blurred") << Spoil(
            [](const cv::Mat& m, std::mt19937&) { return scans::blurred(m, 1.6); });
        QTest::newRow("noise") << Spoil(
            [](const cv::Mat& m, std::mt19937& r) { return scans::noisy(m, 18, r); });
        QTest::newRow("jpeg quality 50")
            << Spoil([](const cv::Mat& m, std::mt19937&) { return scans::jpeg(m, 50); });
        // The helpers nest from the inside out: turned -4 degrees, then uneven light, perspective,
        // blur, noise and finally JPEG at quality 60.
        QTest::newRow("photo: uneven light, perspective, blur, jpeg") << Spoil([](const cv::Mat& m,
                                                                                  std::mt19937& r) {
            return scans::jpeg(
                scans::noisy(
                    scans::blurred(
                        scans::perspective(scans::unevenLight(scans::rotated(m, -4)), 0.05), 1.0),
                    8, r),
                60);
        });
        QTest::newRow("photo at a slant: perspective, turned 8 degrees")
            << Spoil([](const cv::Mat& m, std::mt19937&) {
                   return scans::perspective(scans::rotated(m, 8), 0.14);
               });
        QTest::newRow("photo: the edge of a shadow across the circles")
            << Spoil([](const cv::Mat& m, std::mt19937& r) {
                   return scans::jpeg(scans::noisy(scans::shadow(m), 6, r), 70);
               });
        QTest::newRow("copier: skewed, grey, noisy, 150 dpi")
            << Spoil([](const cv::Mat& m, std::mt19937& r) {
                   cv::Mat grey;
                   // Scales each pixel by 0.8 and adds 20, so black becomes 20 and white becomes
                   // 224. This mimics grey paper and washed-out ink.
                   m.convertTo(grey, CV_8U, 0.8, 20);
                   return scans::noisy(scans::scaled(scans::rotated(grey, 2.5), 0.75), 10, r);
               });
    }
    void degradedScan_noCircleWrong()
    {
        QFETCH(Spoil, spoil);
        // The seed comes from the row's tag, so every row fills its own pattern of marks. The same
        // generator is then passed to the spoil for its noise.
        std::mt19937 random(unsigned(qHash(QByteArray(QTest::currentDataTag()))));
        QImage page = pages_[0];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, PupilStrokes, random);
        const cv::Mat spoilt = spoil(scans::toMat(page), random);
        const PageReading reading = readSheetPicture(scans::toImage(spoilt));
        QVERIFY2(reading.read(), qPrintable(reading.refusal));
        QCOMPARE(reading.rows.size(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t) {
            for (size_t a = 0; a < 4; ++a) {
                const CircleState got = reading.rows[t][a];
                // Every circle is tallied, whether or not it is sure, to form the denominator of
                // the ratio checked in degradedScans_rarelyUnsure.
                ++degradedCircles_;
                // Unsure leaves the circle to the teacher, so it is tallied here but is not a
                // failure.
                if (got == CircleState::Unsure) {
                    ++degradedUnsure_;
                    continue;
                }
                QVERIFY2(
                    got == expected[t][a],
                    qPrintable(QStringLiteral("task %1: read %2, filled %3")
                                   .arg(t + 1)
                                   .arg(statesText(reading.rows[t]), statesText(expected[t]))));
            }
        }
    }

    void degradedScans_rarelyUnsure()
    {
        // Fails if no degraded rows ran first, because the ratio below would then pass trivially.
        QVERIFY(degradedCircles_ > 0);
        // Fewer than one circle in 200 may be Unsure. The 13 degraded rows read 13 × 30 × 4 = 1560
        // circles, so at most 7 Unsure pass: 7 × 200 = 1400 < 1560, but 8 × 200 = 1600 does not.
        QVERIFY2(degradedUnsure_ * 200 < degradedCircles_,
                 qPrintable(
                     QStringLiteral("%1 unsure of %2").arg(degradedUnsure_).arg(degradedCircles_)));
    }

    // Marks a pupil meant to take back, or never meant, are left to the teacher.
    void doubtfulMarks_unsureNeverFilled_data()
    {
        QTest::addColumn<int>("stroke");
        QTest::addColumn<bool>("mayBeEmpty");
        QTest::newRow("filled, then crossed out") << int(Stroke::FilledThenCrossedOut) << false;
        QTest::newRow("stray pencil line") << int(Stroke::StrayLine) << true;
    }
    void doubtfulMarks_unsureNeverFilled()
    {
        QFETCH(int, stroke);
        QFETCH(bool, mayBeEmpty);
        std::mt19937 random(3);
        QImage page = pages_[0];
        std::vector<scans::Mark> marks;
        // Marks every third task, slots 0, 3, …, 27, which is ten marks. The answer cycles through
        // 1 + slot % 4, so slot 0 takes circle 1, slot 3 circle 4, slot 6 circle 3 and slot 9
        // circle 2.
        for (int slot = 0; slot < Tasks; slot += 3)
            marks.push_back({slot, 1 + slot % 4, Stroke(stroke)});
        scans::fill(page, Dpi, marks, random);
        const PageReading reading =
            readSheetPicture(scans::toImage(scans::jpeg(scans::toMat(page), 70)));
        QVERIFY2(reading.read(), qPrintable(reading.refusal));
        for (const auto& mark : marks) {
            const CircleState got = reading.rows[size_t(mark.slot)][size_t(mark.answer - 1)];
            // A crossed-out fill must come back Unsure. A stray line may also be read as Empty,
            // but neither may ever read as Filled.
            QVERIFY2(got == CircleState::Unsure || (mayBeEmpty && got == CircleState::Empty),
                     qPrintable(QStringLiteral("task %1").arg(mark.slot + 1)));
        }
    }

    // A sheet bowed in the middle on the copier's glass: its corners are where they should
    // be but its circles are not. Refused or read right, never read amiss.
    void bowedSheet_neverReadAmiss_data()
    {
        QTest::addColumn<double>("bowMm");
        QTest::newRow("1 mm") << 1.0;
        QTest::newRow("2.5 mm") << 2.5;
        QTest::newRow("5 mm") << 5.0;
    }
    void bowedSheet_neverReadAmiss()
    {
        QFETCH(double, bowMm);
        std::mt19937 random(9);
        QImage page = pages_[0];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, PupilStrokes, random);
        const cv::Mat flat = scans::toMat(page);
        cv::Mat mapX(flat.size(), CV_32F);
        cv::Mat mapY(flat.size(), CV_32F);
        // The bow in pixels: 2.5 mm at 200 dpi is 2.5 × 200 / 25.4 ≈ 19.7 px.
        const double shift = bowMm * Dpi / 25.4;
        for (int y = 0; y < flat.rows; ++y) {
            for (int x = 0; x < flat.cols; ++x) {
                // Each row is shifted sideways by shift × sin(π·y/rows). That is zero at the top
                // and bottom rows and largest mid-page, so the corners stay put while the middle
                // circles move.
                mapX.at<float>(y, x) = float(x + shift * std::sin(M_PI * y / flat.rows));
                mapY.at<float>(y, x) = float(y);
            }
        }
        cv::Mat bowed;
        // Pixels pulled in from outside the page are filled with white, as the copier's lid would
        // give.
        cv::remap(flat, bowed, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
        const PageReading reading = readSheetPicture(scans::toImage(bowed));
        // Refusing the bowed sheet is an accepted outcome. Only a wrong reading fails the test.
        if (!reading.read())
            return;
        for (size_t t = 0; t < expected.size(); ++t)
            for (size_t a = 0; a < 4; ++a)
                QVERIFY2(reading.rows[t][a] == CircleState::Unsure ||
                             reading.rows[t][a] == expected[t][a],
                         qPrintable(QStringLiteral("task %1").arg(t + 1)));
    }

    void hugePhoto_readAsASheet()
    {
        // About 50 megapixels: the sheet photographed close up by a good camera.
        std::mt19937 random(5);
        QImage page = pages_[1];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, PupilStrokes, random);
        const cv::Mat huge = scans::scaled(scans::rotated(scans::toMat(page), 3), 3.4);
        // Checks that the scaled and turned picture really is above 45 million pixels, so the test
        // exercises a very large input.
        QVERIFY(qint64(huge.cols) * huge.rows > 45'000'000);
        const PageReading reading = readSheetPicture(scans::toImage(huge));
        QVERIFY2(reading.read(), qPrintable(reading.refusal));
        QCOMPARE(reading.code.variant, 2);
        for (size_t t = 0; t < expected.size(); ++t)
            QCOMPARE(statesText(reading.rows[t]), statesText(expected[t]));
    }

    void badPicture_refused_data()
    {
        QTest::addColumn<QImage>("picture");
        // A white greyscale picture of the same size as the 1654 × 2339 blank page used in
        // copierPdf_everyPageReadInOrder.
        QImage blank(1654, 2339, QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        QTest::newRow("blank page") << blank;

        QImage photo(3000, 2000, QImage::Format_RGB32);
        {
            std::mt19937 random(11);
            QPainter p(&photo);
            p.fillRect(photo.rect(), QColor(120, 160, 90));
            // 400 rectangles of random colour, position and size up to 200 px on a green ground:
            // busy detail that is not a sheet.
            for (int i = 0; i < 400; ++i) {
                p.setBrush(QColor(int(random() % 256), int(random() % 256), int(random() % 256)));
                p.drawRect(int(random() % 3000), int(random() % 2000), int(random() % 200),
                           int(random() % 200));
            }
        }
        QTest::newRow("photo of something else") << photo;

        // Each half keeps only two of the page's four corners.
        QTest::newRow("top half of a sheet")
            << pages_[0].copy(0, 0, pages_[0].width(), pages_[0].height() / 2);
        QTest::newRow("bottom half of a sheet")
            << pages_[0].copy(0, pages_[0].height() / 2, pages_[0].width(), pages_[0].height() / 2);
    }
    void badPicture_refused()
    {
        QFETCH(QImage, picture);
        const PageReading reading = readSheetPicture(picture);
        QVERIFY(!reading.read());
        QVERIFY(!reading.refusal.isEmpty());
        // A picture that is not a sheet at all must not be taken for a sheet with an unreadable
        // code. That is the case damagedCode_circlesStillRead expects instead.
        QVERIFY(!reading.codeUnread);
        // A refused picture carries no circle rows.
        QVERIFY(reading.rows.empty());
    }

    // A sheet whose QR code is torn, smudged or scribbled over is still found by its
    // corners and circles: its circles are read and the teacher types only the variant.
    void damagedCode_circlesStillRead_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<Spoil>("spoil");
        // Whites out the top-left 55% of the QR code's width and 60% of its height.
        const Damage tornOff = [](QPainter& p, const QRectF& qr) {
            p.fillRect(QRectF(qr.topLeft(), QSizeF(qr.width() * 0.55, qr.height() * 0.6)),
                       Qt::white);
        };
        const Damage gone = [](QPainter& p, const QRectF& qr) {
            // Whites out the whole code plus 10 px on every side.
            p.fillRect(qr.adjusted(-10, -10, 10, 10), Qt::white);
        };
        const Damage scribbled = [](QPainter& p, const QRectF& qr) {
            p.setPen(QPen(Qt::black, qr.width() / 12));
            // Six thick lines joining the left edge at k/5 of the height to the right edge at (5 -
            // k)/5, so they cross over the middle of the code.
            for (int k = 0; k < 6; ++k)
                p.drawLine(qr.topLeft() + QPointF(0, k * qr.height() / 5),
                           qr.topRight() + QPointF(0, (5 - k) * qr.height() / 5));
        };
        const Damage blot = [](QPainter& p, const QRectF& qr) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 30, 20));
            p.drawEllipse(qr.center(), qr.width() * 0.3, qr.height() * 0.25);
        };
        // Leaves the picture as drawn. The clone gives the reader its own copy.
        const Spoil asItIs = [](const cv::Mat& m, std::mt19937&) { return m.clone(); };
        QTest::newRow("torn off") << tornOff << asItIs;
        QTest::newRow("torn off, upside down, jpeg")
            << tornOff << Spoil([](const cv::Mat& m, std::mt19937&) {
                   return scans::jpeg(scans::rotated(m, 180), 50);
               });
        QTest::newRow("gone, turned 10 degrees")
            << gone << Spoil([](const cv::Mat& m, std::mt19937&) { return scans::rotated(m, 10); });
        QTest::newRow("gone, upside down, 150 dpi")
            << gone << Spoil([](const cv::Mat& m, std::mt19937&) {
                   // 181 degrees is upside down with 1 degree of skew.
                   return scans::scaled(scans::rotated(m, 181), 0.75);
               });
        QTest::newRow("torn off, photo at a slant")
            << tornOff << Spoil([](const cv::Mat& m, std::mt19937& r) {
                   return scans::jpeg(
                       scans::noisy(
                           scans::perspective(scans::unevenLight(scans::rotated(m, -6)), 0.10), 8,
                           r),
                       50);
               });
        QTest::newRow("scribbled over") << scribbled << asItIs;
        QTest::newRow("ink blot, photo") << blot << Spoil([](const cv::Mat& m, std::mt19937& r) {
            return scans::jpeg(
                scans::noisy(scans::perspective(scans::unevenLight(scans::rotated(m, -4)), 0.05), 8,
                             r),
                60);
        });
    }
    void damagedCode_circlesStillRead()
    {
        QFETCH(Damage, damage);
        QFETCH(Spoil, spoil);
        std::mt19937 random(unsigned(qHash(QByteArray(QTest::currentDataTag()))));
        QImage page = pages_[1];
        const auto expected = scans::fillAtRandom(page, Dpi, Tasks, PupilStrokes, random);
        {
            // Pixels per millimetre at Dpi. SheetLayout::QrCode is in millimetres, so both its
            // corner and its size are scaled into the page's pixels.
            const double mm = Dpi / 25.4;
            const QRectF qr = SheetLayout::QrCode;
            // The painter is scoped so it ends before the page is converted and read.
            QPainter p(&page);
            damage(p, QRectF(qr.topLeft() * mm, qr.size() * mm));
        }
        const PageReading reading =
            readSheetPicture(scans::toImage(spoil(scans::toMat(page), random)));
        // A sheet whose code is unreadable is not counted as read. It is reported through
        // codeUnread with the fixed CodeUnreadRefusal text, yet still carries its rows and
        // straightened picture.
        QVERIFY(!reading.read());
        QVERIFY2(reading.codeUnread, qPrintable(reading.refusal));
        QCOMPARE(reading.refusal, CodeUnreadRefusal);
        // Without the code, the task count is still expected to equal Tasks, while the test id
        // stays empty.
        QCOMPARE(reading.code.tasks, Tasks);
        QVERIFY(reading.code.testId.isEmpty());
        QVERIFY(!reading.straightened.isNull());
        QCOMPARE(reading.rows.size(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t)
            for (size_t a = 0; a < 4; ++a)
                QVERIFY2(
                    reading.rows[t][a] == CircleState::Unsure ||
                        reading.rows[t][a] == expected[t][a],
                    qPrintable(QStringLiteral("task %1: read %2, filled %3")
                                   .arg(t + 1)
                                   .arg(statesText(reading.rows[t]), statesText(expected[t]))));
    }

    // A copier's PDF of a class's scans, a page that is not a sheet among them: every page
    // is read in the file's order, no circle wrong, though pages are rendered while others
    // are read.
    void copierPdf_everyPageReadInOrder()
    {
        std::mt19937 random(17);
        std::vector<cv::Mat> scanned;
        std::vector<std::vector<std::array<CircleState, 4>>> expected;
        for (int i = 0; i < 7; ++i) {
            QImage page = pages_[size_t(i % 2)];
            // Pages alternate between the two variants and are turned by i - 3 degrees, from -3 to
            // +3.
            expected.push_back(scans::fillAtRandom(page, Dpi, Tasks, PupilStrokes, random));
            scanned.push_back(scans::rotated(scans::toMat(page), i - 3.0));
        }
        constexpr size_t NotASheet = 3;
        // A near-white page (value 245) of 2339 rows by 1654 columns is inserted fourth. It is not
        // a sheet.
        scanned.insert(scanned.begin() + NotASheet, cv::Mat(2339, 1654, CV_8UC1, cv::Scalar(245)));
        // Inserting an empty expectation at the same index keeps expected aligned with scanned.
        expected.insert(expected.begin() + NotASheet, std::vector<std::array<CircleState, 4>>());
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("pile.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(scans::pdfOfScans(scanned, Dpi));
        pdf.close();

        const std::vector<PageReading> readings = readSheetFile(pdf.fileName());
        QCOMPARE(readings.size(), scanned.size());
        for (size_t i = 0; i < readings.size(); ++i) {
            const PageReading& reading = readings[i];
            // Readings are numbered from 1 in the file's order, whatever order they finish in.
            QCOMPARE(reading.page, int(i) + 1);
            if (i == NotASheet) {
                QVERIFY(!reading.read() && !reading.codeUnread);
                continue;
            }
            QVERIFY2(reading.read(), qPrintable(reading.refusal));
            // Shifts back over the inserted page to get the sheet's original index. For example, i
            // = 5 becomes 4, and 4 % 2 + 1 = 1; i = 4 becomes 3, giving variant 2.
            QCOMPARE(reading.code.variant, int(i - (i > NotASheet)) % 2 + 1);
            QCOMPARE(reading.rows.size(), expected[i].size());
            for (size_t t = 0; t < expected[i].size(); ++t)
                for (size_t a = 0; a < 4; ++a)
                    QVERIFY2(reading.rows[t][a] == CircleState::Unsure ||
                                 reading.rows[t][a] == expected[i][t][a],
                             qPrintable(QStringLiteral("page %1, task %2: read %3, filled %4")
                                            .arg(i + 1)
                                            .arg(t + 1)
                                            .arg(statesText(reading.rows[t]),
                                                 statesText(expected[i][t]))));
        }
    }

    // Sheets by a class list: a sheet per pupil, the variants dealt round the list, the name
    // read back from the QR code of a scan that is askew and compressed, a long name too.
    void sheetsByList_namesReadFromTheCode()
    {
        PaperTest test = test_;
        test.className = QStringLiteral("7А");
        test.pupils = {QStringLiteral("Андреев Андрей"),
                       QStringLiteral("Константинопольская Александра-Виктория Ю."),
                       QStringLiteral("Ёлкин Ян")};
        const std::vector<QImage> pages = scans::renderSheets(test, Dpi);
        QCOMPARE(pages.size(), size_t(3));
        std::mt19937 random(5);
        // The review is built for this test alone. Each reading added below should make the next
        // pupil index resolve to the name decoded from its code.
        SheetReview review({test}, {});
        for (size_t i = 0; i < pages.size(); ++i) {
            // Each page is turned 1.5 - i degrees (1.5, 0.5, then -0.5) and saved as JPEG at
            // quality 60, so the names must survive both skew and compression.
            const cv::Mat scan =
                scans::jpeg(scans::rotated(scans::toMat(pages[i]), 1.5 - double(i)), 60);
            const PageReading reading = readSheetPicture(scans::toImage(scan));
            QVERIFY2(reading.read(), qPrintable(reading.refusal));
            QCOMPARE(reading.code.pupil, test.pupils[qsizetype(i)]);
            // Variants are dealt round the list: pupil i gets variant i % 2 + 1.
            QCOMPARE(reading.code.variant, int(i % 2) + 1);
            review.addReadings({reading});
            QCOMPARE(review.pupil(int(i)), test.pupils[qsizetype(i)]);
        }
    }

    // The best pupils' sheets look alike: four sheets of one variant, every answer right,
    // four names. Each is a sheet of its own; only the same scan read again is a repeat, and
    // a second scan of a sheet is marked and left to the teacher with a note.
    void sameAnswersDifferentNames_allMarked()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::vector<scans::Mark> right;
        // Builds the right answers from each task's rightCode. Every decimal digit names one
        // circle to fill, so a rightCode of 13 would fill circles 1 and 3.
        for (int t = 0; t < Tasks; ++t)
            for (const QChar c : QString::number(test_.variants[0][size_t(t)].rightCode))
                right.push_back({t, c.unicode() - u'0', Stroke::Full});
        // 25.4 mm to the inch turns layout millimetres into pixels at Dpi.
        const double pxPerMm = Dpi / 25.4;
        const QRectF nameBox(SheetLayout::NameBox.topLeft() * pxPerMm,
                             SheetLayout::NameBox.size() * pxPerMm);
        const QStringList names = {QStringLiteral("Иванов Пётр"), QStringLiteral("Ли Анна"),
                                   QStringLiteral("Сидорова Мария"),
                                   QStringLiteral("Кузнецов Александр")};
        std::mt19937 random(5);
        QImage first;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // copy() gives each sheet its own pixels, so the name and marks drawn on one sheet
            // stay off the others.
            QImage sheet = pages_[0].copy();
            scans::fill(sheet, Dpi, right, random);
            QPainter painter(&sheet);
            QFont font = painter.font();
            // Handwriting-sized text, 8 mm high, written 3 mm into the name box.
            font.setPixelSize(int(8 * pxPerMm));
            painter.setFont(font);
            painter.setPen(QPen(Qt::black, 2));
            painter.drawText(nameBox.adjusted(3 * pxPerMm, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter, names[i]);
            painter.end();
            QVERIFY(sheet.save(dir.filePath(QStringLiteral("a%1.png").arg(i + 1))));
            if (i == 0)
                first = sheet;
        }
        // The first sheet through the scanner a second time, and its file copied.
        std::mt19937 noise(9);
        // The same sheet scanned again: turned 0.4 degrees with light noise, so its pixels differ
        // from a1.png but its content matches.
        cv::imwrite(dir.filePath(QStringLiteral("b-again.png")).toStdString(),
                    scans::noisy(scans::rotated(scans::toMat(first), 0.4), 4, noise));
        // A byte-for-byte copy of a1.png, which is the exact-repeat case.
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("a1.png")),
                            dir.filePath(QStringLiteral("b-copy.png"))));

        // readSheetPaths is given this callback, which reads one path and appends all of that
        // file's readings to the list passed in.
        const auto reader = [](const QString* path, std::vector<PageReading>* pages) {
            for (auto& page : readSheetFile(*path))
                pages->push_back(page);
        };
        // The five strings are passed to markPages as they stand. With all 30 answers right, each
        // sheet is expected to get mark 5.
        const nastroika settings{QStringLiteral("30"), QStringLiteral("27-30"),
                                 QStringLiteral("20-26"), QStringLiteral("15-19"),
                                 QStringLiteral("0-14")};
        const std::vector<MarkedPage> marked =
            markPages(readSheetPaths({dir.path()}, reader), {test_}, settings);
        // The pointers point into marked, which outlives the map.
        QMap<QString, const MarkedPage*> byFile;
        for (const MarkedPage& page : marked)
            byFile[QFileInfo(page.reading.file).fileName()] = &page;
        // Six files are expected: a1 to a4, b-again and b-copy.
        QCOMPARE(byFile.size(), 6);
        for (qsizetype i = 1; i <= names.size(); ++i) {
            const MarkedPage& page = *byFile.value(QStringLiteral("a%1.png").arg(i));
            QVERIFY2(page.refusal.isEmpty(), qPrintable(page.refusal));
            QCOMPARE(page.mark, QStringLiteral("5"));
            // Same answers on different sheets must not be flagged as repeats.
            QVERIFY2(page.suspectedRepeat.isEmpty(), qPrintable(page.suspectedRepeat));
        }
        const MarkedPage& again = *byFile.value(QStringLiteral("b-again.png"));
        QCOMPARE(again.mark, QStringLiteral("5"));
        // The rescan is still marked, and the note names the file it seems to repeat.
        QVERIFY2(again.suspectedRepeat.contains(QStringLiteral("a1.png")),
                 qPrintable(again.suspectedRepeat));
        const MarkedPage& copy = *byFile.value(QStringLiteral("b-copy.png"));
        // The identical copy is flagged as a repeat and refused, with a refusal that starts with a
        // fixed phrase.
        QVERIFY(copy.repeat);
        QVERIFY2(copy.refusal.startsWith(QStringLiteral("тот же лист прочитан второй раз")),
                 qPrintable(copy.refusal));
    }

    void files_pdfPagesAndBadFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("scan.pdf"));
        // Writes the two blank sheets of test_ into one PDF, which should read as variant 1 then
        // variant 2.
        writeAnswerSheetsPdf(pdf, test_);
        const auto writeBytes = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        QFile whole(pdf);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // The first third of a valid PDF is a truncated file.
        writeBytes(QStringLiteral("broken.pdf"), bytes.left(bytes.size() / 3));
        writeBytes(QStringLiteral("empty.pdf"), {});
        writeBytes(QStringLiteral("notes.txt"), "Контрольная в четверг\n");
        cv::imwrite(dir.filePath(QStringLiteral("sheet.png")).toStdString(),
                    scans::toMat(pages_[1]));
        cv::imwrite(dir.filePath(QStringLiteral("sheet.bmp")).toStdString(),
                    scans::toMat(pages_[0]));
        // Saved upside down, so the TIFF reading must also turn the page.
        cv::imwrite(dir.filePath(QStringLiteral("sheet.tiff")).toStdString(),
                    scans::rotated(scans::toMat(pages_[1]), 180));
        // Starts with a JPEG start marker but holds no picture.
        writeBytes(QStringLiteral("fake.jpg"), "\xFF\xD8\xFF\xE0 not really a jpeg");

        const auto reader = [](const QString* path, std::vector<PageReading>* pages) {
            for (auto& page : readSheetFile(*path))
                pages->push_back(page);
        };
        const std::vector<PageReading> pages = readSheetPaths({dir.path()}, reader);
        QMap<QString, QStringList> outcome;
        // Collects each file's page outcomes in reading order, so a PDF yields one entry per page.
        for (const PageReading& p : pages)
            outcome[QFileInfo(p.file).fileName()].append(
                p.read() ? QStringLiteral("variant %1").arg(p.code.variant)
                         : QStringLiteral("refused"));
        QCOMPARE(outcome.value(QStringLiteral("scan.pdf")),
                 QStringList({QStringLiteral("variant 1"), QStringLiteral("variant 2")}));
        QCOMPARE(outcome.value(QStringLiteral("sheet.png")),
                 QStringList{QStringLiteral("variant 2")});
        QCOMPARE(outcome.value(QStringLiteral("sheet.bmp")),
                 QStringList{QStringLiteral("variant 1")});
        QCOMPARE(outcome.value(QStringLiteral("sheet.tiff")),
                 QStringList{QStringLiteral("variant 2")});
        // Each bad file must give exactly one refused entry: neither skipped nor made into
        // several.
        for (const char* bad : {"broken.pdf", "empty.pdf", "notes.txt", "fake.jpg"})
            QCOMPARE(outcome.value(QString::fromLatin1(bad)),
                     QStringList{QStringLiteral("refused")});
    }

    // The size read from a header before decoding is the one the decoder then gives, in
    // every format scans come in.
    void pictureHeaders_giveTheDecodersSize_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char* extension : {".png", ".jpg", ".tiff", ".bmp"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }
    void pictureHeaders_giveTheDecodersSize()
    {
        QFETCH(QString, extension);
        // 123 rows by 321 columns, so the header must report a width of 321 and a height of 123.
        const cv::Mat picture(123, 321, CV_8UC3, cv::Scalar(10, 120, 230));
        std::vector<uchar> bytes;
        QVERIFY(cv::imencode(extension.toStdString(), picture, bytes));
        const auto size = pictureSizeFromHeader(
            QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // The header must give a size for every one of these formats.
        QVERIFY(size);
        // Decoded as greyscale because only the width and height are compared.
        const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
        QCOMPARE(size->width, quint64(decoded.cols));
        QCOMPARE(size->height, quint64(decoded.rows));
    }

    // A small file claiming a huge picture, a pipe and a link to /dev/zero, given by name or
    // in a folder: each refused at once, nothing waits and nothing is decoded.
    void plantedScans_refusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inFolder");
        // (existing) Empty marks the case where the file is not listed at all.
        QTest::addColumn<QString>("refusal"); // empty: the file is not even listed
        const QString notAFile = QStringLiteral("не файл, а папка, канал или устройство");
        for (const bool inFolder : {false, true}) {
            const char* where = inFolder ? "in a folder" : "given";
            // Each kind is tried both when the file is named directly and when it is found by
            // listing its folder.
            QTest::addRow("tiff of 30000 x 30000, %s", where)
                << QStringLiteral("tiff") << inFolder << QStringLiteral("картинка слишком велика");
            QTest::addRow("link to /dev/zero, %s", where)
                << planted::LinkToZero << inFolder << notAFile;
            // A folder lists no pipes.
            QTest::addRow("pipe, %s", where)
                << planted::Pipe << inFolder << (inFolder ? QString() : notAFile);
        }
    }
    void plantedScans_refusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, inFolder);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("scan.tif"));
        if (kind == u"tiff") {
            // Two entries of a first directory, little-endian shorts: 30000 x 30000, in
            // 38 bytes where the picture itself would take 900 megabytes.
            planted::write(file, QByteArray::fromHex("49492A00080000000200"
                                                     "000103000100000030750000"
                                                     "010103000100000030750000"
                                                     "00000000"));
        } else {
            // The other kinds are created by the planted helpers at the same path.
            planted::plant(kind, file);
        }
        const auto reader = [](const QString* path, std::vector<PageReading>* pages) {
            for (auto& page : readSheetFile(*path))
                pages->push_back(page);
        };
        std::vector<PageReading> pages;
        // The whole read has to return within the time planted::returnsInTime allows for this
        // file.
        QVERIFY(planted::returnsInTime(
            [&] { pages = readSheetPaths({inFolder ? dir.path() : file}, reader); }, file));
        // An empty refusal means the file is not even listed, so no readings at all are expected.
        if (refusal.isEmpty()) {
            QCOMPARE(pages.size(), size_t(0));
            return;
        }
        QCOMPARE(pages.size(), size_t(1));
        // Anything listed is refused as one page, with exactly the expected text.
        QCOMPARE(pages[0].refusal, refusal);
    }
};

// Generates main for the test class. The .moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestSheetReading)
#include "tst_sheet_reading.moc"
