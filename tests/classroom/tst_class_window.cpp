/*
 * Drives a ClassWindow the way a teacher and a class would. Child widgets are found by object name
 * and then clicked or filled, the window's server is started on loopback, and pupils are played by
 * JSON posts to its API. The tests check the replies and what they do to the table, labels and
 * journal. FakeMessageBoxes stands in for message boxes: it answers confirmations from a list and
 * keeps the texts shown, and init installs fresh ones before every test. Posts reach the server
 * only after StartButton succeeds; after EndButton answers are refused while results are still
 * served, until the window closes.
 */
#include "class_fixture.h"
#include "classroom/class_window.h"
#include "classroom/qr_image.h"
#include "http_client.h"
#include "support/fakes.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include <ZXing/ReadBarcode.h>

class TestClassWindow : public QObject
{
    Q_OBJECT

    FakeMessageBoxes boxes;

    // Looks a child up by object name and type with findChild, so null comes back when no child
    // has that name or it is not a Control.
    template <typename Control = QWidget> static Control* control(QWidget& w, const char* name)
    {
        return w.findChild<Control*>(QString::fromLatin1(name));
    }

    // Listening on port 0 lets the system pick a free loopback port; the probe closes on return,
    // which releases the port for the window, and 0 comes back if listening failed.
    static quint16 freePort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }

    // What a phone's camera reads from the QR code shown.
    static QString qrText(const QPixmap& pixmap)
    {
        // Grayscale8 gives one byte per pixel, which ZXing reads as luminance; bytesPerLine is
        // passed as the row stride because QImage pads each row to a multiple of four bytes.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_Grayscale8);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::ImageView view(image.constBits(), image.width(), image.height(),
                                    ZXing::ImageFormat::Lum, int(image.bytesPerLine()));
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        // An empty string means no QR code was found or decoded.
        return result.isValid() ? QString::fromStdWString(result.text()) : QString();
    }

