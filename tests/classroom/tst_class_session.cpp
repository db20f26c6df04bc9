/*
 * Drives ClassSession directly, with no server, through joining, answering, moving on, running out
 * of time, ending a class, restarting from the class's files and failing to write them. Each test
 * makes its own ClassFolder, a ManualClock that moves only when told, and one or more sessions.
 * start() opens a new class, while resumeKept() on a fresh session takes up the class kept on
 * disk, which is how these tests model a restart. Requests are JSON objects built from the token
 * of the join reply, and the helpers send an answer or a "Дальше" for the question a given state
 * shows. Results reach the journal, statistics and answers log through disk work, so tests call
 * waitForDiskWork or endClass before reading folder.journal() or readAnswersLog().
 */
#include "class_fixture.h"

#include "common/errors.h"
#include "results/answers_log.h"
#include "support/error_of.h"
#include "support/full_disk.h"
#include "support/planted_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Takes the request by value and returns the changed copy, so the caller's object stays as it was
// and calls can nest, as in with(with(token, "number", 2), "choice", ...).
QJsonObject with(QJsonObject request, const QString& key, const QJsonValue& value)
{
    request.insert(key, value);
    return request;
}

} // namespace

// Each slot below builds its own folder, clock and session, so no state is carried from one test
// to the next.
class TestClassSession : public QObject
{
    Q_OBJECT

    // Joins one pupil; returns the reply's body, with the token.
    static QJsonObject joined(ClassSession& session, const QString& name,
                              const QString& address = QStringLiteral("10.0.0.2"))
    {
        // The address is passed with every join because refusals of wrong codes are counted per
        // address, as wrongCodes_areLimitedPerAddress shows.
        const ClassReply reply = session.joinClass(
            {{QStringLiteral("code"), session.code()}, {QStringLiteral("name"), name}}, address);
        // A refused join is only logged, and its body is still returned; the caller then finds no
        // token in it, and the failure shows up at the first request built from that token.
        if (reply.status != 200)
            qWarning() << reply.body;
        return reply.body;
    }

    static QJsonObject tokenOf(const QJsonObject& body)
    {
        // Keeps nothing but the token, so every request built from it carries only what the
        // helpers add.
        return {{QStringLiteral("token"), body.value(QStringLiteral("token"))}};
    }

    // The question number is copied from the state passed in, not from the session, so passing an
    // old state sends an answer for an earlier question; several tests do this on purpose to send
    // repeats and late answers.
    static QJsonObject choose(ClassSession& session, const QJsonObject& token,
                              const QJsonObject& state, QJsonArray choice)
    {
        QJsonObject request = token;
        request.insert(QStringLiteral("number"), state.value(QStringLiteral("number")));
        request.insert(QStringLiteral("choice"), choice);
        return session.answerQuestion(request).body;
    }

    // Like choose, the number comes from the given state, so a repeated "Дальше" can be made by
    // passing the same state twice.
    static QJsonObject next(ClassSession& session, const QJsonObject& token,
                            const QJsonObject& state)
    {
        return session
            .nextQuestion(
                with(token, QStringLiteral("number"), state.value(QStringLiteral("number"))))
            .body;
    }

