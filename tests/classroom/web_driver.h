/*
 * WebDriver turns each command into one HTTP request to chromedriver and returns the value member
 * of the JSON answer, keeping the last error for inspection. Browser builds on it: its constructor
 * opens a session with fixed headless options, its methods address that session's paths, and its
 * destructor deletes the session. chromedriver must be listening on the WebDriver's port, as
 * ready() reports, before a Browser is made, and started() tells whether the session came. waitFor
 * polls a condition while events keep being served.
 */
#pragma once

// A W3C WebDriver client for Debian's chromium through chromedriver on loopback. Every call
// turns the event loop, so that a server in the test's thread answers the browser meanwhile.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTest>

#include <functional>

namespace webDriver
{

inline const QString Chromium = QStringLiteral("/usr/bin/chromium");
inline const QString Chromedriver = QStringLiteral("/usr/bin/chromedriver");
// The key under which the answer to /element carries the found element's id.
inline constexpr char ElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

// Port 0 makes the system choose a port; the probe closes on return so chromedriver can bind it.
// If listening fails, serverPort gives 0.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Waits, turning the event loop, until `done`.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    // done is checked before each 50 ms wait, so a condition that is already true returns at once;
    // false comes back once more than timeoutMs (20 s by default) has passed.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

class WebDriver
{
public:
    explicit WebDriver(quint16 port) : base_(QStringLiteral("http://127.0.0.1:%1").arg(port)) {}

    QJsonValue call(const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // A 60 s transfer timeout lets a stuck browser end the reply with an error, so the local
        // loop below does not run forever.
        request.setTransferTimeout(60000);
        QNetworkReply* reply = network_.sendCustomRequest(
            request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
        // The local loop runs until the reply finishes and meanwhile delivers other events, so a
        // server in this thread can answer the browser.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // A body that is not a JSON object reads as an empty object, and the returned value is
        // then undefined.
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // Reset on every call: empty after success, otherwise Qt's error text followed by the
        // driver's JSON answer.
        lastError_ = reply->error() == QNetworkReply::NoError
                         ? QString()
                         : reply->errorString() + QString::fromUtf8(QJsonDocument(answer).toJson());
        reply->deleteLater();
        return answer.value(QStringLiteral("value"));
    }

    bool ready()
    {
        // True only when /status answers with ready set; on any error the value is undefined and
        // reads as false.
        return call("GET", QStringLiteral("/status")).toObject().value("ready").toBool();
    }

    const QString& lastError() const { return lastError_; }

private:
    QNetworkAccessManager network_;
    QString base_;
    QString lastError_;
};

// One headless browser window; `chromeOptions` joins the options every window has.
class Browser
{
public:
    // chromeOptions is taken by value and amended: the caller's args are appended after the fixed
    // ones, and binary and args are overwritten. profile becomes the user data directory.
    Browser(WebDriver& driver, const QString& profile, QJsonObject chromeOptions = {})
        : driver_(driver)
    {
        QJsonArray args{"--headless=new", "--no-sandbox", "--disable-gpu",
                        "--disable-dev-shm-usage", "--user-data-dir=" + profile};
        for (const QJsonValue arg : chromeOptions.value("args").toArray())
            args.append(arg);
        chromeOptions.insert("binary", Chromium);
        chromeOptions.insert("args", args);
        const QJsonObject capabilities{
            {"alwaysMatch",
             QJsonObject{{"browserName", "chrome"}, {"goog:chromeOptions", chromeOptions}}}};
        // Stays empty when the driver answers without a sessionId, which started() reports.
        session_ =
            driver_.call("POST", QStringLiteral("/session"), {{"capabilities", capabilities}})
                .toObject()
                .value("sessionId")
                .toString();
    }

    ~Browser()
    {
        // Only a session that was opened is deleted; an empty tail addresses the session itself.
        if (!session_.isEmpty())
            driver_.call("DELETE", path(QString()));
    }

    bool started() const { return !session_.isEmpty(); }

    void open(const QString& url) { driver_.call("POST", path("/url"), {{"url", url}}); }

    // Returns an empty string when the answer holds no element.
    QString element(const QString& css)
    {
        return driver_.call("POST", path("/element"), {{"using", "css selector"}, {"value", css}})
            .toObject()
            .value(ElementKey)
            .toString();
    }

    // Typed into a field; into a file field, the files' paths, one a line.
    void type(const QString& css, const QString& text)
    {
        // Two driver calls: the element is found first, then the text is sent to it.
        driver_.call("POST", path("/element/" + element(css) + "/value"), {{"text", text}});
    }

    void click(const QString& css)
    {
        driver_.call("POST", path("/element/" + element(css) + "/click"));
    }

    // Runs a script in the page (WebDriver's, not subject to the page's policy).
    QJsonValue evaluate(const QString& script)
    {
        // The script runs synchronously with no arguments, and its return value comes back as the
        // JSON value.
        return driver_.call("POST", path("/execute/sync"),
                            {{"script", script}, {"args", QJsonArray{}}});
    }

    QString text(const QString& id)
    {
        return evaluate(QStringLiteral("return document.getElementById('%1').textContent;").arg(id))
            .toString();
    }

    bool visible(const QString& id)
    {
        // False when the element is missing, hidden or inside any hidden ancestor; closest also
        // matches the element itself.
        return evaluate(QStringLiteral("var e = document.getElementById('%1');"
                                       "return !!e && !e.hidden && !e.closest('[hidden]');")
                            .arg(id))
            .toBool();
    }

private:
    // Puts /session/<id> in front of a command path, for example /session/abc/url.
    QString path(const QString& tail) const { return "/session/" + session_ + tail; }

    WebDriver& driver_;
    QString session_;
};

} // namespace webDriver
