#pragma once

// Pupils of a class as the server meets them: each on a kept connection of its own, joining
// at its moment, pausing before every request, answering every question and asking for its
// result. One event loop drives them all, so the client costs little beside the server.
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

struct LoadPlan {
    int pupils = 500;
    int questions = 30;
    // Pupils join at moments spread evenly over this time; 0: all at once.
    int joinOverMs = 10000;
    // Before every request a pupil pauses for a time drawn from 0 to this.
    int pauseUpToMs = 500;
};

struct LoadResult {
    std::vector<double> roundTripsMs;
    int errors = 0;

    double percentile(double p) const
    {
        if (roundTripsMs.empty())
            return 0;
        std::vector<double> sorted = roundTripsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

class LoadPupil : public QObject
{
public:
    LoadPupil(const LoadPlan& plan, quint16 port, QString code, int number, LoadResult& result)
        : plan_(plan), port_(port), code_(std::move(code)), number_(number), result_(result),
          random_(std::mt19937::result_type(number))
    {
        connect(&socket_, &QTcpSocket::connected, this, [this] { pause(); });
        connect(&socket_, &QTcpSocket::readyRead, this, [this] { receive(); });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { fail(); });
    }

    void start(int atMs)
    {
        QTimer::singleShot(atMs, Qt::PreciseTimer, this,
                           [this] { socket_.connectToHost(QHostAddress::LocalHost, port_); });
    }
    bool done() const { return done_; }
    std::function<void()> finished;

private:
    // Requests: the join, an answer and "Дальше" for every question, the result.
    int requestCount() const { return 2 + 2 * plan_.questions; }

    void pause()
    {
        const int ms = plan_.pauseUpToMs > 0
                           ? std::uniform_int_distribution<int>(0, plan_.pauseUpToMs)(random_)
                           : 0;
        QTimer::singleShot(ms, Qt::PreciseTimer, this, [this] { send(); });
    }

    QJsonObject requestBody(QByteArray& path) const
    {
        if (step_ == 0) {
            path = "/api/join";
            return {{"code", code_}, {"name", QStringLiteral("Ученик %1").arg(number_)}};
        }
        if (step_ == requestCount() - 1) {
            path = "/api/result";
            return {{"token", token_}};
        }
        const int question = (step_ + 1) / 2;
        if (step_ % 2 == 1) {
            path = "/api/answer";
            return {{"token", token_}, {"number", question}, {"choice", QJsonArray{1}}};
        }
        path = "/api/next";
        return {{"token", token_}, {"number", question}};
    }

    void send()
    {
        QByteArray path;
        const QByteArray body = QJsonDocument(requestBody(path)).toJson(QJsonDocument::Compact);
        received_.clear();
        clock_.start();
        socket_.write("POST " + path +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    void receive()
    {
        received_ += socket_.readAll();
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const qsizetype at = received_.indexOf("Content-Length: ");
        if (at < 0 || at > end)
            return fail();
        const qint64 length =
            received_.mid(at + 16, received_.indexOf('\r', at) - at - 16).toLongLong();
        if (received_.size() < end + 4 + length)
            return;
        result_.roundTripsMs.push_back(double(clock_.nsecsElapsed()) / 1e6);
        if (!received_.startsWith("HTTP/1.1 200"))
            return fail();
        if (step_ == 0)
            token_ = QJsonDocument::fromJson(received_.mid(end + 4, length))
                         .object()
                         .value(QStringLiteral("token"))
                         .toString();
        if (++step_ == requestCount())
            return finish();
        pause();
    }

    void fail()
    {
        if (done_)
            return;
        ++result_.errors;
        finish();
    }

    void finish()
    {
        done_ = true;
        socket_.disconnect(this);
        socket_.abort();
        if (finished)
            finished();
    }

    const LoadPlan& plan_;
    quint16 port_;
    QString code_;
    int number_;
    LoadResult& result_;
    std::mt19937 random_;
    QTcpSocket socket_;
    QElapsedTimer clock_;
    QByteArray received_;
    QString token_;
    int step_ = 0;
    bool done_ = false;
};

// Runs the plan against the server at `port` in the calling thread's event loop and returns
// every round trip; a pupil who has not finished after `limitMs` counts as an error.
inline LoadResult driveClass(const LoadPlan& plan, quint16 port, const QString& code,
                             int limitMs = 180000)
{
    LoadResult result;
    result.roundTripsMs.reserve(size_t(plan.pupils) * size_t(2 + 2 * plan.questions));
    QEventLoop loop;
    std::vector<std::unique_ptr<LoadPupil>> pupils;
    int left = plan.pupils;
    for (int i = 0; i < plan.pupils; ++i) {
        pupils.push_back(std::make_unique<LoadPupil>(plan, port, code, i + 1, result));
        pupils.back()->finished = [&] {
            if (--left == 0)
                loop.quit();
        };
        pupils.back()->start(plan.pupils > 1 ? plan.joinOverMs * i / (plan.pupils - 1) : 0);
    }
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    for (const auto& pupil : pupils)
        if (!pupil->done())
            ++result.errors;
    return result;
}
