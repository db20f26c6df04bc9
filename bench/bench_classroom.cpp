// A class of 500 pupils in the browser, simulated on loopback: each joins and answers 30
// questions ("answer" and "Дальше"), eight connections' worth of pupils at a time. Reports
// the round trips' percentiles and how late the class's event loop runs a 10 ms timer; fails
// when any request fails, when the 99th percentile is 50 ms or more, when the journal does
// not hold every pupil's result exactly once, or when the loop stood still for a second.
#include "classroom/class_http_server.h"
#include "classroom/class_service.h"
#include "classroom/class_session.h"
#include "common/file_names.h"
#include "content/bank_files.h"
#include "content/question_record.h"
#include "results/result_records.h"
#include "settings/settings_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

namespace
{

constexpr int Pupils = 500;
constexpr int Questions = 30;
constexpr int ClientThreads = 8;

void prepareFolder()
{
    std::vector<vopros> bank;
    for (int i = 1; i <= 60; ++i) {
        vopros q;
        q.question = QStringLiteral("Вопрос %1: какое из утверждений верно?").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("Ответ %1.%2").arg(i).arg(slot));
        q.rightAnswerCode = i % 4 + 1;
        q.pictureFile = QStringLiteral("n");
        bank.push_back(q);
    }
    writeQuestions(Files::Bank, bank);
    writeBankLineCount(qint32(bank.size()) * 7);
    nastroika s{QStringLiteral("30"), QStringLiteral("27-30"), QStringLiteral("20-26"),
                QStringLiteral("12-19"), QStringLiteral("0-11")};
    writeSettingsRecord(s);
    writeTimeLimitRecord(vremya{});
    for (const QString& name : {Files::Journal, Files::Statistics}) {
        QFile file(name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
}

// The call's result; `longest` grows to the call's time when it took longer.
template <typename Call> auto timed(double& longest, Call call)
{
    QElapsedTimer timer;
    timer.start();
    auto result = call();
    longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
    return result;
}

// The class as the server sees it, with the longest any one call kept the loop: the part of
// the lateness that is the class's own work rather than the clients sharing the processor.
class TimedService : public ClassService
{
public:
    explicit TimedService(ClassService& service) : service_(service) {}

    ClassReply joinClass(const QJsonObject& request, const QString& address) override
    {
        return timed(longestRequestMs, [&] { return service_.joinClass(request, address); });
    }
    ClassReply state(const QJsonObject& request) override
    {
        return timed(longestRequestMs, [&] { return service_.state(request); });
    }
    ClassReply answerQuestion(const QJsonObject& request) override
    {
        return timed(longestRequestMs, [&] { return service_.answerQuestion(request); });
    }
    ClassReply nextQuestion(const QJsonObject& request) override
    {
        return timed(longestRequestMs, [&] { return service_.nextQuestion(request); });
    }
    ClassReply runResult(const QJsonObject& request) override
    {
        return timed(longestRequestMs, [&] { return service_.runResult(request); });
    }
    std::optional<QByteArray> pictureBytes(const QString& id) override
    {
        return service_.pictureBytes(id);
    }
    void tick() override
    {
        timed(longestTickMs, [&] {
            service_.tick();
            return 0;
        });
    }

    double longestRequestMs = 0;
    double longestTickMs = 0;

private:
    ClassService& service_;
};

// The class and its server, in a thread of their own with its event loop, as the teacher's
// window has them. A timer every 10 ms in that loop tells how late the loop gets to it: the
// teacher's window is as responsive as this lateness is small.
class ServerThread : public QThread
{
public:
    static constexpr int ProbeMs = 10;

    void run() override
    {
        SystemClassClock clock;
        ClassSession session(clock);
        session.start();
        TimedService timedSession(session);
        ClassHttpServer server(timedSession);
        server.listen(QStringLiteral("127.0.0.1"), 0);
        QElapsedTimer elapsed;
        qint64 last = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(ProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = elapsed.nsecsElapsed();
            lateMs.push_back(std::max(0.0, double(now - last) / 1e6 - ProbeMs));
            last = now;
        });
        elapsed.start();
        probe.start();
        ready.set_value({server.port(), session.code()});
        exec();
        longestRequestMs = timedSession.longestRequestMs;
        longestTickMs = timedSession.longestTickMs;
    }
    std::promise<std::pair<quint16, QString>> ready;
    double longestRequestMs = 0;
    double longestTickMs = 0;
    // How late each tick of the probe came; read once the thread has ended.
    std::vector<double> lateMs;
};

// One request on a kept connection and its answer's body; empty on any failure.
QByteArray roundTrip(QTcpSocket& socket, const QByteArray& path, const QJsonObject& body)
{
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    socket.write("POST " + path +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                 "application/json\r\nContent-Length: " +
                 QByteArray::number(json.size()) + "\r\n\r\n" + json);
    QByteArray received;
    while (true) {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end >= 0) {
            const qsizetype at = received.toLower().indexOf("content-length:");
            const qint64 length =
                received.mid(at + 15, received.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (received.size() >= end + 4 + length) {
                if (!received.startsWith("HTTP/1.1 200"))
                    return {};
                return received.mid(end + 4, length);
            }
        }
        if (!socket.waitForReadyRead(10000))
            return {};
        received += socket.readAll();
    }
}

struct ClientResult {
    std::vector<double> roundTripsMs;
    int errors = 0;
};

void simulatePupils(quint16 port, const QString& code, int first, int count, ClientResult& out)
{
    struct Pupil {
        std::unique_ptr<QTcpSocket> socket;
        QString token;
        int number = 1;
    };
    std::vector<Pupil> pupils(static_cast<size_t>(count));
    QElapsedTimer timer;
    const auto timed = [&](QTcpSocket& socket, const QByteArray& path, const QJsonObject& body) {
        timer.start();
        const QJsonObject answer = QJsonDocument::fromJson(roundTrip(socket, path, body)).object();
        out.roundTripsMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (answer.isEmpty())
            ++out.errors;
        return answer;
    };
    for (int i = 0; i < count; ++i) {
        Pupil& p = pupils[size_t(i)];
        p.socket = std::make_unique<QTcpSocket>();
        p.socket->connectToHost(QHostAddress::LocalHost, port);
        if (!p.socket->waitForConnected(10000)) {
            ++out.errors;
            continue;
        }
        p.token = timed(*p.socket, "/api/join",
                        {{"code", code}, {"name", QStringLiteral("Ученик %1").arg(first + i)}})
                      .value("token")
                      .toString();
    }
    for (int k = 1; k <= Questions; ++k)
        for (Pupil& p : pupils) {
            if (p.token.isEmpty())
                continue;
            timed(*p.socket, "/api/answer",
                  {{"token", p.token}, {"number", k}, {"choice", QJsonArray{1 + k % 4}}});
            timed(*p.socket, "/api/next", {{"token", p.token}, {"number", k}});
        }
}

void BM_ClassOf500(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    prepareFolder();

    for (auto _ : state) {
        ServerThread server;
        auto ready = server.ready.get_future();
        server.start();
        const auto [port, code] = ready.get();

        std::vector<ClientResult> results(ClientThreads);
        std::vector<std::thread> clients;
        const int slice = Pupils / ClientThreads;
        for (int t = 0; t < ClientThreads; ++t)
            clients.emplace_back([&, t, port = port, code = code] {
                const int first = t * slice + 1;
                const int count = t == ClientThreads - 1 ? Pupils - t * slice : slice;
                simulatePupils(port, code, first, count, results[size_t(t)]);
            });
        for (auto& c : clients)
            c.join();
        server.quit();
        server.wait();

        std::vector<double> all;
        int errors = 0;
        for (const auto& r : results) {
            all.insert(all.end(), r.roundTripsMs.begin(), r.roundTripsMs.end());
            errors += r.errors;
        }
        std::sort(all.begin(), all.end());
        const auto percentile = [&](double p) {
            return all.empty() ? 0.0
                               : all[std::min(all.size() - 1, size_t(p * double(all.size())))];
        };
        state.counters["requests"] = double(all.size());
        state.counters["errors"] = errors;
        state.counters["p50_ms"] = percentile(0.50);
        state.counters["p99_ms"] = percentile(0.99);
        state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
        std::vector<double> late = server.lateMs;
        std::sort(late.begin(), late.end());
        const double loopP99 =
            late.empty() ? 0.0
                         : late[std::min(late.size() - 1, size_t(0.99 * double(late.size())))];
        const double loopWorst = late.empty() ? 0.0 : late.back();
        state.counters["loop_late_p99_ms"] = loopP99;
        state.counters["loop_late_max_ms"] = loopWorst;
        state.counters["longest_request_ms"] = server.longestRequestMs;
        state.counters["longest_tick_ms"] = server.longestTickMs;

        // Every pupil once in the journal.
        const std::vector<ocenka> journal = readJournal(Files::Journal);
        QSet<QString> names;
        for (const ocenka& entry : journal)
            names.insert(entry.pupilName);
        state.counters["journal"] = double(journal.size());
        std::fprintf(stderr,
                     "requests %zu, errors %d, p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
                     "journal %zu; the loop late p99 %.2f ms, worst %.2f ms; the longest "
                     "request %.2f ms, tick %.2f ms\n",
                     all.size(), errors, percentile(0.50), percentile(0.99),
                     all.empty() ? 0.0 : all.back(), journal.size(), loopP99, loopWorst,
                     server.longestRequestMs, server.longestTickMs);
        if (errors > 0)
            state.SkipWithError("a request failed");
        else if (journal.size() != size_t(Pupils) || names.size() != Pupils)
            state.SkipWithError("the journal does not hold every pupil exactly once");
        else if (percentile(0.99) >= 50)
            state.SkipWithError("the 99th percentile of a round trip is 50 ms or more");
        else if (loopWorst >= 1000)
            state.SkipWithError("the class's event loop stood still for a second or more");
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_ClassOf500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