    // Answers every question, the first `wrong` of them wrongly; returns the final state.
    static QJsonObject answerAll(ClassSession& session, const QJsonObject& token, int wrong)
    {
        // Starts from the session's current state, so it also works for a run that is already part
        // way through or taken up after a restart.
        QJsonObject state = session.state(token).body;
        // The loop ends as soon as the status is anything but "question", for instance "finished"
        // after the last question or when time is up.
        for (int k = 0;
             state.value(QStringLiteral("status")).toString() == QStringLiteral("question"); ++k) {
            // k counts the questions answered by this call. With wrong = 1 and four questions, k =
            // 0 gets a wrong slot and k = 1 to 3 the right one, giving the mark "4" of
            // fullRun_recordsTheMarkOnce.
            const int slot = k < wrong ? wrongSlot(state) : correctSlot(state);
            state = choose(session, token, state, {slot});
            state = next(session, token, state);
        }
        return state;
    }

private Q_SLOTS:
    // Rows whose code is the string "CODE" have it replaced by the session's real code in
    // join_refusals, since that code exists only after start(); those rows test the name and not
    // the code.
    void join_refusals_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        const QString code = QStringLiteral("CODE");
        QTest::newRow("wrong code")
            << QJsonObject{{"code", "000000"}, {"name", "Иванов Иван"}} << 403 << "wrong-code";
        // A number in place of the code string is refused as a wrong code with 403, not as a
        // malformed request.
        QTest::newRow("code as a number")
            << QJsonObject{{"code", 123456}, {"name", "Иванов Иван"}} << 403 << "wrong-code";
        QTest::newRow("no name") << QJsonObject{{"code", code}} << 400 << "no-name";
        QTest::newRow("blank name")
            << QJsonObject{{"code", code}, {"name", "   "}} << 400 << "no-name";
        // A name of 201 characters is refused as "bad-request", unlike the empty or blank names,
        // which get their own kind "no-name".
        QTest::newRow("name too long")
            << QJsonObject{{"code", code}, {"name", QString(201, u'я')}} << 400 << "bad-request";
        // Mixed characters: join_refusals expects the reply to name "Ω😀" as the ones that cannot
        // be stored, and a confirmed join to keep the rest.
        QTest::newRow("unstorable name")
            << QJsonObject{{"code", code}, {"name", "ИваноΩв 😀"}} << 409 << "unstorable-name";
        // A control character is refused even when the pupil would keep the name.
        for (const char16_t c : {u'\x01', u'\t', u'\n', u'\0'})
            QTest::addRow("control character %d", int(c))
                << QJsonObject{{"code", code},
                               {"name",
                                QStringLiteral("Иванов") + QChar(c) + QStringLiteral("Иван")},
                               {"confirmUnstorable", true}}
                << 409 << "unstorable-name";
    }

    // Checks the refusal itself and then that nothing was left behind: no token in the reply and
    // no pupil in progress().
    void join_refusals()
    {
        QFETCH(QJsonObject, request);
        QFETCH(int, status);
        QFETCH(QString, kind);
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        // Rows meant to carry the right code get it here; the others keep their wrong code.
        if (request.value("code").toString() == QStringLiteral("CODE"))
            request.insert("code", session.code());
        const ClassReply reply = session.joinClass(request, QStringLiteral("10.0.0.2"));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body.value("kind").toString(), kind);
        QVERIFY(!reply.body.contains("token"));
        QVERIFY(session.progress().empty());
        // Only rows without confirmUnstorable get a second join; the control-character rows were
        // already confirmed and must stay refused.
        if (kind == u"unstorable-name" && !request.contains("confirmUnstorable")) {
            // The characters are named; the pupil may keep the name all the same.
            QCOMPARE(reply.body.value("unstorable").toString(), QStringLiteral("Ω😀"));
            const ClassReply confirmed = session.joinClass(with(request, "confirmUnstorable", true),
                                                           QStringLiteral("10.0.0.2"));
            QCOMPARE(confirmed.status, 200);
            // Each unstorable character becomes one "?", the emoji as well, although QString holds
            // it as two UTF-16 units.
            QCOMPARE(confirmed.body.value("name").toString(), QStringLiteral("Ивано?в ?"));
        }
    }

    // One session is started five times; every code must be exactly six digits, and at least four
    // of the five must differ, which allows one repeat.
    void code_isSixDigitsAndNewForEachClass()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        QSet<QString> codes;
        for (int i = 0; i < 5; ++i) {
            session.start();
            QVERIFY2(
                QRegularExpression(QStringLiteral("^\\d{6}$")).match(session.code()).hasMatch(),
                qPrintable(session.code()));
            codes.insert(session.code());
        }
        QVERIFY(codes.size() >= 4);
    }

    // Five wrong codes from one address, each answered with 403 and a delay of at least a second,
    // lock that address out; the right code then gets 429 from it while another address is still
    // let in.
    void wrongCodes_areLimitedPerAddress()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        // The trailing letter makes this a code that can never match, whatever code the session
        // drew.
        const QJsonObject wrong{{"code", "999999x"}, {"name", "Петров"}};
        for (int i = 0; i < 5; ++i) {
            const ClassReply reply = session.joinClass(wrong, "10.0.0.9");
            QCOMPARE(reply.status, 403);
            QVERIFY(reply.delayMs >= 1000);
        }
        // Even the right code is refused now from that address, not from another.
        const QJsonObject right{{"code", session.code()}, {"name", "Петров"}};
        QCOMPARE(session.joinClass(right, "10.0.0.9").status, 429);
        QCOMPARE(session.joinClass(right, "10.0.0.10").status, 200);
        clock.advanceSeconds(61);
        // Another pupil at that address, as the name has its run in the class now.
        QCOMPARE(
            session.joinClass(with(right, "name", QStringLiteral("Петрова")), "10.0.0.9").status,
            200);
    }

    // Wrong answers of four mapped to the expected mark: none gives "5", one gives "4", all four
    // give "2".
    void fullRun_recordsTheMarkOnce_data()
    {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("mark");
        QTest::newRow("all right") << 0 << "5";
        QTest::newRow("one wrong") << 1 << "4";
        QTest::newRow("all wrong") << 4 << "2";
    }

    void fullRun_recordsTheMarkOnce()
    {
        QFETCH(int, wrong);
        QFETCH(QString, mark);
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject body = joined(session, QStringLiteral("Иванов Иван"));
        const QJsonObject token = tokenOf(body);
        // The join reply already holds the first question: number 1 of a count of 4. With the
        // default folder it carries no secondsLeft, unlike the timed folders of later tests.
        QCOMPARE(body.value("number").toInt(), 1);
        QCOMPARE(body.value("count").toInt(), 4);
        QVERIFY(!body.contains("secondsLeft"));
        const QJsonObject last = answerAll(session, token, wrong);
        QCOMPARE(last.value("status").toString(), QStringLiteral("finished"));
        QCOMPARE(last.value("mark").toString(), mark);

        // A "Дальше" sent again after the end changes nothing.
        QCOMPARE(next(session, token, QJsonObject{{"number", 4}}).value("mark").toString(), mark);
        // The journal is read right after endClass, so the test expects endClass to leave the
        // finished run's write done.
        session.endClass();
        const auto journal = folder.journal();
        QCOMPARE(journal.size(), size_t(1));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Иванов Иван"));
        QCOMPARE(journal[0].mark, mark);
        // One statistics entry for each of the four questions answered.
        QCOMPARE(folder.statisticsCount(), 4);

        // runResult is asked for after the class has ended, so the result stays available to the
        // pupil's page.
        const QJsonObject result = session.runResult(token).body;
        QCOMPARE(result.value("correct").toInt(), 4 - wrong);
        // As the test window: the wrong answers are reviewed unless the mark is 5.
        QCOMPARE(result.value("review").toArray().size(), mark == u"5" ? 0 : wrong);
        // Each question's text ends with its number n, and the expected right answer is "Ответ
        // n.(n % 4 + 1)": question 3 gives "Ответ 3.4", question 4 wraps round to "Ответ 4.1".
        for (const QJsonValue item : result.value("review").toArray()) {
            const QString question = item["question"].toString();
            const QString n = question.mid(question.lastIndexOf(u' ') + 1);
            QCOMPARE(item["answers"].toArray(),
                     QJsonArray{QStringLiteral("Ответ %1.%2").arg(n).arg(n.toInt() % 4 + 1)});
        }
    }

    // Changed answers and repeated requests must leave one answer per question, and one journal
    // entry at the end.
    void answer_changeAndDuplicates_countOnce()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Сидоров")));
        QJsonObject first = session.state(token).body;
        // "Дальше" before any answer is refused, as the button is disabled.
        QCOMPARE(session.nextQuestion(with(token, "number", 1)).status, 409);
        // Wrong, then right, then the same again: one right answer.
        QJsonObject state = choose(session, token, first, {wrongSlot(first)});
        // The answer reply echoes the slots just chosen, which is what a reloaded page relies on.
        QCOMPARE(state.value("chosen").toArray(), QJsonArray{wrongSlot(first)});
        // The right answer replaces the wrong one, and sending it a second time must change
        // nothing more.
        choose(session, token, first, {correctSlot(first)});
        choose(session, token, first, {correctSlot(first)});
        // Uses the state of question 1, so this "Дальше" carries number 1 and moves the run to
        // question 2.
        const QJsonObject second = next(session, token, first);
        QCOMPARE(second.value("number").toInt(), 2);
        // The same "Дальше" and an answer for question 1 arrive again: nothing moves.
        QCOMPARE(next(session, token, first).value("number").toInt(), 2);
        QCOMPARE(choose(session, token, first, {wrongSlot(first)}).value("answered").toBool(),
                 false);
        // Malformed choices are refused.
        for (const QJsonArray& bad :
             {QJsonArray{}, QJsonArray{1, 2}, QJsonArray{5}, QJsonArray{1, 1}, QJsonArray{"1"}})
            QCOMPARE(session.answerQuestion(with(with(token, "number", 2), "choice", bad)).status,
                     400);
        // The first question was finally answered right and the rest are answered right here, so
        // the mark is "5".
        const QJsonObject last = answerAll(session, token, 0);
        QCOMPARE(last.value("mark").toString(), QStringLiteral("5"));
        // The finish is written by disk work, so the test waits for it before it reads the
        // journal.
        session.waitForDiskWork();
        QCOMPARE(folder.journal().size(), size_t(1));
    }

    void multipleAnswers_needExactlyTheCorrectBoxes()
    {
        // A bank of two questions, both with several right boxes, as the "multiple" flag of the
        // first state confirms.
        std::vector<vopros> bank{makeQuestion(1, 13), makeQuestion(2, 24)};
        ClassFolder folder(0, 2, 0, bank);
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Орлова")));
        QJsonObject state = session.state(token).body;
        QVERIFY(state.value("multiple").toBool());
        // The first question asked gets the right boxes after a change of mind, the second
        // one box too few.
        const bool firstIsOne = state.value("question").toString() == QStringLiteral("Вопрос 1");
        const QJsonArray right1{slotOf(state, firstIsOne ? 1 : 2),
                                slotOf(state, firstIsOne ? 3 : 4)};
        const int extra = slotOf(state, firstIsOne ? 2 : 1);
        // An extra box is sent first, then exactly the right two; the later choice replaces the
        // earlier one, so the first question counts as right.
        choose(session, token, state, {right1[0], right1[1], extra});
        choose(session, token, state, right1);
        state = next(session, token, state);
        const QJsonArray tooFew{slotOf(state, firstIsOne ? 2 : 1)};
        // One box of the two right ones is not enough: the second question counts as wrong.
        choose(session, token, state, tooFew);
        state = next(session, token, state);
        QCOMPARE(state.value("status").toString(), QStringLiteral("finished"));
        const QJsonObject result = session.runResult(token).body;
        // One right of two, and the single review entry is the question with too few boxes.
        QCOMPARE(result.value("correct").toInt(), 1);
        QCOMPARE(result.value("review").toArray().size(), 1);
    }

    void resume_sameQuestionAndTimeLeft_acrossRestart()
    {
        // With this folder the first join reports 120 seconds left, which the countdown below is
        // measured from.
        ClassFolder folder(10, 4, 2);
        ManualClock clock;
        QString code;
        QJsonObject token;
        {
            ClassSession session(clock);
            session.start();
            code = session.code();
            const QJsonObject body = joined(session, QStringLiteral("Кузнецов"));
            token = tokenOf(body);
            // The seconds and the clock text agree: 120 seconds is shown as "02:00".
            QCOMPARE(body.value("secondsLeft").toInt(), 120);
            QCOMPARE(body.value("clock").toString(), QStringLiteral("02:00"));
            QJsonObject state = choose(session, token, body, {correctSlot(body)});
            state = next(session, token, state);
            choose(session, token, state, {wrongSlot(state)});
            // Thirty seconds pass on question 2, after a wrong answer to it.
            clock.advanceSeconds(30);
            // A reload: the same question, its answer, the time gone on.
            const QJsonObject reload = session.state(token).body;
            // A reload keeps the question, the chosen slot and the time: 120 - 30 = 90 seconds
            // left.
            QCOMPARE(reload.value("number").toInt(), 2);
            QCOMPARE(reload.value("chosen").toArray(), QJsonArray{wrongSlot(state)});
            QCOMPARE(reload.value("secondsLeft").toInt(), 90);
        }
        // The program stops and starts again; the phone comes back ten seconds later.
        clock.advanceSeconds(10);
        // The session above is gone; this one starts from what it left on disk.
        ClassSession restarted(clock);
        // resumeKept must find the class and keep its code, so the pupils' pages go on working.
        QVERIFY(restarted.resumeKept());
        QCOMPARE(restarted.code(), code);
        QJsonObject state = restarted.state(token).body;
        QCOMPARE(state.value("number").toInt(), 2);
        // The ten seconds with no session running still count: 120 - 30 - 10 = 80. Time left
        // follows the clock, not how long a session has been running.
        QCOMPARE(state.value("secondsLeft").toInt(), 80);
        // The wrong answer given before the restart is kept, so "Дальше" is allowed at once.
        QCOMPARE(state.value("answered").toBool(), true);
        state = next(restarted, token, state);
        // The last two questions are answered right; with question 1 right and question 2 wrong
        // the mark is "4".
        state = answerAll(restarted, token, 0);
        // One wrong answer of four, kept across the restart.
        QCOMPARE(state.value("mark").toString(), QStringLiteral("4"));
        restarted.waitForDiskWork();
        QCOMPARE(folder.journal().size(), size_t(1));
        // A result recorded before a restart is not recorded again.
        ClassSession again(clock);
        QVERIFY(again.resumeKept());
        QCOMPARE(again.state(token).body.value("mark").toString(), QStringLiteral("4"));
        again.waitForDiskWork();
        QCOMPARE(folder.journal().size(), size_t(1));
    }

    void timeUp_endsTheRunAsTheCountdownDoes()
    {
        // With this folder the first join reports 60 seconds, as the existing comment below says.
        ClassFolder folder(10, 4, 1);
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject first = joined(session, QStringLiteral("Лебедев"));
        // A one-minute test gives one minute, from "01:00".
        QCOMPARE(first.value("secondsLeft").toInt(), 60);
        QCOMPARE(first.value("clock").toString(), QStringLiteral("01:00"));
        const QJsonObject token = tokenOf(first);
        // Question 1 is answered right and the run moves to question 2, which is left unanswered
        // until time runs out.
        QJsonObject state = choose(session, token, first, {correctSlot(first)});
        next(session, token, state);
        clock.advanceSeconds(59);
        state = session.state(token).body;
        // 60 - 59 = 1 second left, shown as "00:01".
        QCOMPARE(state.value("secondsLeft").toInt(), 1);
        QCOMPARE(state.value("clock").toString(), QStringLiteral("00:01"));
        clock.advanceSeconds(1);
        // Nobody asks: the class's own second ends the run and writes its result.
        session.tick();
        session.waitForDiskWork();
        QCOMPARE(folder.journal().size(), size_t(1));
        state = session.state(token).body;
        QCOMPARE(state.value("status").toString(), QStringLiteral("finished"));
        // A run ended by time has status "finished" and the timeUp flag set.
        QVERIFY(state.value("timeUp").toBool());
        // One right of four: the unanswered questions are not right. The statistics have
        // the two questions shown, the second unanswered; the other two were never asked.
        QCOMPARE(state.value("mark").toString(), QStringLiteral("2"));
        // "y" is question 1 answered right, "n" question 2 shown and left unanswered; the two
        // never shown add nothing.
        QCOMPARE(folder.statisticsOutcomes(), QStringLiteral("yn"));
        // An answer that arrives late changes nothing.
        choose(session, token, QJsonObject{{"number", 2}}, {1});
        QCOMPARE(folder.journal().size(), size_t(1));
    }

    // Ending a class finishes every run, removes the class's folder and refuses new joins, while
    // the pupils' results remain.
    void endClass_endsOpenRunsAndTakesNobodyNew()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject done = tokenOf(joined(session, QStringLiteral("Первый")));
        // The first pupil finishes before the class ends; the second answers only question 1 and
        // never presses "Дальше".
        answerAll(session, done, 0);
        const QJsonObject open = tokenOf(joined(session, QStringLiteral("Второй")));
        QJsonObject state = session.state(open).body;
        choose(session, open, state, {correctSlot(state)});
        // The class's folder exists while the class runs, so its removal by endClass can be
        // checked below.
        QVERIFY(QDir(QStringLiteral("klass")).exists());

        session.endClass();
        QVERIFY(!session.running());
        QVERIFY(!QDir(QStringLiteral("klass")).exists());
        const auto journal = folder.journal();
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Второй"));
        // The open run is recorded with one right of four, which gives "2".
        QCOMPARE(journal[1].mark, QStringLiteral("2"));
        state = session.state(open).body;
        // The open run's page now reports classEnded.
        QVERIFY(state.value("classEnded").toBool());
        QCOMPARE(
            session.joinClass({{"code", session.code()}, {"name", "Третий"}}, "10.0.0.3").status,
            410);
        const auto progress = session.progress();
        QCOMPARE(progress.size(), size_t(2));
        // Both pupils stay in progress(), each marked finished, the second by endClass.
        QVERIFY(progress[0].finished && progress[1].finished);
    }

    // "Завершить" (as SIGTERM to the server does) ends runs part way: a question shown and
    // not answered is wrong in the statistics, one never shown is not there at all; the
    // journal's mark is the usual one.
    void endClass_statisticsOnlyOfQuestionsShown_data()
    {
        // Each step answers the question the current state shows ("right" or "wrong") or presses
        // "Дальше" ("next").
        QTest::addColumn<QStringList>("steps"); // "right", "wrong", "next"
        QTest::addColumn<QString>("outcomes");
        // A pupil who never began gives no result at all; the teacher sees "не начал".
        QTest::newRow("nothing answered") << QStringList{} << "";
        // The wrong answer to question 1 gives "n", and question 2, shown after "Дальше" but not
        // answered, gives a second "n".
        QTest::newRow("one wrong answer") << QStringList{"wrong", "next"} << "nn";
        // Without "Дальше" only question 1 was ever shown, so the statistics hold a single "y".
        QTest::newRow("one right answer, no Дальше") << QStringList{"right"} << "y";
        QTest::newRow("right, then wrong without Дальше")
            << QStringList{"right", "next", "wrong"} << "yn";
    }
    void endClass_statisticsOnlyOfQuestionsShown()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, outcomes);
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Ушедший")));
        QJsonObject state = session.state(token).body;
        // The state is replaced by each reply, so every step names the question the run is on.
        for (const QString& step : steps) {
            if (step == u"next")
                state = next(session, token, state);
            else
                state = choose(session, token, state,
                               {step == u"right" ? correctSlot(state) : wrongSlot(state)});
        }
        // endClass is the only thing that finishes the run here; the statistics are read right
        // after it.
        session.endClass();
        QCOMPARE(folder.statisticsOutcomes(), outcomes);
        const std::vector<PupilProgress> progress = session.progress();
        QCOMPARE(progress.size(), size_t(1));
        // A pupil who never answered leaves nothing in the journal or the answers log and is shown
        // as not started.
        if (outcomes.isEmpty()) {
            QVERIFY(folder.journal().empty());
            QVERIFY(readAnswersLog().runs.empty());
            QVERIFY(progress[0].notStarted && !progress[0].finished);
            return;
        }
        QVERIFY(progress[0].finished && !progress[0].notStarted);
        QCOMPARE(folder.journal().size(), size_t(1));
        // At most one of four answers is right in every row, so the journal's mark is always "2".
        QCOMPARE(folder.journal()[0].mark, QStringLiteral("2"));
        QCOMPARE(readAnswersLog().runs.size(), size_t(1));
        // The answers log holds four answers even when fewer questions were shown.
        QCOMPARE(readAnswersLog().runs[0].answerCount, 4u);
    }

    // The server is killed after the result went in but before the run's file said so: the
    // restarted class takes the run up again, and its end writes nothing twice.
    void restartAfterRecording_writesNothingTwice_data()
    {
        // Which stale run file is put back after the kill: one saved before the last "Дальше", or
        // the finished one with its "recorded" field set to false.
        QTest::addColumn<bool>("finishedInTheFile");
        QTest::newRow("the file before the last Дальше") << false;
        QTest::newRow("the file finished, not recorded") << true;
    }
    void restartAfterRecording_writesNothingTwice()
    {
        QFETCH(bool, finishedInTheFile);
        ClassFolder folder;
        ManualClock clock;
        QJsonObject token;
        QByteArray stale;
        const QString runFile = QStringLiteral("klass/run-1.json");
        {
            ClassSession session(clock);
            session.start();
            token = tokenOf(joined(session, QStringLiteral("Убитый")));
            QJsonObject state = session.state(token).body;
            // Questions 1 to 3 answered right, question 4 answered wrong without "Дальше", so the
            // finish gives "4".
            for (int k = 1; k < 4; ++k) {
                state = choose(session, token, state, {correctSlot(state)});
                state = next(session, token, state);
            }
            state = choose(session, token, state, {wrongSlot(state)});
            // tick and the wait put the run file on disk before it is copied; the copy must not be
            // empty.
            session.tick();
            session.waitForDiskWork();
            stale = folder.folder.readFile(runFile);
            QVERIFY(!stale.isEmpty());
            // The last "Дальше" finishes the run, and the mark is recorded in the journal.
            QCOMPARE(next(session, token, state).value("mark").toString(), QStringLiteral("4"));
            session.waitForDiskWork();
            if (finishedInTheFile) {
                // The finished file is taken and made to say that its result was not recorded,
                // while the journal already has it.
                QJsonObject run = QJsonDocument::fromJson(folder.folder.readFile(runFile)).object();
                run.insert(QStringLiteral("recorded"), false);
                stale = QJsonDocument(run).toJson();
            }
        }
        // The stale bytes are written back after the session is gone, so nothing overwrites them
        // before the restart reads them.
        folder.folder.writeFile(runFile, stale);
        // Exactly one journal entry exists before the restart, so any second write would show
        // below.
        QCOMPARE(folder.journal().size(), size_t(1));

        ClassSession restarted(clock);
        QVERIFY(restarted.resumeKept());
        // The run is finished as recorded: the pupil's page shows its mark, and a last
        // "Дальше" sent again, even with another answer, changes nothing.
        QJsonObject state = restarted.state(token).body;
        QCOMPARE(state.value("status").toString(), QStringLiteral("finished"));
        QCOMPARE(state.value("mark").toString(), QStringLiteral("4"));
        // An answer and a "Дальше" for question 4 are sent again after the restart, the answer
        // with a different slot; the mark stays "4".
        state = choose(restarted, token, QJsonObject{{"number", 4}}, {1});
        state = next(restarted, token, QJsonObject{{"number", 4}});
        QCOMPARE(state.value("mark").toString(), QStringLiteral("4"));
        // The review still holds only the one wrong answer given before the restart.
        QCOMPARE(restarted.runResult(token).body.value("review").toArray().size(), 1);
        restarted.endClass();
        QCOMPARE(folder.journal().size(), size_t(1));
        QCOMPARE(folder.journal()[0].mark, QStringLiteral("4"));
        // Statistics of the single run, written once: three right and the last wrong.
        QCOMPARE(folder.statisticsOutcomes(), QStringLiteral("yyyn"));
        QCOMPARE(readAnswersLog().runs.size(), size_t(1));
    }

    // The class's folder takes no file: the teacher is told at once, and the run that a
    // restart finds still open is not recorded a second time.
    void unwritableRunFiles_toldAndRecordedOnce()
    {
        // The class's folder is made read-only between the run's first write and the pupil's
        // finish.
        ClassFolder folder;
        ManualClock clock;
        QJsonObject token;
        {
            ClassSession session(clock);
            session.start();
            token = tokenOf(joined(session, QStringLiteral("Запертый")));
            // tick and the wait get the run file written while the folder can still be written, so
            // the restart has a file that shows question 1.
            session.tick();
            session.waitForDiskWork();
            // Only read and enter stay allowed for the owner, so no file in the folder can be
            // created or replaced.
            QFile::setPermissions(QStringLiteral("klass"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // A user for whom the permissions change nothing cannot test this, so the test is
            // skipped.
            if (QFileInfo(QStringLiteral("klass")).isWritable())
                QSKIP("this user may write into any folder");
            const QJsonObject last = answerAll(session, token, 1);
            // One wrong of four gives "4"; the pupil sees the mark although the run file could not
            // be written.
            QCOMPARE(last.value("mark").toString(), QStringLiteral("4"));
            session.waitForDiskWork();
            const QStringList failures = session.takeFailures();
            // The last failure must name the pupil whose run was not saved.
            QVERIFY2(!failures.isEmpty() && failures.last().startsWith(QStringLiteral(
                                                "Ход теста ученика \"Запертый\" не сохранён")),
                     qPrintable(failures.join(u'\n')));
        }
        // Write permission is given back, so the restart and endClass can work on the folder
        // again.
        QFile::setPermissions(QStringLiteral("klass"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        ClassSession restarted(clock);
        QVERIFY(restarted.resumeKept());
        // The file still shows question 1, but the result went in: the pupil sees it and
        // does not take the test a second time.
        QCOMPARE(restarted.state(token).body.value("mark").toString(), QStringLiteral("4"));
        // Ending the restarted class must not write the run that the stale file still shows as
        // open.
        restarted.endClass();
        QCOMPARE(folder.journal().size(), size_t(1));
        QCOMPARE(folder.journal()[0].mark, QStringLiteral("4"));
    }

    // The same with the run's file kept from being replaced by something planted in the
    // class's folder, which stops even a user who may write anywhere.
    void unreplaceableRunFile_toldAtOnceAndNotFinishedTwice()
    {
        // As in the test above, but the run file is blocked by a folder planted under its ".new"
        // name, which a user allowed to write anywhere cannot get past either.
        ClassFolder folder;
        ManualClock clock;
        QJsonObject token;
        {
            ClassSession session(clock);
            session.start();
            token = tokenOf(joined(session, QStringLiteral("Запертый")));
            session.tick();
            session.waitForDiskWork();
            // The folder holds a child, so it is not empty and cannot simply be removed or
            // replaced.
            QVERIFY(QDir().mkpath(QStringLiteral("klass/run-1.json.new/inside")));
            // Failures from before this point are taken and dropped, so the check below sees only
            // the failure of this step.
            session.takeFailures();
            QJsonObject state = session.state(token).body;
            // Question 1 answered wrong and "Дальше" pressed: the step that cannot be saved.
            state = choose(session, token, state, {wrongSlot(state)});
            state = next(session, token, state);
            // Told as the step is taken, not at the end of the class.
            session.tick();
            session.waitForDiskWork();
            QStringList failures = session.takeFailures();
            // The first failure after this step must already name the pupil, before the class
            // ends.
            QVERIFY2(!failures.isEmpty() && failures.first().startsWith(QStringLiteral(
                                                "Ход теста ученика \"Запертый\" не сохранён")),
                     qPrintable(failures.join(u'\n')));
            // The remaining three are answered right, so the mark is "4" with three right.
            const QJsonObject last = answerAll(session, token, 0);
            QCOMPARE(last.value("mark").toString(), QStringLiteral("4"));
        }
        // The finish is in the journal once, although the run file could not be written.
        QCOMPARE(folder.journal().size(), size_t(1));
        ClassSession restarted(clock);
        QVERIFY(restarted.resumeKept());
        const QJsonObject state = restarted.state(token).body;
        QCOMPARE(state.value("status").toString(), QStringLiteral("finished"));
        QCOMPARE(state.value("mark").toString(), QStringLiteral("4"));
        // The restarted session gives the recorded result, not the run as the old file shows it:
        // three right.
        QCOMPARE(state.value("correct").toInt(), 3);
        // A join by name without the token is refused with kind "finished" rather than starting a
        // second run.
        QCOMPARE(restarted.joinClass({{"code", restarted.code()}, {"name", "Запертый"}}, "10.0.0.4")
                     .body.value("kind")
                     .toString(),
                 QStringLiteral("finished"));
        restarted.endClass();
        // Ending the class writes neither the journal nor the answers log a second time.
        QCOMPARE(folder.journal().size(), size_t(1));
        QCOMPARE(readAnswersLog().runs.size(), size_t(1));
    }

    // The disk fills up as a pupil finishes: the teacher is told, the result waits, and the
    // next finish that can write puts it in, once.
    void fullDisk_toldAndWrittenByTheNextFinish()
    {
        // A journal that fills up while the first pupil finishes, and has room again when the
        // second one does.
        ClassFolder folder;
        QByteArray journal;
        // One hundred entries, all for a pupil of another day, so the journal has a known size
        // before the class begins.
        for (int i = 0; i < 100; ++i)
            journal +=
                ocenka{QStringLiteral("1.12.2026"), QStringLiteral("Ранний"), QStringLiteral("5")}
                    .encode();
        folder.folder.writeFile(Files::Journal, journal);
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject first = tokenOf(joined(session, QStringLiteral("Первый")));
        const QJsonObject second = tokenOf(joined(session, QStringLiteral("Второй")));
        QStringList recorded;
        session.runRecorded = [&](const PupilRun& pupil) { recorded.append(pupil.name); };
        // Failures left over from starting the class are taken and dropped, so exactly one is
        // counted below.
        session.takeFailures();
        {
            // The limit is just ten bytes above the journal's size, which the test expects to be
            // too small for one more entry; it holds only inside this block.
            const FullDisk full(rlim_t(journal.size() + 10));
            QCOMPARE(answerAll(session, first, 0).value("mark").toString(), QStringLiteral("5"));
            session.waitForDiskWork();
        }
        const QStringList failures = session.takeFailures();
        // One failure, naming the pupil, the mark and the journal's file; the journal keeps its
        // hundred entries.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].startsWith(QStringLiteral("Первый: Оценка \"5\" не записана в "
                                                       "журнал, файл \"ocenka2.dat\"")),
                 qPrintable(failures[0]));
        QCOMPARE(folder.journal().size(), size_t(100));

        // The second pupil finishes with the disk limit gone; that write also brings in the
        // waiting result.
        answerAll(session, second, 1);
        session.endClass();
        const auto written = folder.journal();
        // 100 earlier entries plus the two of this class, the waiting one first: the order of
        // finishing is kept.
        QCOMPARE(written.size(), size_t(102));
        QCOMPARE(written[100].pupilName, QStringLiteral("Первый"));
        QCOMPARE(written[101].pupilName, QStringLiteral("Второй"));
        QVERIFY(session.takeFailures().isEmpty());
    }

    // The page's result: how many right of how many, and for each wrong answer the four
    // answers as shown, the right one and the pupil's own choice told apart.
    void result_showsTheChoiceBesideTheRightAnswer()
    {
        // The review of a wrong answer shows the four options as the page showed them, with the
        // right one and the chosen one marked.
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Смирнов")));
        QJsonObject state = session.state(token).body;
        const int wrong = wrongSlot(state);
        const int right = correctSlot(state);
        // The reply to this answer still holds the question's answers, in the order the page
        // showed them; the review is compared against it below.
        state = choose(session, token, state, {wrong});
        next(session, token, state);
        // The three questions after the first are answered right, so three of four.
        const QJsonObject last = answerAll(session, token, 0);
        QCOMPARE(last.value("correct").toInt(), 3);
        QCOMPARE(last.value("count").toInt(), 4);
        const QJsonArray review = session.runResult(token).body.value("review").toArray();
        QCOMPARE(review.size(), 1);
        const QJsonObject item = review[0].toObject();
        QVERIFY(!item.value("multiple").toBool());
        const QJsonArray options = item.value("options").toArray();
        QCOMPARE(options.size(), 4);
        // Slots run from 1 to 4 and options from index 0, so option slot - 1 is the one shown at
        // that slot.
        for (int slot = 1; slot <= 4; ++slot) {
            const QJsonObject option = options[slot - 1].toObject();
            QCOMPARE(option.value("text").toString(),
                     state.value("answers").toArray()[slot - 1].toString());
            QCOMPARE(option.value("right").toBool(), slot == right);
            QCOMPARE(option.value("chosen").toBool(), slot == wrong);
        }
    }

    // After the class ends, a pupil's page can still load the result, but no further answer or
    // "Дальше" is taken.
    void endClass_leavesResultsButTakesNoAnswer()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Поздний")));
        QJsonObject state = session.state(token).body;
        // Question 1 answered wrong and "Дальше" pressed, so question 2 is open when the class
        // ends.
        state = choose(session, token, state, {wrongSlot(state)});
        state = next(session, token, state);
        session.endClass();

        // The page still loads the mark and the review of the run the class ended.
        const ClassReply result = session.runResult(token);
        QCOMPARE(result.status, 200);
        // No right answer of four gives "2", and the one wrong answer is the single review entry.
        QCOMPARE(result.body.value("mark").toString(), QStringLiteral("2"));
        QCOMPARE(result.body.value("review").toArray().size(), 1);
        // An answer or a "Дальше" still in flight is refused, saying why.
        for (const ClassReply& refused :
             {session.answerQuestion(with(with(token, "number", 2), "choice", QJsonArray{1})),
              session.nextQuestion(with(token, "number", 2))}) {
            QCOMPARE(refused.status, 410);
            QCOMPARE(refused.body.value("kind").toString(), QStringLiteral("ended"));
            QVERIFY(refused.body.value("error").toString().contains(QStringLiteral("завершено")));
        }
        QCOMPARE(folder.journal().size(), size_t(1));
        // A new class forgets the pupils of the last one.
        session.start();
        QCOMPARE(session.runResult(token).status, 403);
    }

    // A name already in the class, sent with its own token, another pupil's token or none, before
    // and after its run has finished.
    void sameName_takesUpItsRunOnlyWithItsToken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sends");
        QTest::addColumn<bool>("firstFinished");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::newRow("own token") << "Иванов Иван"
                                   << "own" << false << 200 << "";
        QTest::newRow("no token") << "Иванов Иван"
                                  << "none" << false << 409 << "name-taken";
        QTest::newRow("another pupil's token") << "Иванов Иван"
                                               << "other" << false << 409 << "name-taken";
        // Case and runs of spaces are ignored when names are compared, so this is the same name as
        // the first pupil's.
        QTest::newRow("other case and spacing") << "  иванов   ИВАН "
                                                << "none" << false << 409 << "name-taken";
        // "Выйти" forgets the token: a finished name does not start a second run.
        QTest::newRow("finished, no token") << "Иванов Иван"
                                            << "none" << true << 409 << "finished";
        QTest::newRow("finished, other case") << "иванов  иван"
                                              << "other" << true << 409 << "finished";
        // With its own token the finished pupil gets the result again, not a new run.
        QTest::newRow("finished, own token: the result again") << "Иванов Иван"
                                                               << "own" << true << 200 << "";
    }

    // One pupil answers question 1 and moves on; a second pupil joins and never answers; the first
    // may then finish, and the name is joined again.
    void sameName_takesUpItsRunOnlyWithItsToken()
    {
        QFETCH(QString, name);
        QFETCH(QString, sends);
        QFETCH(bool, firstFinished);
        QFETCH(int, status);
        QFETCH(QString, kind);
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject first = joined(session, QStringLiteral("Иванов Иван"));
        const QJsonObject own = tokenOf(first);
        QJsonObject state = choose(session, own, first, {correctSlot(first)});
        next(session, own, state);
        const QJsonObject other = tokenOf(joined(session, QStringLiteral("Петров")));
        if (firstFinished)
            answerAll(session, own, 0);

        // The request carries the row's name and, according to the row, the first pupil's token,
        // the second pupil's token or none.
        QJsonObject request{{"code", session.code()}, {"name", name}};
        if (sends == u"own")
            request.insert("token", own.value("token"));
        else if (sends == u"other")
            request.insert("token", other.value("token"));
        const ClassReply reply = session.joinClass(request, QStringLiteral("10.0.0.7"));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body.value("kind").toString(), kind);
        const QString error = reply.body.value("error").toString();
        if (kind == u"name-taken")
            QVERIFY2(error.startsWith(QStringLiteral("Это имя уже занято в классе: Иванов Иван")),
                     qPrintable(error));
        if (kind == u"finished")
            QVERIFY2(error.contains(QStringLiteral("Иванов Иван")) &&
                         error.contains(QStringLiteral("разрешит учитель")),
                     qPrintable(error));
        // Every refusal lacks a token, so the page cannot take up the first pupil's run with it.
        if (status == 409)
            QVERIFY(!reply.body.contains("token"));
        // Taking the run up again gives the same run where it stands, not a new one.
        QCOMPARE(session.progress().size(), size_t(2));
        if (sends == u"own") {
            // Taking up the run returns the same token, and with it the mark or the question the
            // run stands at.
            QCOMPARE(reply.body.value("token"), own.value("token"));
            if (firstFinished)
                QCOMPARE(reply.body.value("mark").toString(), QStringLiteral("5"));
            else
                QCOMPARE(reply.body.value("number").toInt(), 2);
        }
        // Only the first pupil gave an answer, so only that run reaches the journal.
        session.endClass();
        // "Петров" never began: only the first run is written, once.
        QCOMPARE(folder.journal().size(), size_t(1));
    }

    // The teacher lets a pupil who finished take the test again: the next join of the name
    // starts a new run, the earlier result stays, and the name is one run again after that.
    void retake_onlyWhenTheTeacherAllowsIt()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject first = tokenOf(joined(session, QStringLiteral("Сидоров")));
        // The id of the first pupil, as progress() shows it, names the pupil to allowRetake.
        const qint32 id = session.progress().at(0).id;
        // A run not yet finished has nothing to retake, so allowRetake refuses it.
        QVERIFY(!session.allowRetake(id)); // not finished: nothing to retake
        // Three wrong of four gives "2", the mark of the first run.
        answerAll(session, first, 3);
        QVERIFY(session.allowRetake(id));
        QVERIFY(session.progress().at(0).retakeAllowed);

        const QJsonObject request{{"code", session.code()}, {"name", "сидоров"}};
        // A join by name with no token, in lower case, now starts a new run from question 1 with a
        // new token.
        const ClassReply retaken = session.joinClass(request, QStringLiteral("10.0.0.9"));
        QCOMPARE(retaken.status, 200);
        QCOMPARE(retaken.body.value("number").toInt(), 1);
        QVERIFY(retaken.body.value("token") != first.value("token"));
        // The permission is used by one join: the same join again gets 409.
        QCOMPARE(session.joinClass(request, QStringLiteral("10.0.0.9")).status, 409);
        // The earlier run's page still shows its own result.
        QCOMPARE(session.runResult(first).body.value("mark").toString(), QStringLiteral("2"));

        answerAll(session, tokenOf(retaken.body), 0);
        session.endClass();
        const auto journal = folder.journal();
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[0].mark, QStringLiteral("2"));
        // Both runs are in the journal, the earlier "2" first, then the retake's "5".
        QCOMPARE(journal[1].mark, QStringLiteral("5"));
        // Once the class has ended, allowRetake refuses.
        QVERIFY(!session.allowRetake(id)); // the class has ended
    }

    void restart_carriesEarlierAnswersIntoTheLogOnce_data()
    {
        QTest::addColumn<bool>("pupilFinishes");
        QTest::addColumn<QString>("mark");
        // The restarted pupil answers the last two questions right, so one wrong of four gives
        // "4"; when the class is ended instead, only question 2 is right, which gives "2".
        QTest::newRow("finished by the pupil") << true << "4";
        QTest::newRow("ended with the class") << false << "2";
    }

    void restart_carriesEarlierAnswersIntoTheLogOnce()
    {
        QFETCH(bool, pupilFinishes);
        QFETCH(QString, mark);
        ClassFolder folder;
        ManualClock clock;
        QJsonObject token;
        // The answers log keeps the choice as a set of answers; this holds the one expected for
        // question 1.
        AnswerSet firstChosen = 0;
        {
            ClassSession session(clock);
            session.start();
            const QJsonObject body = joined(session, QStringLiteral("Перезапущенный"));
            token = tokenOf(body);
            // The answers name their own number: "Ответ i.j" is answer j of question i.
            const int slot = wrongSlot(body);
            const QString text = body.value("answers").toArray().at(slot - 1).toString();
            // The last character of the answer's text is its number j, and the set holds bit j -
            // 1: "Ответ 1.3" gives 1 << 2, which is 4.
            firstChosen = AnswerSet(1u << (text.right(1).toInt() - 1));
            QJsonObject state = choose(session, token, body, {slot});
            state = next(session, token, state);
            // Question 2 answered right without "Дальше"; the session is then gone, leaving
            // question 2 open on disk.
            choose(session, token, state, {correctSlot(state)});
        }
        ClassSession restarted(clock);
        QVERIFY(restarted.resumeKept());
        // The run on question 2 already has an answer, so "Дальше" moves on and the remaining
        // questions are answered right.
        if (pupilFinishes) {
            QJsonObject state = restarted.state(token).body;
            next(restarted, token, state);
            answerAll(restarted, token, 0);
        } else {
            restarted.endClass();
        }
        // The finish is on disk before another session looks at the folder, as it is when
        // the program stops.
        restarted.waitForDiskWork();
        // Taking the class up once more writes nothing again.
        {
            ClassSession again(clock);
            // The class may already be over, in which case resumeKept returns false and there is
            // nothing to end.
            if (again.resumeKept())
                again.endClass();
        }

        QCOMPARE(folder.journal().size(), size_t(1));
        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(1));
        const LoggedRun& run = log.runs[0];
        QCOMPARE(run.pupil, QStringLiteral("Перезапущенный"));
        QCOMPARE(run.mark, mark);
        QCOMPARE(run.answerCount, 4u);
        // A run's answers lie one after another in log.answers, from firstAnswer on.
        const LoggedAnswer* a = &log.answers[run.firstAnswer];
        QCOMPARE(a[0].chosen, firstChosen);
        QVERIFY(!a[0].right);
        QVERIFY(a[1].right);
        // Questions 3 and 4 were answered only when the pupil finished; when the class ended them
        // they hold no choice.
        QCOMPARE(a[2].right, pupilFinishes);
        QCOMPARE(a[3].chosen != 0, pupilFinishes);
    }

    // A class left on disk by a session that stopped with a run open is ended by the next start(),
    // which records that run.
    void start_endsAClassLeftOnDisk()
    {
        ClassFolder folder;
        ManualClock clock;
        QJsonObject token;
        {
            ClassSession session(clock);
            session.start();
            const QJsonObject body = joined(session, QStringLiteral("Забытый"));
            token = tokenOf(body);
            choose(session, token, body, {correctSlot(body)});
        }
        ClassSession next(clock);
        next.start();
        // The run left open is recorded by start() of the new session.
        QCOMPARE(folder.journal().size(), size_t(1));
        // The old class's token belongs to no pupil of the new one.
        QCOMPARE(next.state(token).status, 403);
    }

    // A token from another class, no token, a token of the wrong type and an empty token are all
    // refused with 403 by every request that needs one.
    void foreignOrMissingToken_isRefused()
    {
        ClassFolder folder;
        ManualClock clock;
        ClassSession one(clock, {QStringLiteral("one"), 0, 5, 100});
        ClassSession two(clock, {QStringLiteral("two"), 0, 5, 100});
        one.start();
        two.start();
        const QJsonObject token = tokenOf(joined(one, QStringLiteral("Чужой")));
        for (const QJsonObject& request :
             {token, QJsonObject{}, QJsonObject{{"token", 5}}, QJsonObject{{"token", ""}}}) {
            QCOMPARE(two.state(request).status, 403);
            QCOMPARE(two.answerQuestion(with(with(request, "number", 1), "choice", QJsonArray{1}))
                         .status,
                     403);
            QCOMPARE(two.nextQuestion(with(request, "number", 1)).status, 403);
            QCOMPARE(two.runResult(request).status, 403);
        }
        // The same token is still accepted by the class that gave it.
        QCOMPARE(one.state(token).status, 200);
    }

    void pictures_onlyOfQuestionsShown()
    {
        // Two questions, each with its own picture file, so the bytes served show which question
        // was asked.
        std::vector<vopros> bank{makeQuestion(1, 1, QStringLiteral("one.bmp")),
                                 makeQuestion(2, 1, QStringLiteral("two.bmp"))};
        ClassFolder folder(0, 2, 0, bank);
        folder.folder.writeFile(QStringLiteral("one.bmp"), "BM-one");
        folder.folder.writeFile(QStringLiteral("two.bmp"), "BM-two");
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Смотрящий")));
        QJsonObject state = session.state(token).body;
        const QString id = state.value("picture").toString();
        // The picture is named by a 32-character id, not by its file name.
        QCOMPARE(id.size(), 32);
        const QByteArray expected =
            state.value("question").toString() == QStringLiteral("Вопрос 1") ? "BM-one" : "BM-two";
        // The id gives the bytes of the picture of the question shown, whichever of the two came
        // first.
        QCOMPARE(session.pictureBytes(id).value_or(QByteArray()), expected);
        // The id stays the same on a reload and names nothing of the file system.
        QCOMPARE(session.state(token).body.value("picture").toString(), id);
        // The file's name, a relative path, an empty id and the same id in upper case all give
        // nothing, so ids are matched exactly.
        for (const QString& bad :
             {QStringLiteral("one.bmp"), QStringLiteral("../one.bmp"), QString(), id.toUpper()})
            QVERIFY(!session.pictureBytes(bad));
    }

    // A pupil account may plant links and pipes in the class's folder of a shared data
    // folder: none is followed, waited on or emptied.
    void klassFolder_aLinkInItsPlaceIsNeitherUsedNorEmptied()
    {
        // The class's folder is a symbolic link to a folder outside the data folder, holding a
        // file and a class file of its own.
        ClassFolder folder;
        QTemporaryDir outside;
        planted::write(outside.filePath(QStringLiteral("keep.txt")), "keep");
        planted::write(outside.filePath(QStringLiteral("class.json")), "{\"code\":\"123456\"}");
        QVERIFY(QFile::link(outside.path(), folder.folder.path(QStringLiteral("klass"))));
        ManualClock clock;
        ClassSession session(clock);
        // errorOf gives the message start() fails with, which names the link.
        const QString error = errorOf([&] { session.start(); });
        QVERIFY2(error.startsWith(QStringLiteral("Папка \"klass\" — символическая ссылка")),
                 qPrintable(error));
        QVERIFY(!session.running());
        session.endClass();
        // The run store is asked directly to remove the class, which must not empty the folder the
        // link leads to.
        ClassRunStore(QStringLiteral("klass")).removeClass();
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("class.json"), QStringLiteral("keep.txt")}));
        QVERIFY(QFileInfo(QStringLiteral("klass")).isSymLink());
    }

    void klassFolder_aLinkPlantedForARunFileReceivesNothing()
    {
        ClassFolder folder;
        QTemporaryDir outside;
        const QString out = outside.filePath(QStringLiteral("elsewhere.json"));
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        // The link is planted after start() and before any run file is written, under the name
        // that the failure message later names.
        planted::plant(planted::LinkOut, QStringLiteral("klass/run-1.json.new"), out);
        const QJsonObject body = joined(session, QStringLiteral("Первый"));
        choose(session, tokenOf(body), body, {correctSlot(body)});
        session.endClass();
        // The outside file keeps what was planted in it.
        QCOMPARE(planted::contents(out), QByteArray("outside, not the program's"));
        const QString failures = session.takeFailures().join(u'|');
        QVERIFY2(
            failures.contains(QStringLiteral("\"klass/run-1.json.new\" — символическая ссылка")),
            qPrintable(failures));
        // The result itself is in the journal as always.
        QCOMPARE(folder.journal().size(), size_t(1));
    }

    // A pipe as the class's file must be refused by both resumeKept and start without either
    // waiting on it.
    void klassFolder_aPipeAsTheClassFileIsRefusedAtOnce()
    {
        ClassFolder folder;
        QVERIFY(QDir().mkdir(QStringLiteral("klass")));
        planted::plant(planted::Pipe, QStringLiteral("klass/class.json"));
        ManualClock clock;
        ClassSession session(clock);
        QString resumed;
        QString started;
        // returnsInTime checks that the code given returns without hanging on the pipe at the path
        // named.
        QVERIFY(planted::returnsInTime(
            [&] {
                resumed = errorOf([&] { session.resumeKept(); });
                started = errorOf([&] { session.start(); });
            },
            QStringLiteral("klass/class.json")));
        for (const QString& error : {resumed, started})
            QVERIFY2(error.startsWith(
                         QStringLiteral("\"klass/class.json\" в папке данных — не обычный файл")),
                     qPrintable(error));
    }

    // A picture's file that leads out of the folder or never ends: nothing is served.
    void pictures_plantedInThePicturesPlace_notServed_data()
    {
        QTest::addColumn<QString>("kind");
        // Three kinds planted in the picture's place: a link leading out of the folder, a pipe,
        // and a link given as LinkToZero.
        for (const QString& kind : {planted::LinkOut, planted::Pipe, planted::LinkToZero})
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void pictures_plantedInThePicturesPlace_notServed()
    {
        QFETCH(QString, kind);
        // Both questions use the same picture file, so the first question shown always has a
        // picture, whichever it is.
        ClassFolder folder(0, 2, 0,
                           {makeQuestion(1, 1, QStringLiteral("one.bmp")),
                            makeQuestion(2, 1, QStringLiteral("one.bmp"))});
        QTemporaryDir outside;
        planted::plant(kind, QStringLiteral("one.bmp"), outside.filePath(QStringLiteral("x.bmp")),
                       "BM an outside file");
        ManualClock clock;
        ClassSession session(clock);
        session.start();
        const QJsonObject token = tokenOf(joined(session, QStringLiteral("Смотрящий")));
        const QString id = session.state(token).body.value("picture").toString();
        // The session still names the picture; only its bytes are refused.
        QVERIFY(!id.isEmpty());
        std::optional<QByteArray> bytes;
        // pictureBytes must return in time, so a pipe cannot keep it waiting, and must return
        // nothing.
        QVERIFY(planted::returnsInTime([&] { bytes = session.pictureBytes(id); },
                                       QStringLiteral("one.bmp")));
        QVERIFY(!bytes);
    }
};

// Runs the tests with a console application only, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestClassSession)
#include "tst_class_session.moc"
