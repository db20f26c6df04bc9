#include "classroom/http_connection.h"

#include <QHttpServerRequest>
#include <QTcpSocket>

#include <algorithm>

namespace
{

// No request line of the page's is near this; a longer one is left to the HTTP server's
// reader, which refuses what it cannot read.
constexpr qint64 MaxRequestLine = 8 * 1024;

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, qint64 nowMs)
    : QObject(socket), socket_(socket), lastActiveMs_(nowMs)
{
}

bool HttpConnection::arrived(qint64 maxRequestBytes)
{
    requestBytes_ += socket_->bytesAvailable();
    // The line comes first, so the bound on the request is known before its body.
    if (reading_ != Reading::Rest)
        readRequestLine();
    return requestBytes_ <= (large_ ? largeMaxBytes_ : maxRequestBytes);
}

void HttpConnection::allowLargeRequest(QByteArray requestLineStart, qint64 maxBytes)
{
    largeLineStart_ = std::move(requestLineStart);
    largeMaxBytes_ = maxBytes;
}

// The HTTP server's reader keeps the version of a request to itself, so the request line is
// read here from the bytes it has not taken yet. At the start of a request those begin with
// the line; within the line, the reader has already taken every byte before these.
void HttpConnection::readRequestLine()
{
    const QByteArray unread =
        socket_->peek(std::min(socket_->bytesAvailable(), MaxRequestLine + 1));
    qsizetype from = 0;
    // Blank lines between requests are skipped, as the reader skips them.
    if (reading_ == Reading::RequestStart)
        while (from < unread.size() && QByteArrayView(" \t\v\r\n").contains(unread[from]))
            ++from;
    const qsizetype end = unread.indexOf('\n', from);
    requestLine_ += unread.mid(from, end < 0 ? -1 : end - from);
    if (end < 0) {
        if (requestLine_.size() > MaxRequestLine)
            reading_ = Reading::Rest;
        else if (!requestLine_.isEmpty())
            reading_ = Reading::RequestLine;
        return;
    }
    http10_ = requestLine_.trimmed().split(' ').constLast() == "HTTP/1.0";
    large_ = !largeLineStart_.isEmpty() && requestLine_.startsWith(largeLineStart_);
    requestLine_.clear();
    reading_ = Reading::Rest;
}

bool HttpConnection::requestRead(const QHttpServerRequest& request)
{
    requestBytes_ = 0;
    reading_ = Reading::RequestStart;
    large_ = false;
    const bool http10 = std::exchange(http10_, false);
    bool close = false;
    bool keepAlive = false;
    for (const QByteArray& option : request.value("Connection").split(',')) {
        const QByteArray word = option.trimmed().toLower();
        close = close || word == "close";
        keepAlive = keepAlive || word == "keep-alive";
    }
    const bool stays = !close && (!http10 || keepAlive);
    closing_ = !stays;
    return stays;
}

quint64 HttpConnection::expectAnswer()
{
    owed_.push_back(Owed{nextTicket_, false, false, {}});
    return nextTicket_++;
}

void HttpConnection::answer(quint64 ticket, const QByteArray& bytes, bool close, qint64 nowMs)
{
    const auto place = std::find_if(owed_.begin(), owed_.end(),
                                    [ticket](const Owed& owed) { return owed.ticket == ticket; });
    if (place == owed_.end())
        return;
    place->ready = true;
    place->close = close;
    place->bytes = bytes;
    while (!owed_.empty() && owed_.front().ready) {
        Owed next = std::move(owed_.front());
        owed_.pop_front();
        if (socket_->state() == QAbstractSocket::ConnectedState)
            socket_->write(next.bytes);
        lastActiveMs_ = nowMs;
        if (next.close) {
            owed_.clear();
            socket_->disconnectFromHost();
            return;
        }
    }
}
