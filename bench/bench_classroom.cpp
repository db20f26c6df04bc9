// A class of 500 pupils in the browser, on loopback, driven the way a class is: the pupils
// join over 10 s, each pauses 0 to 500 ms before every request, answers 30 questions ("answer"
// and "Дальше") and asks for the result; then all 500 at once without pauses. Beside each, the
// same client against the floor: a minimal Qt HTTP Server answering one fixed JSON. Reports
// the round trips' percentiles of both; fails when any request fails or the journal does not
// hold every pupil's result exactly once. The goals on the percentiles are scripts/bench.sh's.
#include "class_load_client.h"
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
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <future>

namespace
{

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

// The class as the server sees it, with the longest any one call kept its thread: the
// class's own share of a round trip.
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

// A server in a thread of its own with its event loop, as the teacher's window has it. `serve`
// runs in that thread, sets up the server and returns its port and the class code; `after`
// runs there once the loop has ended.
class ServerThread : public QThread
{
public:
    using Serve = std::function<std::pair<quint16, QString>()>;
    explicit ServerThread(Serve serve) : serve_(std::move(serve)) {}

    void run() override
    {
        ready.set_value(serve_());
        exec();
        if (after)
            after();
    }
    std::promise<std::pair<quint16, QString>> ready;
    std::function<void()> after;

private:
    Serve serve_;
};

// The figures of one server under the plan.
LoadResult underLoad(const LoadPlan& plan, ServerThread& server)
{
    auto ready = server.ready.get_future();
    server.start();
    const auto [port, code] = ready.get();
    LoadResult result = driveClass(plan, port, code);
    server.quit();
    server.wait();
    return result;
}

LoadResult floorUnderLoad(const LoadPlan& plan)
{
    std::unique_ptr<QHttpServer> http;
    ServerThread server([&http] {
        http = std::make_unique<QHttpServer>();
        const QJsonObject fixed{{"token", "0123456789abcdef0123456789abcdef"},
                                {"status", "question"}};
        for (const char* path : {"/api/join", "/api/answer", "/api/next", "/api/result"})
            http->route(QString::fromLatin1(path), [fixed] { return QHttpServerResponse(fixed); });
        return std::pair{http->listen(QHostAddress::LocalHost, 0), QString()};
    });
    server.after = [&http] { http.reset(); };
    return underLoad(plan, server);
}

struct ClassFigures {
    LoadResult load;
    double longestRequestMs = 0;
    double longestTickMs = 0;
    size_t journal = 0;
    bool everyPupilOnce = false;
};

ClassFigures classUnderLoad(const LoadPlan& plan)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    prepareFolder();

    ClassFigures figures;
    SystemClassClock clock;
    std::unique_ptr<ClassSession> session;
    std::unique_ptr<TimedService> timedService;
    std::unique_ptr<ClassHttpServer> http;
    ServerThread server([&] {
        session = std::make_unique<ClassSession>(clock);
        session->start();
        timedService = std::make_unique<TimedService>(*session);
        http = std::make_unique<ClassHttpServer>(*timedService);
        http->listen(QStringLiteral("127.0.0.1"), 0);
        return std::pair{http->port(), session->code()};
    });
    server.after = [&] {
        http.reset();
        figures.longestRequestMs = timedService->longestRequestMs;
        figures.longestTickMs = timedService->longestTickMs;
        session.reset();
    };
    figures.load = underLoad(plan, server);

    const std::vector<ocenka> journal = readJournal(Files::Journal);
    QSet<QString> names;
    for (const ocenka& entry : journal)
        names.insert(entry.pupilName);
    figures.journal = journal.size();
    figures.everyPupilOnce = journal.size() == size_t(plan.pupils) && names.size() == plan.pupils;
    QDir::setCurrent(previous);
    return figures;
}

void runClass(benchmark::State& state, const char* name, const LoadPlan& plan)
{
    for (auto _ : state) {
        const LoadResult floor = floorUnderLoad(plan);
        const ClassFigures figures = classUnderLoad(plan);
        const LoadResult& load = figures.load;
        const double p99 = load.percentile(0.99);
        const double floorP99 = floor.percentile(0.99);
        state.counters["requests"] = double(load.roundTripsMs.size());
        state.counters["p50_ms"] = load.percentile(0.50);
        state.counters["p99_ms"] = p99;
        state.counters["max_ms"] = load.percentile(1);
        state.counters["floor_p50_ms"] = floor.percentile(0.50);
        state.counters["floor_p99_ms"] = floorP99;
        state.counters["p99_over_floor"] = floorP99 > 0 ? p99 / floorP99 : 0;
        state.counters["longest_request_ms"] = figures.longestRequestMs;
        state.counters["longest_tick_ms"] = figures.longestTickMs;
        state.counters["journal"] = double(figures.journal);
        std::fprintf(stderr,
                     "%s: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms; the floor p50 "
                     "%.2f ms, p99 %.2f ms; the longest request %.2f ms, tick %.2f ms; journal "
                     "%zu\n",
                     name, load.roundTripsMs.size(), load.percentile(0.5), p99, load.percentile(1),
                     floor.percentile(0.5), floorP99, figures.longestRequestMs,
                     figures.longestTickMs, figures.journal);
        if (floor.errors > 0 || load.errors > 0)
            state.SkipWithError("a request failed");
        else if (!figures.everyPupilOnce)
            state.SkipWithError("the journal does not hold every pupil exactly once");
    }
}

void BM_ClassPaced(benchmark::State& state)
{
    runClass(state, "paced", LoadPlan{});
}
BENCHMARK(BM_ClassPaced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassAtOnce(benchmark::State& state)
{
    LoadPlan plan;
    plan.joinOverMs = 0;
    plan.pauseUpToMs = 0;
    runClass(state, "at once", plan);
}
BENCHMARK(BM_ClassAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
