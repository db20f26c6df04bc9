#include "classroom/class_http_server.h"

#include "classroom/class_service.h"
#include "classroom/http_connection.h"
#include "classroom/open_files.h"
#include "classroom/scan_service.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <span>

namespace
{

// The fields a route reads, and the longest text each may hold.
struct Field {
    const char* name;
    int maxLength;
};
constexpr Field Fields[] = {{"code", 16},  {"name", 200}, {"token", 64},
                            {"number", 0}, {"choice", 0}, {"confirmUnstorable", 0}};

// The page's files by their path: nothing else of the resources is served.
struct PageFile {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr PageFile PageFiles[] = {
    {"/", ":/classroom/page/index.html", "text/html; charset=utf-8"},
    {"/zachet.js", ":/classroom/page/zachet.js", "text/javascript; charset=utf-8"},
    {"/zachet.css", ":/classroom/page/zachet.css", "text/css; charset=utf-8"},
};
// The teacher's phone gets its own page on a server of its own, with the pupils' style.
constexpr PageFile PhonePageFiles[] = {
    {"/", ":/classroom/page/phone.html", "text/html; charset=utf-8"},
    {"/phone.js", ":/classroom/page/phone.js", "text/javascript; charset=utf-8"},
    {"/zachet.css", ":/classroom/page/zachet.css", "text/css; charset=utf-8"},
};

// The route of the phone's photos: the only one that reads a large body.
constexpr char PhotoRoute[] = "/api/scan";
// The request line that starts a photo's request, for the bound on its bytes.
constexpr char PhotoRequestLine[] = "POST /api/scan ";
// The photo's request besides its body: its head, with room to spare.
constexpr qint64 PhotoHeadBytes = 16 * 1024;
// The code in its header; a longer header is no code of ours.
constexpr qsizetype MaxCodeHeader = 64;

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    default:
        return "Service Unavailable";
    }
}

// Every answer carries these: the browser runs nothing but the page's own script, guesses
// no type, keeps nothing in its cache and shows the page in no other site's frame.
const std::pair<QByteArray, QByteArray> Hardening[] = {
    {"X-Content-Type-Options", "nosniff"}, {"Content-Security-Policy", "default-src 'self'"},
    {"Cache-Control", "no-store"},         {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
};

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject error(const QString& text, const QString& kind)
{
    return {{QStringLiteral("error"), text}, {QStringLiteral("kind"), kind}};
}

// The body as a JSON object of known fields within their bounds, or the refusal.
std::optional<QJsonObject> boundedRequest(const QByteArray& body, QJsonObject& refusal)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    refusal = error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-request"));
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Field* field =
            std::find_if(std::begin(Fields), std::end(Fields),
                         [&](const Field& f) { return it.key() == QLatin1StringView(f.name); });
        if (field == std::end(Fields))
            return std::nullopt;
        if (it.value().isString() && it.value().toString().size() > field->maxLength)
            return std::nullopt;
        if (it.value().isObject() ||
            (it.value().isArray() && field->name != std::string_view("choice")))
            return std::nullopt;
    }
    return object;
}

// A server of the phone's page alone has no class: every class route finds nothing.
class NoClass final : public ClassService
{
public:
    ClassReply joinClass(const QJsonObject&, const QString&) override { return none(); }
    ClassReply state(const QJsonObject&) override { return none(); }
    ClassReply answerQuestion(const QJsonObject&) override { return none(); }
    ClassReply nextQuestion(const QJsonObject&) override { return none(); }
    ClassReply runResult(const QJsonObject&) override { return none(); }
    std::optional<QByteArray> pictureBytes(const QString&) override { return std::nullopt; }
    void tick() override {}

private:
    static ClassReply none()
    {
        return {404, error(QStringLiteral("Нет такой страницы."), QStringLiteral("not-found")), 0};
    }
};

NoClass& noClass()
{
    // Stateless, so one serves every server of photos.
    static NoClass none;
    return none;
}

bool isJson(const QHttpServerRequest& request)
{
    const QByteArray type = request.value("Content-Type").toLower();
    return type == "application/json" || type.startsWith("application/json;");
}

} // namespace

