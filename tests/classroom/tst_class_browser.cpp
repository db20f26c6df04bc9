// Two pupils take a class in a real browser: Debian's chromium driven by chromedriver over
// W3C WebDriver on loopback, against the class server in this process.
#include "class_fixture.h"
#include "classroom/class_http_server.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Fixed locations of the browser and its driver. The test skips itself when either file is absent
// and does not search PATH.
const QString Chromium = QStringLiteral("/usr/bin/chromium");
const QString Chromedriver = QStringLiteral("/usr/bin/chromedriver");
// The key under which a W3C WebDriver "find element" answer carries the element reference.
// element() reads the reference from this member of the returned value.
constexpr char ElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

// Gets an unused loopback port by listening on port 0 and reading the number the system assigned.
// The probe stops listening when it goes out of scope, so chromedriver can then bind that number.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A WebDriver client: every call turns the event loop, so that the class server in this
// thread answers the browser meanwhile.
class WebDriver
{
public:
    // Every path given to call() is appended to this base, for example "/session" or "/status".
    explicit WebDriver(quint16 port) : base_(QStringLiteral("http://127.0.0.1:%1").arg(port)) {}

    // Sends one WebDriver command and returns the "value" member of the JSON answer, where
    // WebDriver puts both results and error details. GET carries no body and other methods carry
    // the JSON body. On a transport or HTTP error the value is still returned, and lastError()
    // holds the error text followed by the whole answer.
    QJsonValue call(const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // After 60 s a hung driver ends the transfer with an error, instead of leaving the local
        // loop waiting forever.
        request.setTransferTimeout(60000);
        QNetworkReply* reply = network_.sendCustomRequest(
            request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
        // A local event loop instead of a blocking read, so the class server's sockets in this
        // thread keep being served while the browser is waiting on it.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // Cleared on every successful call, so it always describes the most recent command only.
        lastError_ = reply->error() == QNetworkReply::NoError
                         ? QString()
                         : reply->errorString() + QString::fromUtf8(QJsonDocument(answer).toJson());
        // The body and error have already been copied out, so the reply is freed at a later
        // event-loop turn.
        reply->deleteLater();
        return answer.value(QStringLiteral("value"));
    }

    // True once chromedriver reports ready. While the process is still starting, the refused
    // connection yields an empty answer and so false, which lets waitFor poll this.
    bool ready()
    {
        return call("GET", QStringLiteral("/status")).toObject().value("ready").toBool();
    }

    const QString& lastError() const { return lastError_; }

private:
    QNetworkAccessManager network_;
    QString base_;
    QString lastError_;
};

// One browser window of one pupil.
class Pupil
{
public:
    // Opens a new WebDriver session for headless chromium, with its own user-data directory so the
    // two pupils keep separate browser storage. If the request fails, session_ stays empty,
    // started() is false and the driver's lastError() says why.
    Pupil(WebDriver& driver, const QString& profile) : driver_(driver)
    {
        const QJsonObject options{
            {"binary", Chromium},
            {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu",
                                "--disable-dev-shm-usage", "--user-data-dir=" + profile}}};
        const QJsonObject capabilities{
            {"alwaysMatch",
             QJsonObject{{"browserName", "chrome"}, {"goog:chromeOptions", options}}}};
        session_ =
            driver_.call("POST", QStringLiteral("/session"), {{"capabilities", capabilities}})
                .toObject()
                .value("sessionId")
                .toString();
    }

    // Deleting the session closes the window. This needs chromedriver still running, which is why
    // the test's pupils live in a block that ends before the driver is terminated.
    ~Pupil()
    {
        if (!session_.isEmpty())
            driver_.call("DELETE", path(QString()));
    }

    bool started() const { return !session_.isEmpty(); }

    void open(const QString& url) { driver_.call("POST", path("/url"), {{"url", url}}); }

    // Returns the reference of the first element matching the CSS selector. When nothing matches,
    // the answer holds an error object without ElementKey, so the result is empty; the following
    // command then addresses an empty id and the error shows only in lastError().
    QString element(const QString& css)
    {
        return driver_.call("POST", path("/element"), {{"using", "css selector"}, {"value", css}})
            .toObject()
            .value(ElementKey)
            .toString();
    }

