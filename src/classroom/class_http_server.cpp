#include "classroom/class_http_server.h"

#include "classroom/class_service.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{

using Status = QHttpServerResponder::StatusCode;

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

void respond(QHttpServerResponder responder, int status, const QByteArray& type,
             const QByteArray& body)
{
    responder.writeStatusLine(Status(status));
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto& [key, value] : Hardening)
        responder.writeHeader(key, value);
    responder.writeBody(body);
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void respondJson(QHttpServerResponder responder, int status, const QJsonObject& body)
{
    respond(std::move(responder), status, "application/json; charset=utf-8", json(body));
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

bool isJson(const QHttpServerRequest& request)
{
    const QByteArray type = request.value("Content-Type").toLower();
    return type == "application/json" || type.startsWith("application/json;");
}

// A late answer written on the connection itself, when it is still there, which it closes.
void respondLate(QPointer<QTcpSocket> socket, int status, const QByteArray& body)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) +
                      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [key, value] : Hardening)
        head += key + ": " + value + "\r\n";
    socket->write(head + "\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

ClassHttpServer::ClassHttpServer(ClassService& service, QObject* parent)
    : QAbstractHttpServer(parent), service_(service)
{
    seconds_.setInterval(1000);
    connect(&seconds_, &QTimer::timeout, this, [this] { service_.tick(); });
    seconds_.start();
}

ClassHttpServer::~ClassHttpServer() = default;

namespace
{

// Counts what arrives on each connection before the HTTP server reads it.
class BoundedTcpServer : public QTcpServer
{
public:
    BoundedTcpServer(std::function<void(QTcpSocket*)> arrived, QObject* parent)
        : QTcpServer(parent), arrived_(std::move(arrived))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own reader, so this one sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { arrived_(socket); });
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket*)> arrived_;
};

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

QString ClassHttpServer::listen(const QString& address, quint16 port)
{
    QHostAddress host(QHostAddress::Any);
    if (!address.isEmpty() && !host.setAddress(address))
        return QStringLiteral("Адрес \"%1\" не является адресом сети.").arg(address);
    auto* server = new BoundedTcpServer([this](QTcpSocket* socket) { countBytes(socket); }, this);
    if (!server->listen(host, port)) {
        const QString text = listenFailureCause(server->serverError());
        delete server;
        return QStringLiteral("Порт %1 занят или недоступен: %2").arg(port).arg(text);
    }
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

void ClassHttpServer::countBytes(QTcpSocket* socket)
{
    if (!pending_.contains(socket))
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    qint64& received = pending_[socket];
    received += socket->bytesAvailable();
    if (received > MaxRequestBytes) {
        pending_.remove(socket);
        // Nobody reads the rest: the HTTP server's reader, next in line, is taken off first.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->abort();
    }
}

bool ClassHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    pending_[socket] = 0;
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool get = request.method() == QHttpServerRequest::Method::Get ||
                     request.method() == QHttpServerRequest::Method::Head;

    for (const PageFile& file : PageFiles) {
        if (path != QLatin1StringView(file.path))
            continue;
        if (!get) {
            respondJson(makeResponder(request, socket), 405,
                        error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-method")));
            return true;
        }
        QFile resource(QString::fromLatin1(file.resource));
        resource.open(QIODevice::ReadOnly);
        respond(makeResponder(request, socket), 200, file.type, resource.readAll());
        return true;
    }

    static const QRegularExpression pictureRoute(QStringLiteral("^/api/picture/([0-9a-f]{32})$"));
    if (const auto match = pictureRoute.match(path); match.hasMatch()) {
        const auto bytes = get ? service_.pictureBytes(match.captured(1)) : std::nullopt;
        if (bytes)
            respond(makeResponder(request, socket), 200, "image/bmp", *bytes);
        else
            respondJson(makeResponder(request, socket), 404,
                        error(QStringLiteral("Нет такого рисунка."), QStringLiteral("not-found")));
        return true;
    }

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
        return false;
    if (request.method() != QHttpServerRequest::Method::Post) {
        respondJson(makeResponder(request, socket), 405,
                    error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-method")));
        return true;
    }
    if (request.body().size() > MaxBodyBytes) {
        respondJson(makeResponder(request, socket), 413,
                    error(QStringLiteral("Слишком большой запрос."), QStringLiteral("too-large")));
        return true;
    }
    // Only a script of the page's own origin sends JSON; a form of another site cannot.
    if (!isJson(request)) {
        respondJson(makeResponder(request, socket), 415,
                    error(QStringLiteral("Неверный запрос."), QStringLiteral("bad-request")));
        return true;
    }
    QJsonObject refusal;
    const auto fields = boundedRequest(request.body(), refusal);
    if (!fields) {
        respondJson(makeResponder(request, socket), 400, refusal);
        return true;
    }
    const ClassReply reply = join ? service_.joinClass(*fields, request.remoteAddress().toString())
                                  : (service_.*(route->second))(*fields);
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this,
                           [socket = QPointer<QTcpSocket>(socket), status = reply.status,
                            body = json(reply.body)] { respondLate(socket, status, body); });
        return true;
    }
    respondJson(makeResponder(request, socket), reply.status, reply.body);
    return true;
}

void ClassHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    respondJson(makeResponder(request, socket), 404,
                error(QStringLiteral("Нет такой страницы."), QStringLiteral("not-found")));
}