// What the server answers a request, before it is written on its connection.
struct ClassHttpServer::Answer {
    int status = 200;
    QByteArray type = "application/json; charset=utf-8";
    QByteArray body;
    // With a method refused, the methods the path takes.
    QByteArray allow;
    int delayMs = 0;

    static Answer fromJson(int status, const QJsonObject& body, QByteArray allow = {})
    {
        Answer answer;
        answer.status = status;
        answer.body = json(body);
        answer.allow = std::move(allow);
        return answer;
    }

    // The whole answer on the wire; a HEAD request gets the head of the same answer alone.
    QByteArray bytes(bool head, bool close) const
    {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) +
                           "\r\nContent-Type: " + type +
                           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        for (const auto& [key, value] : Hardening)
            bytes += key + ": " + value + "\r\n";
        if (!allow.isEmpty())
            bytes += "Allow: " + allow + "\r\n";
        bytes += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        return head ? bytes : bytes + body;
    }
};

namespace
{

// Hands each new connection to the class server before the HTTP server takes it, and lets
// the class server see what arrives on it before the HTTP server reads it.
class BoundedTcpServer : public QTcpServer
{
public:
    BoundedTcpServer(std::function<bool(QTcpSocket*)> accepted,
                     std::function<void(QTcpSocket*)> arrived, QObject* parent)
        : QTcpServer(parent), accepted_(std::move(accepted)), arrived_(std::move(arrived))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor) || !accepted_(socket)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own reader, so this one sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { arrived_(socket); });
        addPendingConnection(socket);
    }

private:
    std::function<bool(QTcpSocket*)> accepted_;
    std::function<void(QTcpSocket*)> arrived_;
};

// Pupils joining at once should find the queue of connections not yet accepted long enough.
constexpr int ListenBacklog = 1024;

// Qt's own texts of these errors are English.
QString listenFailureCause(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("его уже слушает другая программа.");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("нет прав на этот порт (порты ниже 1024 открывает только "
                              "администратор).");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("у этого компьютера нет такого адреса.");
    default:
        return QStringLiteral("ошибка сети %1.").arg(int(error));
    }
}

} // namespace

ClassHttpServer::ClassHttpServer(ClassService& service, QObject* parent)
    : QAbstractHttpServer(parent), service_(service)
{
    steady_.start();
    const qint64 files = raiseOpenFilesLimit();
    // The class's own files, the program's libraries and the window's connection to the
    // display take descriptors too.
    connectionLimit_ = files > 0 ? files - std::clamp<qint64>(files / 4, 32, 256)
                                 : std::numeric_limits<qint64>::max();
    seconds_.setInterval(1000);
    connect(&seconds_, &QTimer::timeout, this, [this] {
        service_.tick();
        closeIdleConnections();
    });
    seconds_.start();
}

ClassHttpServer::ClassHttpServer(ScanService& scans, QObject* parent)
    : ClassHttpServer(noClass(), parent)
{
    scans_ = &scans;
}

ClassHttpServer::~ClassHttpServer() = default;

QString ClassHttpServer::listen(const QString& address, quint16 port)
{
    QHostAddress host(QHostAddress::Any);
    if (!address.isEmpty() && !host.setAddress(address))
        return QStringLiteral("Адрес \"%1\" не является адресом сети.").arg(address);
    auto* server = new BoundedTcpServer([this](QTcpSocket* socket) { return accepted(socket); },
                                        [this](QTcpSocket* socket) { arrived(socket); }, this);
    server->setListenBacklogSize(ListenBacklog);
    if (!server->listen(host, port)) {
        const QString text = listenFailureCause(server->serverError());
        delete server;
        return QStringLiteral("Порт %1 занят или недоступен: %2").arg(port).arg(text);
    }
    // Out of descriptors, the server stops accepting: a connection given up lets it go on.
    connect(server, &QTcpServer::acceptError, this, [this, server] {
        QTimer::singleShot(closeLongestIdle() ? 0 : 1000, server, &QTcpServer::resumeAccepting);
    });
    port_ = server->serverPort();
    address_ = host;
    bind(server);
    return QString();
}