    // Two round trips: a lookup, then sending keys to the element found. Per WebDriver, the keys
    // are typed in addition to whatever the field already holds.
    void type(const QString& css, const QString& text)
    {
        driver_.call("POST", path("/element/" + element(css) + "/value"), {{"text", text}});
    }

    void click(const QString& css)
    {
        driver_.call("POST", path("/element/" + element(css) + "/click"));
    }

    // Runs a script in the page (WebDriver's, not subject to the page's policy).
    QJsonValue evaluate(const QString& script)
    {
        // The script runs synchronously with no arguments, and whatever it returns comes back
        // converted to a JSON value.
        return driver_.call("POST", path("/execute/sync"),
                            {{"script", script}, {"args", QJsonArray{}}});
    }

    // The id is pasted into the script between single quotes without escaping, so ids passed here
    // must not contain quotes.
    QString text(const QString& id)
    {
        return evaluate(QStringLiteral("return document.getElementById('%1').textContent;").arg(id))
            .toString();
    }

    // False when the element is missing, carries the hidden attribute, or sits inside any ancestor
    // that carries it. Styles such as display:none are not consulted.
    bool visible(const QString& id)
    {
        return evaluate(QStringLiteral("var e = document.getElementById('%1');"
                                       "return !!e && !e.hidden && !e.closest('[hidden]');")
                            .arg(id))
            .toBool();
    }

    // What the page shows of the question on screen, in the shape of the server's state.
    QJsonObject questionOnScreen()
    {
        // Reads the question text, the label texts in screen order, the number line and the state
        // of #next in one script. All four therefore come from the same moment of the page.
        return evaluate(QStringLiteral(
                            "var labels = document.querySelectorAll('#answers label');"
                            "return {question: document.getElementById('question').textContent,"
                            " answers: Array.prototype.map.call(labels, function (l) {"
                            "   return l.textContent; }),"
                            " number: document.getElementById('number').textContent,"
                            " nextEnabled: !document.getElementById('next').disabled};"))
            .toObject();
    }

private:
    // Builds "/session/<id><tail>". An empty tail addresses the session itself, which is what the
    // destructor's DELETE uses.
    QString path(const QString& tail) const { return "/session/" + session_ + tail; }

    // Held by reference, so the WebDriver must outlive every Pupil built on it.
    WebDriver& driver_;
    QString session_;
};

} // namespace

// One test drives the whole class through two real browser windows. waitFor and answerQuestion
// poll the page, because every effect of a click arrives asynchronously.
class TestClassBrowser : public QObject
{
    Q_OBJECT

