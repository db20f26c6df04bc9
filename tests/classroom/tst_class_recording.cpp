#include "class_fixture.h"

#include "results/run_recorder.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <map>
#include <mutex>

// The class's disk work, done by the run store's thread: what a pupil sees never waits for
// it, and what it writes is in the files once.
class TestClassRecording : public QObject
{
    Q_OBJECT

    static QJsonObject joined(ClassSession& session, const QString& name)
    {
        return session
            .joinClass({{QStringLiteral("code"), session.code()}, {QStringLiteral("name"), name}},
                       QStringLiteral("10.0.0.2"))
            .body;
    }
    static QJsonObject tokenOf(const QJsonObject& body)
    {
        return {{QStringLiteral("token"), body.value(QStringLiteral("token"))}};
    }
    static QJsonObject step(ClassSession& session, const QJsonObject& token,
                            const QJsonObject& state, bool answer)
    {
        QJsonObject request = token;
        request.insert(QStringLiteral("number"), state.value(QStringLiteral("number")));
        if (!answer)
            return session.nextQuestion(request).body;
        request.insert(QStringLiteral("choice"), QJsonArray{correctSlot(state)});
        return session.answerQuestion(request).body;
    }
    static QJsonObject answerAll(ClassSession& session, const QJsonObject& token)
    {
        QJsonObject state = session.state(token).body;
        while (state.value(QStringLiteral("status")).toString() == QStringLiteral("question"))
            state = step(session, token, step(session, token, state, true), false);
        return state;
    }

private Q_SLOTS:
    void cleanup() { setRecordingStop({}); }

    // The recorder is held up (a slow disk, a lock held by another program): the pupils who
    // finish meanwhile see their marks at once, and are recorded together when it goes on.
    void finishes_neverWaitForTheRecorder_andGoInTogether()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        std::vector<QJsonObject> tokens;
        for (const char* name : {"Первый", "Второй", "Третий"})
            tokens.push_back(tokenOf(joined(session, QString::fromUtf8(name))));
        QStringList recorded;
        session.runRecorded = [&](const PupilRun& pupil) { recorded.append(pupil.name); };

        QSemaphore entered;
        QSemaphore held;
        std::atomic<bool> holding = true;
        std::mutex mutex;
        std::map<QString, int> appends;
        setRecordingStop([&](const QString& file) {
            {
                const std::lock_guard lock(mutex);
                ++appends[file];
            }
            if (holding.exchange(false)) {
                entered.release();
                held.acquire();
            }
        });
        QCOMPARE(answerAll(session, tokens[0]).value("mark").toString(), QStringLiteral("5"));
        entered.acquire();
        for (size_t i = 1; i < tokens.size(); ++i)
            QCOMPARE(answerAll(session, tokens[i]).value("mark").toString(), QStringLiteral("5"));
        QVERIFY(recorded.isEmpty());
        held.release();
        session.waitForDiskWork();

        QCOMPARE(folder.journal().size(), size_t(3));
        QCOMPARE(recorded, (QStringList{"Первый", "Второй", "Третий"}));
        // The first finish alone, the two that came while it was held in one go.
        QCOMPARE(appends[Files::Journal], 2);
        QVERIFY(session.takeFailures().isEmpty());
    }

    // A class taken up again after a restart, with more pupils than one digit numbers: the
    // next pupil gets a run file of his own and nobody's run is written over.
    void resumedClass_newPupilKeepsEveryRun()
    {
        ClassFolder folder;
        ManualClock clock;
        {
            ClassSession session(clock);
            session.start();
            for (int i = 1; i <= 11; ++i)
                joined(session, QStringLiteral("Ученик %1").arg(i));
        }
        {
            ClassSession resumed(clock);
            QVERIFY(resumed.resumeKept());
            QCOMPARE(joined(resumed, QStringLiteral("Ученик 12")).value("number").toInt(), 1);
        }
        ClassSession again(clock);
        QVERIFY(again.resumeKept());
        QStringList names;
        for (const PupilProgress& p : again.progress())
            names.append(p.name);
        QCOMPARE(names.size(), 12);
        for (int i = 1; i <= 12; ++i)
            QVERIFY2(names.contains(QStringLiteral("Ученик %1").arg(i)),
                     qPrintable(names.join(u',')));
    }
};

QTEST_GUILESS_MAIN(TestClassRecording)
#include "tst_class_recording.moc"