quint16 ClassHttpServer::nextFreePort(const QString& address, quint16 port) const
{
    const QHostAddress host =
        address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(address);
    for (quint32 p = port; p <= 65535 && p < quint32(port) + 100; ++p) {
        QTcpServer probe;
        if (probe.listen(host, quint16(p)))
            return quint16(p);
    }
    return 0;
}

QStringList ClassHttpServer::addresses() const
{
    const auto url = [this](const QHostAddress& host) {
        const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(host.toString())
                                 : host.toString();
        return QStringLiteral("http://%1:%2/").arg(text).arg(port_);
    };
    if (address_ != QHostAddress(QHostAddress::Any))
        return {url(address_)};
    QStringList list;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        if (!(face.flags() & QNetworkInterface::IsUp) ||
            (face.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                list.append(url(entry.ip()));
    }
    if (list.isEmpty())
        list.append(url(QHostAddress(QHostAddress::LocalHost)));
    return list;
}

bool ClassHttpServer::accepted(QTcpSocket* socket)
{
    if (connections_.size() >= connectionLimit_ && !closeLongestIdle())
        return false;
    auto* connection = new HttpConnection(socket, nowMs());
    if (scans_)
        connection->allowLargeRequest(PhotoRequestLine, MaxPhotoBytes + PhotoHeadBytes);
    connections_.insert(socket, connection);
    const auto forget = [this, socket] { connections_.remove(socket); };
    connect(socket, &QTcpSocket::disconnected, this, forget);
    connect(connection, &QObject::destroyed, this, forget);
    return true;
}

bool ClassHttpServer::closeLongestIdle()
{
    HttpConnection* longest = nullptr;
    for (HttpConnection* connection : std::as_const(connections_))
        if (!connection->owesAnswers() &&
            (!longest || connection->lastActiveMs() < longest->lastActiveMs()))
            longest = connection;
    if (!longest)
        return false;
    connections_.remove(longest->socket());
    longest->socket()->abort();
    return true;
}

void ClassHttpServer::closeIdleConnections()
{
    const qint64 now = nowMs();
    const QList<HttpConnection*> open = connections_.values();
    for (HttpConnection* connection : open)
        if (!connection->owesAnswers() && now - connection->lastActiveMs() > IdleMs)
            connection->socket()->disconnectFromHost();
}

void ClassHttpServer::arrived(QTcpSocket* socket)
{
    HttpConnection* connection = connections_.value(socket);
    if (connection && connection->arrived(MaxRequestBytes) && !tooManyLarge(connection))
        return;
    // Nobody reads the rest: the HTTP server's reader, next in line, is taken off first.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->abort();
}

bool ClassHttpServer::tooManyLarge(const HttpConnection* connection) const
{
    if (!connection->readingLarge(MaxRequestBytes))
        return false;
    int others = 0;
    for (const HttpConnection* other : connections_)
        others += other != connection && other->readingLarge(MaxRequestBytes);
    return others >= MaxLargeRequests;
}

bool ClassHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpConnection* connection = connections_.value(socket);
    // Past an answer that closes the connection nothing more is served on it.
    if (!connection || connection->closing())
        return true;
    const bool close = !connection->requestRead(request);
    const quint64 ticket = connection->expectAnswer();
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    // A photo is answered once it is read, when its connection may be gone.
    const Send send = [this, connection = QPointer<HttpConnection>(connection), ticket, head,
                       close](const Answer& answer) {
        if (!connection)
            return;
        const QByteArray bytes = answer.bytes(head, close);
        if (answer.delayMs > 0)
            QTimer::singleShot(answer.delayMs, connection,
                               [this, connection, ticket, bytes, close] {
                                   connection->answer(ticket, bytes, close, nowMs());
                               });
        else
            connection->answer(ticket, bytes, close, nowMs());
    };
    if (scans_ && request.url().path(QUrl::FullyEncoded) == QLatin1StringView(PhotoRoute))
        answerToPhoto(request, send);
    else
        send(answerTo(request));
    return true;
}

