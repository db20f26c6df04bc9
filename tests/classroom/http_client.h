#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <optional>

struct HttpAnswer {
    int status = 0;                       // 0: no answer at all
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// The first whole answer in `received`, taken off it; nothing while it is incomplete. The
// answer to a HEAD request is its head alone, whatever its Content-Length says.
inline std::optional<HttpAnswer> takeAnswer(QByteArray& received, bool head = false)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    HttpAnswer answer;
    const QList<QByteArray> lines = received.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            answer.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                  lines[i].mid(colon + 1).trimmed());
    }
    const qint64 length = head ? 0 : answer.header("Content-Length").toLongLong();
    if (received.size() < end + 4 + length)
        return std::nullopt;
    answer.body = received.mid(end + 4, length);
    received.remove(0, end + 4 + length);
    return answer;
}

// One exchange on a fresh connection, byte for byte as given, while the server runs in
// the same thread: the event loop turns until the whole answer is in or the connection ends.
inline HttpAnswer exchange(quint16 port, const QByteArray& request, int timeoutMs = 5000)
{
    QTcpSocket socket;
    QByteArray received;
    std::optional<HttpAnswer> answer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        received += socket.readAll();
        if ((answer = takeAnswer(received, request.startsWith("HEAD "))))
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    timer.start(timeoutMs);
    loop.exec();
    return answer.value_or(HttpAnswer{});
}

// A connection kept across requests, as a browser keeps one: requests go out byte for byte
// as given, and answers are taken one at a time in the order they come.
class KeptConnection
{
public:
    explicit KeptConnection(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }

    bool connected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                               timeoutMs);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // The next answer, or status 0 when none came whole in time.
    HttpAnswer next(bool head = false, int timeoutMs = 5000)
    {
        std::optional<HttpAnswer> answer;
        (void)QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                return (answer = takeAnswer(received, head)).has_value() ||
                       socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        return answer.value_or(HttpAnswer{});
    }
    bool closedByServer(int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }
    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

inline QByteArray rawRequest(const QByteArray& method, const QByteArray& path,
                             const QByteArray& body = {},
                             const QByteArray& type = "application/json",
                             const QByteArray& version = "HTTP/1.1", const QByteArray& headers = {})
{
    QByteArray request = method + ' ' + path + ' ' + version + "\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: " + type +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

inline HttpAnswer post(quint16 port, const QByteArray& path, const QJsonObject& body)
{
    return exchange(port, rawRequest("POST", path, QJsonDocument(body).toJson()));
}

inline HttpAnswer get(quint16 port, const QByteArray& path)
{
    return exchange(port, rawRequest("GET", path));
}