private Q_SLOTS:
    void init()
    {
        // Clears confirm answers and recorded texts left by the previous test before installing
        // the fakes again.
        boxes = {};
        setMessageBoxes(&boxes);
    }

    void qrImage_holdsAQuietZoneAndModules()
    {
        // The second argument acts as pixels per module here: with 4, the 33-module side checked
        // below becomes 132 pixels.
        const QImage image = qrImage(QStringLiteral("http://192.168.1.20:8080/"), 4);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // Version 2 (25 modules) holds this address at level M; four modules of quiet zone.
        QCOMPARE(image.width(), (25 + 8) * 4);
        // Pixel (2,2) lies in the 16-pixel margin (four modules of four pixels each), so it must
        // be white.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // The top left finder pattern starts right after the quiet zone.
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::black));
    }

    void window_startsShowsPupilsAndEnds()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassWindow window(clock);
        // The probe in this inner block only finds a free port, and it is destroyed before busy
        // binds that same port.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // A port taken by something else is named, and the next free one is taken on "Yes".
        QTcpServer busy;
        // busy holds the port, so starting there must fail and lead to the confirm box.
        QVERIFY(busy.listen(QHostAddress::LocalHost, port));
        control<QLineEdit>(window, "AddressEdit")->setText(QStringLiteral("127.0.0.1"));
        control<QSpinBox>(window, "PortSpin")->setValue(port);
        // One Yes for the one confirmation the start is expected to ask.
        boxes.confirmAnswers = {true};
        QTest::mouseClick(control<QPushButton>(window, "StartButton"), Qt::LeftButton);
        QCOMPARE(boxes.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(boxes.texts(QStringLiteral("confirm")).first().contains(QString::number(port)));
        QVERIFY(window.serving());
        // After the confirmation the spin box shows the port actually used, which is above the
        // busy one.
        const quint16 used = quint16(control<QSpinBox>(window, "PortSpin")->value());
        QVERIFY(used > port);

        QCOMPARE(control<QLabel>(window, "AddressLabel")->text(),
                 QStringLiteral("http://127.0.0.1:%1/").arg(used));
        QVERIFY(!control<QLabel>(window, "QrLabel")->pixmap().isNull());
        const QString codeText = control<QLabel>(window, "CodeLabel")->text();
        // The class code is the last six characters of the label, after the prefix checked below.
        const QString code = codeText.right(6);
        QVERIFY2(codeText.startsWith(QStringLiteral("Код занятия: ")), qPrintable(codeText));

        // Joins as a pupil with that code; the token in the reply identifies the pupil in every
        // later post.
        const HttpAnswer joined =
            post(used, "/api/join", {{"code", code}, {"name", QStringLiteral("Оконный")}});
        QCOMPARE(joined.status, 200);
        const QJsonObject token{{"token", joined.json().value("token")}};
        auto* table = control<QTableWidget>(window, "PupilsTable");
        // QTRY_COMPARE keeps turning the event loop until the table catches up, because the row
        // appears only after the server has handled the request.
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Оконный"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("не начал"));
        QJsonObject answer = token;
        answer.insert("number", 1);
        answer.insert("choice", QJsonArray{1});
        QCOMPARE(post(used, "/api/answer", answer).status, 200);
        // Answering question 1 moves the progress column to one of four.
        QTRY_COMPARE(table->item(0, 1)->text(), QStringLiteral("1 из 4"));

        QTest::mouseClick(control<QPushButton>(window, "EndButton"), Qt::LeftButton);
        // Ending marks the pupil without any event loop turn: column 3 holds the mark, and exactly
        // one journal entry is written.
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("2"));
        QCOMPARE(folder.journal().size(), size_t(1));
        // The pupil's page still shows the result after "Завершить", and takes no answer;
        // closing the window closes the pages.
        QVERIFY(window.serving());
        QCOMPARE(post(used, "/api/result", token).json().value("mark").toString(),
                 QStringLiteral("2"));
        QJsonObject late = token;
        late.insert("number", 1);
        late.insert("choice", QJsonArray{1});
        // 410: answers are refused after the end, while the server keeps serving results.
        QCOMPARE(post(used, "/api/answer", late).status, 410);
        // Shown and then closed, as a teacher would do it; closing stops the server.
        window.show();
        window.close();
        QVERIFY(!window.serving());
        // With the server stopped the post gets no HTTP answer, which shows as status 0.
        QCOMPARE(post(used, "/api/result", token).status, 0);
        // Closing adds no second journal entry.
        QCOMPARE(folder.journal().size(), size_t(1));
        QVERIFY(boxes.errors().isEmpty());
    }

    // A class of fourteen with long names at 1200 px: every row shows, no name is cut or
    // wrapped, the short columns take what they need; a pupil who finished is "готово"
    // and may be let to take the test again. The QR code takes a phone straight to the name.
    void window_listFitsTheClassAndAllowsARetake()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassWindow window(clock);
        // A fixed 1200 by 800 size, shown on screen, gives the table real section and viewport
        // sizes to measure.
        window.resize(1200, 800);
        window.show();
        const quint16 port = freePort();
        control<QLineEdit>(window, "AddressEdit")->setText(QStringLiteral("127.0.0.1"));
        control<QSpinBox>(window, "PortSpin")->setValue(port);
        QTest::mouseClick(control<QPushButton>(window, "StartButton"), Qt::LeftButton);
        QVERIFY(window.serving());
        const QString code = control<QLabel>(window, "CodeLabel")->text().right(6);
        QCOMPARE(qrText(control<QLabel>(window, "QrLabel")->pixmap()),
                 QStringLiteral("http://127.0.0.1:%1/#code=%2").arg(port).arg(code));

        QJsonObject first;
        // Fourteen pupils join with the same long name plus a number; only the first reply is
        // kept, for its token.
        for (int i = 1; i <= 14; ++i) {
            const HttpAnswer joined =
                post(port, "/api/join",
                     {{"code", code},
                      {"name",
                       QStringLiteral("Константинопольская-Преображенская Александра %1").arg(i)}});
            QCOMPARE(joined.status, 200);
            if (i == 1)
                first = joined.json();
        }
        // The first pupil finishes, all four right.
        QJsonObject token{{"token", first.value("token")}};
        // For each of the four questions the current state is fetched so that correctSlot can pick
        // the right choice from it; then the answer is posted and the pupil moves on with
        // /api/next.
        for (int k = 1; k <= 4; ++k) {
            const QJsonObject state = post(port, "/api/state", token).json();
            QJsonObject step = token;
            step.insert("number", k);
            step.insert("choice", QJsonArray{correctSlot(state)});
            QCOMPARE(post(port, "/api/answer", step).status, 200);
            QCOMPARE(post(port, "/api/next", step).status, 200);
        }
        auto* table = control<QTableWidget>(window, "PupilsTable");
        QTRY_COMPARE(table->rowCount(), 14);
        // The table follows the server through the event loop, hence the retry; four right answers
        // out of four show as mark 5.
        QTRY_COMPARE(table->item(0, 1)->text(), QStringLiteral("готово"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("5"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("не начал"));

        const QFontMetrics metrics(table->font());
        const QHeaderView* header = table->horizontalHeader();
        // The name column must exceed the width of the first name's text by more than 8 pixels, so
        // the name is neither cut nor wrapped.
        QVERIFY2(header->sectionSize(0) > metrics.horizontalAdvance(table->item(0, 0)->text()) + 8,
                 qPrintable(QString::number(header->sectionSize(0))));
        // Columns 1 to 3 hold short texts and must each stay under 200 pixels.
        for (int column = 1; column < 4; ++column)
            QVERIFY2(header->sectionSize(column) < 200,
                     qPrintable(QString::number(header->sectionSize(column))));
        // The sections together span exactly the viewport width: there is nothing to scroll
        // sideways and no empty strip.
        QCOMPARE(header->length(), table->viewport()->width());
        // The bottom edge of row 13, the fourteenth, must lie inside the viewport, so every row
        // shows without scrolling.
        const int last = table->rowViewportPosition(13) + table->rowHeight(13);
        QVERIFY2(last <= table->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(last).arg(table->viewport()->height())));

        // "Разрешить пересдачу" is there for a pupil who finished, not for one still at work.
        auto* retake = control<QPushButton>(window, "RetakeButton");
        // Row 1 has not started, so the retake button stays disabled.
        table->selectRow(1);
        QVERIFY(!retake->isEnabled());
        // Before any retake is allowed, joining again under the finished pupil's name is refused
        // with 409 and kind finished.
        const HttpAnswer refused =
            post(port, "/api/join", {{"code", code}, {"name", table->item(0, 0)->text()}});
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.json().value("kind").toString(), QStringLiteral("finished"));
        table->selectRow(0);
        QVERIFY(retake->isEnabled());
        QTest::mouseClick(retake, Qt::LeftButton);
        // The status column now tells the teacher that a retake is allowed.
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("пересдача разрешена"));
        const HttpAnswer again =
            post(port, "/api/join", {{"code", code}, {"name", table->item(0, 0)->text()}});
        QCOMPARE(again.status, 200);
        // The rejoin adds a row instead of reusing the finished one, so the count goes from 14 to
        // 15.
        QTRY_COMPARE(table->rowCount(), 15);
        QVERIFY(boxes.errors().isEmpty());
    }
};

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
