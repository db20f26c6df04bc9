// The teacher's phone in a real browser: Debian's chromium in a phone-sized window, driven
// by chromedriver, sends photos to the review window's own server; each read photo becomes
// a row of the window, and the page shows what was read or why a photo was refused.
#include "classroom/http_client.h"
#include "classroom/web_driver.h"
#include "phone_photos.h"
#include "sheets/paper_test_file.h"
#include "sheets/review_window.h"
#include "sheets/sheet_reader.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

using namespace webDriver;

namespace
{

void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // A failed open records a test failure and returns from this helper.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the phone's page lists, a line per photo, and whether it is still waiting for any.
QStringList rowsShown(Browser& phone)
{
    // Each list item becomes its class name, a bar and its text, such as "read|…" or "refused|…".
    QStringList rows;
    for (const QJsonValue row :
         phone
             .evaluate(
                 QStringLiteral("return Array.prototype.map.call("
                                "document.querySelectorAll('#rows li'),"
                                "function (li) { return li.className + '|' + li.textContent; });"))
             .toArray())
        rows.append(row.toString());
    return rows;
}

bool allAnswered(Browser& phone, int count)
{
    const QStringList rows = rowsShown(phone);
    // Ready once the list has exactly `count` items and none still ends with the waiting text.
    return rows.size() == count && std::none_of(rows.begin(), rows.end(), [](const QString& row) {
               return row.endsWith(QStringLiteral("читаю…"));
           });
}

} // namespace

class TestPhoneBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phone_sendsPhotos_rowsAppearWithTheirMarks_andRefusalsAreShown()
    {
        // Chromium and Chromedriver are paths from webDriver; without both binaries the test is
        // skipped rather than failed.
        if (!QFileInfo::exists(Chromium) || !QFileInfo::exists(Chromedriver))
            QSKIP("chromium and chromium-driver are not installed (scripts/setup.sh)");
        AppFixture fx;
        fx.installFreshData();
        // Two variants of ten tasks from seed 3; both tests use the same test so that the photos
        // match the bank.
        const PaperTest test = scans::samplePaperTest(2, 10, 3);
        addPaperTest(test, fx.path(Files::PaperTests));
        fx.start();
        // The start-up's own boxes (an empty bank) are not the phone's.
        fx.boxes.clear();
        TFormBlanki* window = fx.program.FormBlanki();
        // Starting the phone server must raise no message box, and the first shown text is printed
        // if one appears.
        window->readFromPhone();
        QVERIFY2(fx.boxes.shown.isEmpty(), qPrintable(fx.boxes.shown.value(0).text));
        const QUrl given(window->phoneAddress());
        QVERIFY(given.port() > 0);
        // The eight-character fragment is the code the phone must present; the second test sends
        // it in the X-Zachet-Code header.
        QCOMPARE(given.fragment().size(), 8);
        // The server listens on every address; the browser here reaches it on loopback.
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/#%2").arg(given.port()).arg(given.fragment());

        const std::vector<QImage> pages = scans::renderSheets(test, phonePhotos::Dpi);
        QTemporaryDir files;
        const QString first = files.filePath(QStringLiteral("first.jpg"));
        const QString second = files.filePath(QStringLiteral("second.jpg"));
        const QString notes = files.filePath(QStringLiteral("notes.txt"));
        const QString huge = files.filePath(QStringLiteral("huge.jpg"));
        // The first photo is variant 1 with six right answers and the second is variant 2 with
        // nine, each with its own seed.
        writeBytes(first, phonePhotos::photo(pages, test, 1, 6, 1));
        writeBytes(second, phonePhotos::photo(pages, test, 2, 9, 2));
        writeBytes(notes, "Не снимок.");
        // The JPEG start marker followed by 15 MiB of zero bytes makes a file three bytes over 15
        // MiB.
        writeBytes(huge, QByteArray("\xff\xd8\xff", 3) + QByteArray(15 * 1024 * 1024, '\0'));

        const quint16 driverPort = freePort();
        QProcess chromedriver;
        chromedriver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        chromedriver.start(Chromedriver, {QStringLiteral("--port=%1").arg(driverPort)});
        QVERIFY(chromedriver.waitForStarted());
        WebDriver driver(driverPort);
        QVERIFY(waitFor([&] { return driver.ready(); }));
        // The profile directory outlives the block, and the Browser inside is destroyed before
        // chromedriver is stopped.
        QTemporaryDir profile;
        {
            // Emulates a 390 by 844 CSS-pixel phone screen at a pixel ratio of 3, with touch.
            const QJsonObject phoneSized{
                {"mobileEmulation", QJsonObject{{"deviceMetrics", QJsonObject{{"width", 390},
                                                                              {"height", 844},
                                                                              {"pixelRatio", 3.0},
                                                                              {"touch", true}}}}}};
            Browser phone(driver, profile.path(), phoneSized);
            QVERIFY2(phone.started(), qPrintable(driver.lastError()));
            phone.open(address);
            QVERIFY(waitFor([&] { return phone.visible(QStringLiteral("shoot")); }));
            QCOMPARE(phone.evaluate(QStringLiteral("return window.innerWidth;")).toInt(), 390);

            // Several photos at once, as the camera's page takes them.
            phone.type(QStringLiteral("#photos"),
                       QStringList{first, notes, huge, second}.join('\n'));
            // Reading real photos can be slow, so the wait allows up to 60 s; on failure, the rows
            // shown so far are printed.
            QVERIFY2(waitFor([&] { return allAnswered(phone, 4); }, 60000),
                     qPrintable(rowsShown(phone).join('\n')));
            const QStringList rows = rowsShown(phone);
            auto* table = window->findChild<QTableWidget*>(QStringLiteral("Table"));
            // Refused files add no rows, so only the two photos appear in the window.
            QCOMPARE(table->rowCount(), 2);
            const SheetReview& review = window->review();
            // Each tuple gives the window row, the phone's list index and the expected right
            // count. The phone lists files in sending order, so the second photo is at index 3,
            // after the two refused files.
            for (const auto& [row, shown, right] : {std::tuple{0, 0, 6}, std::tuple{1, 3, 9}}) {
                const QString mark = review.marked(row).mark;
                QVERIFY(!mark.isEmpty());
                // Column 5 of the table shows the same mark as the review.
                QCOMPARE(table->item(row, 5)->text(), mark);
                QCOMPARE(review.marked(row).right, right);
                QVERIFY2(rows[shown].startsWith(QStringLiteral("read|")), qPrintable(rows[shown]));
                QVERIFY2(rows[shown].contains(QStringLiteral("верно %1 из 10").arg(right)) &&
                             rows[shown].contains(QStringLiteral("оценка ") + mark),
                         qPrintable(rows[shown]));
            }
            QVERIFY2(rows[1].startsWith(QStringLiteral("refused|")) &&
                         rows[1].contains(QStringLiteral("Это не снимок")),
                     qPrintable(rows[1]));
            QVERIFY2(rows[2].startsWith(QStringLiteral("refused|")) &&
                         rows[2].contains(QStringLiteral("больше 15 МБ")),
                     qPrintable(rows[2]));

            // A wrong code is refused, and a burst of them locks the phone out for a minute.
            // Another '#' alone would not load the page again.
            phone.open(QStringLiteral("about:blank"));
            phone.open(QStringLiteral("http://127.0.0.1:%1/#00000000x").arg(given.port()));
            QVERIFY(waitFor([&] { return phone.visible(QStringLiteral("shoot")); }));
            // Six wrong-code sends of the same photo: the first is refused for its code, and the
            // sixth is refused because of the lock-out.
            phone.type(QStringLiteral("#photos"), QStringList(6, first).join('\n'));
            QVERIFY2(waitFor([&] { return allAnswered(phone, 6); }, 60000),
                     qPrintable(rowsShown(phone).join('\n')));
            const QStringList refused = rowsShown(phone);
            QVERIFY2(refused[0].contains(QStringLiteral("Неверный код проверки")),
                     qPrintable(refused[0]));
            QVERIFY2(refused[5].contains(QStringLiteral("Слишком много неверных кодов")),
                     qPrintable(refused[5]));
            QVERIFY(phone.visible(QStringLiteral("notice")));
            // No refused send adds a row to the window.
            QCOMPARE(table->rowCount(), 2);
        }
        // Chromedriver is stopped only after the browser block has closed its session.
        chromedriver.terminate();
        chromedriver.waitForFinished();

        // The window's end is the page's end.
        window->close();
        // An empty address shows that closing the window stopped the phone server.
        QVERIFY(window->phoneAddress().isEmpty());
    }

    // The same window without a browser: photos sent straight to its server, the sheets
    // written to the journal take their photos with them, and the marked sheets go out.
    void phonePhotos_leaveWithTheirSheets_andComeBackMarked()
    {
        AppFixture fx;
        fx.installFreshData();
        const PaperTest test = scans::samplePaperTest(2, 10, 3);
        addPaperTest(test, fx.path(Files::PaperTests));
        fx.start();
        fx.boxes.clear();
        TFormBlanki* window = fx.program.FormBlanki();
        window->readFromPhone();
        const QUrl given(window->phoneAddress());
        const std::vector<QImage> pages = scans::renderSheets(test, phonePhotos::Dpi);
        // Variant 1 is sent with all ten answers right and variant 2 with four; each POST must
        // return 200 within 30 s.
        for (const auto& [variant, right] : {std::pair{1, 10}, std::pair{2, 4}})
            QCOMPARE(exchange(quint16(given.port()),
                              rawRequest("POST", "/api/scan",
                                         phonePhotos::photo(pages, test, variant, right),
                                         "image/jpeg", "HTTP/1.1",
                                         "X-Zachet-Code: " + given.fragment().toLatin1() + "\r\n"),
                              30000)
                         .status,
                     200);
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("Table"));
        QCOMPARE(table->rowCount(), 2);
        // Each read photo is kept as a file, which the review reports per row.
        const QString named = window->review().reading(0).file;
        const QString unnamed = window->review().reading(1).file;
        QVERIFY(QFileInfo::exists(named) && QFileInfo::exists(unnamed));

        // Only row 0 gets a pupil's name, so only that sheet can go to the journal.
        typeInto(table->findChild<QLineEdit*>(QStringLiteral("Pupil0")),
                 QStringLiteral("Петров Пётр"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("WriteJournalBtn")),
                          Qt::LeftButton);
        QVERIFY2(fx.boxes.texts(QStringLiteral("information"))
                     .value(0)
                     .startsWith(QStringLiteral("Записано в журнал: 1.")),
                 qPrintable(fx.boxes.shown.value(0).text));
        // The named sheet's photo is removed once it is written to the journal, while the unnamed
        // one keeps its file.
        QVERIFY(!QFileInfo::exists(named));
        QVERIFY(QFileInfo::exists(unnamed));

        // The menu's first action writes one PDF for the class and its second writes a folder of
        // files per pupil.
        QMenu* marked = window->findChild<QPushButton*>(QStringLiteral("MarkedBtn"))->menu();
        QCOMPARE(marked->actions().size(), 2);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("class.pdf"));
        // The save dialog's answer is queued before the action fires, because the dialog is read
        // when the action runs.
        fx.fileDialogs.saveNames.append(pdf);
        marked->actions()[0]->trigger();
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Two pupil pages plus the summary make three pages, so the sheet already written to the
        // journal is still included.
        QCOMPARE(renderPdfPages(written.readAll(), 10).size(), size_t(3));
        fx.fileDialogs.folderNames.append(out.filePath(QString()));
        marked->actions()[1]->trigger();
        // The folder already holds class.pdf from the first action, plus one file per pupil named
        // as pupilFileName gives.
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("class.pdf"), QStringLiteral("Без имени.pdf"),
                              QStringLiteral("Петров Пётр.pdf")}));
        QVERIFY(fx.boxes.errors().isEmpty());
    }
};

QTEST_MAIN(TestPhoneBrowser)
#include "tst_phone_browser.moc"