void ClassHttpServer::answerToPhoto(const QHttpServerRequest& request, const Send& send)
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return send(Answer::fromJson(
            405, error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-method")), "POST"));
    if (request.body().size() > MaxPhotoBytes)
        return send(Answer::fromJson(
            413, error(QStringLiteral("Снимок больше 15 МБ: снимите с меньшим разрешением."),
                       QStringLiteral("too-large"))));
    const QByteArray code = request.value("X-Zachet-Code").trimmed();
    if (code.size() > MaxCodeHeader)
        return send(Answer::fromJson(
            400, error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-request"))));
    ScanPhoto photo;
    photo.code = code;
    photo.type = request.value("Content-Type").split(';').constFirst().trimmed().toLower();
    photo.bytes = request.body();
    photo.address = request.remoteAddress().toString();
    scans_->scanPhoto(std::move(photo), [send](const ClassReply& reply) {
        Answer answer = Answer::fromJson(reply.status, reply.body);
        answer.delayMs = reply.delayMs;
        send(answer);
    });
}

void ClassHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
    // Every request has its answer from handleRequest(); the HTTP server calls this only
    // after a protocol upgrade nobody takes, and closes the connection itself.
}

ClassHttpServer::Answer ClassHttpServer::answerTo(const QHttpServerRequest& request)
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool get = request.method() == QHttpServerRequest::Method::Get ||
                     request.method() == QHttpServerRequest::Method::Head;

    for (const PageFile& file : scans_ ? std::span<const PageFile>(PhonePageFiles)
                                       : std::span<const PageFile>(PageFiles)) {
        if (path != QLatin1StringView(file.path))
            continue;
        if (!get)
            return Answer::fromJson(
                405, error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-method")),
                "GET, HEAD");
        QFile resource(QString::fromLatin1(file.resource));
        resource.open(QIODevice::ReadOnly);
        Answer answer;
        answer.type = file.type;
        answer.body = resource.readAll();
        return answer;
    }

    static const QRegularExpression pictureRoute(QStringLiteral("^/api/picture/([0-9a-f]{32})$"));
    if (const auto match = pictureRoute.match(path); match.hasMatch()) {
        const auto bytes = get ? service_.pictureBytes(match.captured(1)) : std::nullopt;
        if (!bytes)
            return Answer::fromJson(
                404, error(QStringLiteral("Нет такого рисунка."), QStringLiteral("not-found")));
        Answer answer;
        answer.type = "image/bmp";
        answer.body = *bytes;
        return answer;
    }
    return answerToCall(request, path);
}

ClassHttpServer::Answer ClassHttpServer::answerToCall(const QHttpServerRequest& request,
                                                      const QString& path)
{
    using Route = ClassReply (ClassService::*)(const QJsonObject&);
    static const std::pair<const char*, Route> Routes[] = {
        {"/api/state", &ClassService::state},
        {"/api/answer", &ClassService::answerQuestion},
        {"/api/next", &ClassService::nextQuestion},
        {"/api/result", &ClassService::runResult},
    };
    const bool join = path == u"/api/join";
    const auto route = std::find_if(std::begin(Routes), std::end(Routes), [&](const auto& r) {
        return path == QLatin1StringView(r.first);
    });
    if (!join && route == std::end(Routes))
        return Answer::fromJson(
            404, error(QStringLiteral("Нет такой страницы."), QStringLiteral("not-found")));
    if (request.method() != QHttpServerRequest::Method::Post)
        return Answer::fromJson(
            405, error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-method")), "POST");
    if (request.body().size() > MaxBodyBytes)
        return Answer::fromJson(
            413, error(QStringLiteral("Слишком большой запрос."), QStringLiteral("too-large")));
    // Only a script of the page's own origin sends JSON; a form of another site cannot.
    if (!isJson(request))
        return Answer::fromJson(
            415, error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-request")));
    QJsonObject refusal;
    const auto fields = boundedRequest(request.body(), refusal);
    if (!fields)
        return Answer::fromJson(400, refusal);
    const ClassReply reply = join ? service_.joinClass(*fields, request.remoteAddress().toString())
                                  : (service_.*(route->second))(*fields);
    Answer answer = Answer::fromJson(reply.status, reply.body);
    answer.delayMs = reply.delayMs;
    return answer;
}
