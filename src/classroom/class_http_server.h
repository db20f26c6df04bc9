#pragma once

#include "classroom/class_server.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTimer>

class ClassService;
class QTcpServer;

// The pupils' side of a class on plain HTTP: the page from the program's resources and the
// JSON routes, each bounded and checked before the class sees it. Nothing here names a
// file, lists a folder or reaches a teacher's function.
class ClassHttpServer : public QAbstractHttpServer, public ClassServer
{
public:
    // Bytes of one request, head and body, beyond which its connection is dropped unread.
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    // The largest body a route reads; a larger one is refused.
    static constexpr qint64 MaxBodyBytes = 8 * 1024;

    explicit ClassHttpServer(ClassService& service, QObject* parent = nullptr);
    ~ClassHttpServer() override;

    QString listen(const QString& address, quint16 port) override;
    quint16 port() const override { return port_; }
    QStringList addresses() const override;
    quint16 nextFreePort(const QString& address, quint16 port) const override;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void countBytes(QTcpSocket* socket);

    ClassService& service_;
    QTimer seconds_;
    quint16 port_ = 0;
    QHostAddress address_;
    // Bytes received on a connection since its last complete request.
    QHash<QTcpSocket*, qint64> pending_;
};
