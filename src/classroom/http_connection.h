#pragma once

#include <QByteArray>
#include <QObject>

#include <deque>

class QHttpServerRequest;
class QTcpSocket;

// One connection of the class server, beside the HTTP server's own reader of it: the bytes of
// the request being read, the version its request line names, the answers owed in the order
// of their requests, and the last moment it did something. It lives as long as its socket.
class HttpConnection : public QObject
{
public:
    HttpConnection(QTcpSocket* socket, qint64 nowMs);

    QTcpSocket* socket() const { return socket_; }
    // Called with every arrival, before the HTTP server's reader takes the bytes: false when
    // the request being read has grown beyond `maxRequestBytes`.
    bool arrived(qint64 maxRequestBytes);
    // A request whose line starts with `requestLineStart` may take up to `maxBytes`.
    void allowLargeRequest(QByteArray requestLineStart, qint64 maxBytes);
    // Called once a request has been read whole: whether the connection stays open after its
    // answer, as HTTP/1.1 has it (HTTP/1.0 only with "keep-alive", neither with "close").
    bool requestRead(const QHttpServerRequest& request);
    // The place of the answer to the request just read, in the order of the requests.
    quint64 expectAnswer();
    // The answer for its place; it goes out once every earlier one has. An answer that
    // closes the connection is the last one written.
    void answer(quint64 ticket, const QByteArray& bytes, bool close, qint64 nowMs);

    // After an answer that closes the connection, requests still arriving are not served.
    bool closing() const { return closing_; }
    // A large request is being read, already past `bytes`.
    bool readingLarge(qint64 bytes) const { return large_ && requestBytes_ > bytes; }
    bool owesAnswers() const { return !owed_.empty(); }
    // The last moment a connection was opened or answered: a request that has not come
    // whole since does not count, so that a trickle of bytes does not keep it.
    qint64 lastActiveMs() const { return lastActiveMs_; }

private:
    // Where the HTTP server's reader stands in the request on the wire.
    enum class Reading { RequestStart, RequestLine, Rest };
    void readRequestLine();

    struct Owed {
        quint64 ticket = 0;
        bool ready = false;
        bool close = false;
        QByteArray bytes;
    };

    QTcpSocket* socket_;
    qint64 lastActiveMs_;
    qint64 requestBytes_ = 0;
    Reading reading_ = Reading::RequestStart;
    QByteArray requestLine_;
    bool http10_ = false;
    QByteArray largeLineStart_;
    qint64 largeMaxBytes_ = 0;
    bool large_ = false;
    std::deque<Owed> owed_;
    quint64 nextTicket_ = 0;
    bool closing_ = false;
};
