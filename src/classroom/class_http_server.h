#pragma once

#include "classroom/class_server.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTimer>

#include <functional>

class ClassService;
class HttpConnection;
class ScanService;

// The pupils' side of a class on plain HTTP: the page from the program's resources and the
// JSON routes, each bounded and checked before the class sees it. Nothing here names a
// file, lists a folder or reaches a teacher's function. Connections are kept open between
// requests as HTTP/1.1 has it, answered in the order of their requests, and closed when idle,
// so that the connections of pupils gone away never lock out the next one.
class ClassHttpServer : public QAbstractHttpServer, public ClassServer
{
public:
    // Bytes of one request, head and body, beyond which its connection is dropped unread.
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    // The largest body a route reads; a larger one is refused.
    static constexpr qint64 MaxBodyBytes = 8 * 1024;
    // A connection neither opened nor answered for this long is closed.
    static constexpr qint64 IdleMs = 30 * 1000;
    // The largest photo the phone's page sends; its route alone reads a body this large.
    static constexpr qint64 MaxPhotoBytes = 15 * 1024 * 1024;
    // Photos read at once beyond the usual bound: a phone sends one at a time, and a
    // crowd of large bodies must not fill the memory.
    static constexpr int MaxLargeRequests = 4;

    // Raises the process's limit of open files as far as the system allows, and keeps the
    // connections below it with room to spare for the class's own files.
    explicit ClassHttpServer(ClassService& service, QObject* parent = nullptr);
    // The teacher's phone as the scanner: the phone's page and its photos, and no class.
    explicit ClassHttpServer(ScanService& scans, QObject* parent = nullptr);
    ~ClassHttpServer() override;

    QString listen(const QString& address, quint16 port) override;
    quint16 port() const override { return port_; }
    QStringList addresses() const override;
    quint16 nextFreePort(const QString& address, quint16 port) const override;

    // Milliseconds of a steady clock, for the idle time; tests step their own.
    void setClock(std::function<qint64()> nowMs) { clock_ = std::move(nowMs); }
    // At this many connections, the longest idle one is closed to let a new one in.
    void setConnectionLimit(qint64 limit) { connectionLimit_ = limit; }
    qint64 connectionLimit() const { return connectionLimit_; }
    qsizetype connectionCount() const { return connections_.size(); }
    // Closes the connections idle for longer than IdleMs; the server does so every second.
    void closeIdleConnections();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Answer;
    using Send = std::function<void(const Answer&)>;
    Answer answerTo(const QHttpServerRequest& request);
    // The photo is read behind the scan service, which answers when it has read it.
    void answerToPhoto(const QHttpServerRequest& request, const Send& send);
    Answer answerToCall(const QHttpServerRequest& request, const QString& path);
    // A new connection, before the HTTP server reads from it: false to turn it away.
    bool accepted(QTcpSocket* socket);
    void arrived(QTcpSocket* socket);
    bool tooManyLarge(const HttpConnection* connection) const;
    bool closeLongestIdle();
    qint64 nowMs() const { return clock_ ? clock_() : steady_.elapsed(); }

    ClassService& service_;
    ScanService* scans_ = nullptr;
    QTimer seconds_;
    quint16 port_ = 0;
    QHostAddress address_;
    QHash<QTcpSocket*, HttpConnection*> connections_;
    qint64 connectionLimit_ = 0;
    QElapsedTimer steady_;
    std::function<qint64()> clock_;
};
