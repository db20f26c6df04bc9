#include "class_fixture.h"
#include "classroom/class_window.h"
#include "classroom/qr_image.h"
#include "http_client.h"
#include "support/fakes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

class TestClassWindow : public QObject
{
    Q_OBJECT

    FakeMessageBoxes boxes;

    template <typename Control = QWidget> static Control* control(QWidget& w, const char* name)
    {
        return w.findChild<Control*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init()
    {
        boxes = {};
        setMessageBoxes(&boxes);
    }

    void qrImage_holdsAQuietZoneAndModules()
    {
        const QImage image = qrImage(QStringLiteral("http://192.168.1.20:8080/"), 4);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // Version 2 (25 modules) holds this address at level M; four modules of quiet zone.
        QCOMPARE(image.width(), (25 + 8) * 4);
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // The top left finder pattern starts right after the quiet zone.
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::black));
    }

    void window_startsShowsPupilsAndEnds()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassWindow window(clock);
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // A port taken by something else is named, and the next free one is taken on "Yes".
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::LocalHost, port));
        control<QLineEdit>(window, "AddressEdit")->setText(QStringLiteral("127.0.0.1"));
        control<QSpinBox>(window, "PortSpin")->setValue(port);
        boxes.confirmAnswers = {true};
        QTest::mouseClick(control<QPushButton>(window, "StartButton"), Qt::LeftButton);
        QCOMPARE(boxes.texts(QStringLiteral("confirm")).size(), 1);
        QVERIFY(boxes.texts(QStringLiteral("confirm")).first().contains(QString::number(port)));
        QVERIFY(window.serving());
        const quint16 used = quint16(control<QSpinBox>(window, "PortSpin")->value());
        QVERIFY(used > port);

        QCOMPARE(control<QLabel>(window, "AddressLabel")->text(),
                 QStringLiteral("http://127.0.0.1:%1/").arg(used));
        QVERIFY(!control<QLabel>(window, "QrLabel")->pixmap().isNull());
        const QString codeText = control<QLabel>(window, "CodeLabel")->text();
        const QString code = codeText.right(6);
        QVERIFY2(codeText.startsWith(QStringLiteral("Код занятия: ")), qPrintable(codeText));

        const HttpAnswer joined =
            post(used, "/api/join", {{"code", code}, {"name", QStringLiteral("Оконный")}});
        QCOMPARE(joined.status, 200);
        const QJsonObject token{{"token", joined.json().value("token")}};
        auto* table = control<QTableWidget>(window, "PupilsTable");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Оконный"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1 из 4"));

        QTest::mouseClick(control<QPushButton>(window, "EndButton"), Qt::LeftButton);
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
        QCOMPARE(post(used, "/api/answer", late).status, 410);
        window.show();
        window.close();
        QVERIFY(!window.serving());
        QCOMPARE(post(used, "/api/result", token).status, 0);
        QCOMPARE(folder.journal().size(), size_t(1));
        QVERIFY(boxes.errors().isEmpty());
    }
};

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