    // Waits, turning the event loop, until the page shows what `done` looks for.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        // Polls `done` every 50 ms. qWait processes events between polls, so the server and the
        // network replies keep moving. With the default 20000 ms that is roughly 400 polls, but
        // each poll may itself block on WebDriver calls, so the real time can run longer.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    // Answers the question on screen and presses "Дальше"; `right` chooses the correct one.
    // "Вопрос 3" of the bank has two correct answers, 1 and 4; a wrong answer ticks only 1.
    static bool answerQuestion(Pupil& pupil, bool right)
    {
        // The number line before answering, so that moving on can be detected by its change.
        const QString before = pupil.questionOnScreen().value("number").toString();
        const QJsonObject shown = pupil.questionOnScreen();
        // The multi-answer question is recognised by its text. The page's "several" hint must be
        // visible for exactly that question, otherwise the answer fails.
        const bool several = shown.value("question").toString() == QStringLiteral("Вопрос 3");
        if (pupil.visible(QStringLiteral("several")) != several)
            return false;
        // Slots are 1-based positions of labels in #answers, matching nth-child counting. A 0
        // among them is taken as an answer not found on screen, and the function gives up instead
        // of clicking.
        QList<int> slots;
        if (several)
            slots = right ? QList<int>{slotOf(shown, 1), slotOf(shown, 4)}
                          : QList<int>{slotOf(shown, 1)};
        else
            slots = {right ? correctSlot(shown) : wrongSlot(shown)};
        if (slots.contains(0))
            return false;
        for (const int slot : slots)
            pupil.click(QStringLiteral("#answers label:nth-child(%1) input").arg(slot));
        // #next is clicked only after the page reports it enabled, since the choice is registered
        // asynchronously.
        if (!waitFor([&] { return pupil.questionOnScreen().value("nextEnabled").toBool(); }))
            return false;
        pupil.click(QStringLiteral("#next"));
        // Success means the page moved on: either the finish panel appeared after the last
        // question, or the number line differs from `before`.
        return waitFor([&] {
            return pupil.visible(QStringLiteral("finish")) ||
                   pupil.questionOnScreen().value("number").toString() != before;
        });
    }

private Q_SLOTS:
    // Plans predict the marks. The first pupil answers nothing wrong, so 3 of 3 and mark "5". The
    // second has wrong = 2, so for k = 0 and 1 the test passes right = false and only k = 2 is
    // right, giving 1 of 3 and mark "3".
    void twoPupils_joinAnswerAndSeeTheirMarksAndReview()
    {
        if (!QFileInfo::exists(Chromium) || !QFileInfo::exists(Chromedriver))
            QSKIP("chromium and chromium-driver are not installed (scripts/setup.sh)");
        std::vector<vopros> bank = makeQuestions(3);
        // The third question is swapped for the one answerQuestion treats as having several right
        // answers.
        bank[2] = makeQuestion(3, 14);
        ClassFolder folder(3, 3, 0, bank);
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        ClassHttpServer server(session);
        // listen returns an error message, empty on success. Port 0 lets the system pick one, read
        // back through port().
        QCOMPARE(server.listen(QStringLiteral("127.0.0.1"), 0), QString());
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

        const quint16 driverPort = freePort();
        QProcess chromedriver;
        // chromedriver's stderr goes straight to the test's output, so its complaints appear
        // beside failures.
        chromedriver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        chromedriver.start(Chromedriver, {QStringLiteral("--port=%1").arg(driverPort)});
        QVERIFY(chromedriver.waitForStarted());
        WebDriver driver(driverPort);
        // A started process is not yet listening, so readiness is polled through /status.
        QVERIFY(waitFor([&] { return driver.ready(); }));

        // The profile directories are removed when the test ends, after both browsers have closed.
        QTemporaryDir profiles;
        {
            // The pupils live in this inner block so that their destructors delete both sessions
            // while chromedriver is still running.
            Pupil first(driver, profiles.filePath(QStringLiteral("first")));
            Pupil second(driver, profiles.filePath(QStringLiteral("second")));
            // If either session failed, the message carries the driver's last error.
            QVERIFY2(first.started() && second.started(), qPrintable(driver.lastError()));
            struct Plan {
                Pupil* pupil;
                QString name;
                int wrong;
                QString mark;
            };
            // `wrong` counts the first questions answered wrongly, and `mark` is the mark the page
            // and the journal must then show.
            const Plan plans[] = {{&first, QStringLiteral("Иванова Анна"), 0, QStringLiteral("5")},
                                  {&second, QStringLiteral("Петров Пётр"), 2, QStringLiteral("3")}};
            // The first comes by the class window's QR code: the code is in the link, the
            // page asks only the name and drops the code from the address at once.
            first.open(address + QStringLiteral("#code=") + session.code());
            QVERIFY(waitFor([&] { return first.visible(QStringLiteral("join")); }));
            QVERIFY(!first.visible(QStringLiteral("codeField")));
            // The address must equal the bare server address, proving the code fragment was
            // removed from it.
            QCOMPARE(first.evaluate(QStringLiteral("return location.href;")).toString(), address);
            second.open(address);
            for (const Plan& plan : plans) {
                QVERIFY(waitFor([&] { return plan.pupil->visible(QStringLiteral("join")); }));
                // Only the second pupil types the code; the first already has it from the link.
                if (plan.pupil == &second)
                    plan.pupil->type(QStringLiteral("#code"), session.code());
                plan.pupil->type(QStringLiteral("#name"), plan.name);
                plan.pupil->click(QStringLiteral("#enter"));
                // When the test panel never appears, the page's notice text explains why.
                QVERIFY2(waitFor([&] { return plan.pupil->visible(QStringLiteral("test")); }),
                         qPrintable(plan.pupil->text(QStringLiteral("notice"))));
                QCOMPARE(plan.pupil->text(QStringLiteral("number")),
                         QStringLiteral("Вопрос 1 из 3"));
            }
            // The two take turns, as a class does.
            for (int k = 0; k < 3; ++k)
                for (const Plan& plan : plans)
                    QVERIFY(answerQuestion(*plan.pupil, k >= plan.wrong));

            // A reload of a finished page shows the mark again, from the token it kept.
            second.open(address);
            // Both finished pages must show the finish panel and their own mark.
            for (const Plan& plan : plans) {
                QVERIFY(waitFor([&] { return plan.pupil->visible(QStringLiteral("finish")); }));
                QCOMPARE(plan.pupil->text(QStringLiteral("mark")), plan.mark);
            }
            // A pupil with no mistakes gets praise and no review.
            QVERIFY(first.visible(QStringLiteral("praise")));
            QVERIFY(!first.visible(QStringLiteral("review")));
            QCOMPARE(first.text(QStringLiteral("score")), QStringLiteral("верно 3 из 3"));
            QCOMPARE(second.text(QStringLiteral("score")), QStringLiteral("верно 1 из 3"));
            // The review opens on the first wrong answer and steps to the end. Each shows the
            // right answers in green and the pupil's own choice marked beside them.
            QVERIFY(waitFor([&] { return second.visible(QStringLiteral("review")); }));
            // The second pupil got questions 1 and 2 wrong, so the review has exactly two entries
            // to step through.
            QCOMPARE(second.text(QStringLiteral("reviewHeading")),
                     QStringLiteral("Вопрос, на который вы неправильно ответили"));
            for (int i = 0; i < 2; ++i) {
                const QJsonObject shown =
                    second
                        .evaluate(QStringLiteral(
                            "var color = function (li) { return getComputedStyle(li).color; };"
                            "var all = document.querySelectorAll('#reviewAnswers li');"
                            "var right = document.querySelectorAll('#reviewAnswers li.right');"
                            "var wrong = document.querySelectorAll('#reviewAnswers li.wrong');"
                            "var own = Array.prototype.filter.call(all, function (li) {"
                            "  return /ваш ответ$/.test(li.textContent); });"
                            "return {all: all.length, right: right.length, wrong: wrong.length,"
                            " own: own.length, rightColor: right.length ? color(right[0]) : ''};"))
                        .toObject();
                // Every question in this bank offers four answers.
                QCOMPARE(shown.value("all").toInt(), 4);
                QVERIFY(shown.value("right").toInt() >= 1);
                // A single wrong choice is marked wrong; one of two right boxes is right but
                // still the pupil's own.
                QVERIFY(shown.value("wrong").toInt() <= 1);
                QVERIFY(shown.value("own").toInt() >= 1);
                // The computed colour is compared as a literal, so it must change together with
                // the page's stylesheet.
                QCOMPARE(shown.value("rightColor").toString(), QStringLiteral("rgb(6, 95, 6)"));
                second.click(QStringLiteral("#reviewNext"));
            }
            // After stepping past both wrong answers, the review question reads "Всё", marking its
            // end.
            QVERIFY(waitFor([&] {
                return second.text(QStringLiteral("reviewQuestion")) == QStringLiteral("Всё");
            }));
        }
        // Terminated only after the sessions were deleted. waitForFinished keeps the process from
        // outliving the test.
        chromedriver.terminate();
        chromedriver.waitForFinished();

        // The journal lists the pupils in the order they joined, with the same marks their pages
        // showed.
        const auto journal = folder.journal();
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Иванова Анна"));
        QCOMPARE(journal[0].mark, QStringLiteral("5"));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Петров Пётр"));
        QCOMPARE(journal[1].mark, QStringLiteral("3"));
    }
};

// A GUI-less main with a core application, which is enough for sockets, child processes and the
// event loop.
QTEST_GUILESS_MAIN(TestClassBrowser)
#include "tst_class_browser.moc"
