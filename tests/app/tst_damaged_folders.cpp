// Damaged and hostile data folders, each started and used through the real windows: every
// action that reads a file must end, show the standard box where a file fails, and leave
// every file of the folder with at least what it held.

#include "app/main_window.h"
#include "app/program.h"
#include "common/file_names.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "content/topics_window.h"
#include "papertest/editor_window.h"
#include "results/answers_log.h"
#include "results/result_records.h"
#include "settings/settings_dialog.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"
#include "support/ordinary_user.h"
#include "support/sample_questions.h"
#include "testing/run_window.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

const QString Template = QStringLiteral(ZACHET_SOURCE_DIR "/data/template");
const QString Password = QStringLiteral("учитель");
const QString TopicName = QStringLiteral("Дроби");
constexpr qint32 TopicNumber = 2;
const QString NoDataLine = QStringLiteral("Возможно у вас нет ");

// Ends the whole run with the name of the action when one does not come back: every action
// runs synchronously on the test's thread, so only another thread can notice a hang.
class Watchdog
{
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!quit_) {
                  if (!armed_) {
                      wake_.wait(lock);
                      continue;
                  }
                  if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                      std::chrono::steady_clock::now() >= deadline_) {
                      std::fprintf(stderr, "FAIL: no return from \"%s\" within %d s\n",
                                   label_.c_str(), int(Seconds));
                      std::fflush(stderr);
                      std::abort();
                  }
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void arm(const QString& label)
    {
        {
            const std::lock_guard lock(mutex_);
            label_ = label.toStdString();
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
            armed_ = true;
        }
        wake_.notify_all();
    }
    void disarm()
    {
        const std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    // Generous: the sanitized build is several times slower than the plain one.
    static constexpr int Seconds = 60;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string label_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

// The files of a folder, by name relative to it; a subfolder's files under its name. Pipes
// are left out: reading one would wait for a writer.
using Snapshot = QMap<QString, QByteArray>;

Snapshot snapshot(const QString& folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

bool shortTextsFit(const QByteArray& record, std::initializer_list<std::pair<int, int>> fields)
{
    for (const auto& [offset, capacity] : fields)
        if (quint8(record.at(offset)) > capacity)
            return false;
    return true;
}

// Whole records of `size`, each of which passes `valid`.
bool wholeValidRecords(const QByteArray& bytes, int size,
                       const std::function<bool(const QByteArray&)>& valid)
{
    if (bytes.size() % size != 0)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        if (!valid(bytes.mid(at, size)))
            return false;
    return true;
}

bool validQuestion(const QByteArray& r)
{
    return shortTextsFit(r, {{0, 255},
                             {256, 255},
                             {512, 255},
                             {768, 255},
                             {1024, 255},
                             {1284, vopros::PictureCapacity}});
}

bool validJournalEntry(const QByteArray& r)
{
    return shortTextsFit(r,
                         {{0, ocenka::DateCapacity},
                          {ocenka::DateCapacity + 1, ocenka::NameCapacity},
                          {ocenka::DateCapacity + ocenka::NameCapacity + 2, ocenka::MarkCapacity}});
}

bool validStatisticsEntry(const QByteArray& r)
{
    return shortTextsFit(r, {{statistika::TextOffset, statistika::TextCapacity},
                             {statistika::OutcomeOffset, statistika::OutcomeCapacity},
                             {statistika::DateOffset, statistika::DateCapacity}});
}

// What the actions of a row may have done to a file: keep it, add whole valid records to
// the shared result files, or rewrite one of the files that an action rewrites on purpose
// with valid content. Gives the fault, or nothing.
std::optional<QString> changeFault(const QString& name, const std::optional<QByteArray>& before,
                                   const QByteArray& after, const Snapshot& folderBefore,
                                   const Snapshot& folderAfter)
{
    if (before && *before == after)
        return {};
    const auto appended = [&](int size,
                              bool (*valid)(const QByteArray&)) -> std::optional<QString> {
        // An append goes after the last whole record: a fragment at the end is no record.
        const QByteArray kept =
            before ? before->left(before->size() - before->size() % size) : QByteArray();
        if (!after.startsWith(kept))
            return QStringLiteral("lost records");
        if (!wholeValidRecords(after.mid(kept.size()), size, valid))
            return QStringLiteral("gained no valid records");
        if (before && after.size() < before->size())
            return QStringLiteral("shrank");
        return {};
    };
    if (name == Files::Journal)
        return appended(ocenka::Size, validJournalEntry);
    if (name == Files::Statistics)
        return appended(statistika::Size, validStatisticsEntry);
    if (name == Files::AnswersLog) {
        // A finish appends whole framed records after whatever was there, damage included.
        const QByteArray kept = before.value_or(QByteArray());
        if (!after.startsWith(kept))
            return QStringLiteral("lost records");
        const AnswersLog added = parseAnswersLog(after.mid(kept.size()));
        if (added.damagedRecords > 0 || added.runs.empty())
            return QStringLiteral("gained no valid run");
        return {};
    }
    // Only the append reads the index, and only when it describes the log as it is.
    if (name == Files::AnswersIndex)
        return {};
    if (name == Files::Settings) {
        // "OK" in the settings writes what the dialog shows.
        if (after.size() == nastroika::Size &&
            shortTextsFit(after, {{0, 10}, {11, 10}, {22, 10}, {33, 10}, {44, 10}}))
            return {};
        return QStringLiteral("rewritten with an invalid record");
    }
    if (name == Files::Bank) {
        // Activation copies a topic's file over the bank.
        for (auto it = folderBefore.begin(); it != folderBefore.end(); ++it)
            if (isTopicFileName(it.key()) && it.value() == after)
                return {};
        return QStringLiteral("rewritten with no topic's questions");
    }
    if (name == Files::BankLines) {
        const qint64 questions = folderAfter.value(Files::Bank).size() / vopros::Size;
        if (after.size() == 4 && qFromLittleEndian<qint32>(after.constData()) == 7 * questions)
            return {};
        return QStringLiteral("does not count the bank's lines");
    }
    if (name == Files::ActiveTopic) {
        if (after.size() == 256)
            return {};
        return QStringLiteral("is not one topic name");
    }
    return before ? QStringLiteral("changed") : QStringLiteral("created");
}

// The first record's short text whose length byte is raised above its capacity: the
// field of the smallest capacity, where a reader that trusts the byte reads furthest past.
std::optional<int> narrowFieldOffset(const QString& file)
{
    if (file == Files::Bank || isTopicFileName(file))
        return 1284; // the picture's name, 30
    if (file == Files::Journal)
        return 0; // the date, 15
    if (file == Files::Statistics)
        return statistika::OutcomeOffset; // 5
    if (file == Files::Settings)
        return 0; // the question count, 10
    if (file == Files::Password)
        return 0; // 20
    return {};    // kv.dat and timdat.dat hold no text, fat.dat and temy.dat texts of 255
}

QByteArray int32Bytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray journalEntry(const char* date, const QString& name, const char* mark)
{
    ocenka e;
    e.date = QString::fromLatin1(date);
    e.pupilName = name;
    e.mark = QString::fromLatin1(mark);
    return e.encode();
}

QByteArray statisticsEntry(int question, const char* outcome)
{
    statistika e;
    e.questionText = QStringLiteral("Вопрос %1").arg(question);
    e.outcome = QString::fromLatin1(outcome);
    e.date = QStringLiteral("15.12.2026");
    return e.encode();
}

// The files the program reads, each damaged in every way that applies to it.
const QStringList RecordFiles{
    Files::Bank,     Files::BankLines,          Files::ActiveTopic, Files::Topics,
    Files::Journal,  Files::Statistics,         Files::Settings,    Files::TimeLimit,
    Files::Password, topicFileName(TopicNumber)};

QStringList damages()
{
    QStringList kinds{QStringLiteral("missing"),       QStringLiteral("empty"),
                      QStringLiteral("cut by a byte"), QStringLiteral("length over capacity"),
                      QStringLiteral("random bytes"),  QStringLiteral("a folder"),
                      QStringLiteral("unreadable")};
#ifdef Q_OS_UNIX
    kinds << QStringLiteral("a pipe"); // opened for reading alone, it would wait for a writer
#endif
    return kinds;
}

} // namespace

class TestDamagedFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    Watchdog watchdog;
    bool permissionsBite = true;

    // The template a newcomer gets, with a small bank saved as the topic "Дроби", two
    // journal entries with their statistics, settings, and a password.
    void makeGoodFolder()
    {
        fx->copyFilesFrom(Template);
        // A copy keeps the rights of an installed, read-only template.
        for (const QString& name : QDir(fx->dir.path()).entryList(QDir::Files))
            QFile(fx->path(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

        const auto questions = makeQuestions(4);
        fx->writeBank(questions);
        fx->writeBank(questions, topicFileName(TopicNumber));
        writeBankLineCount(qint32(questions.size() * 7));
        appendTopic(tema{TopicName, topicFileName(TopicNumber), TopicNumber});
        writeActiveTopicName(TopicName);
        fx->writeFile(Files::Journal,
                      journalEntry("14.12.2026", QStringLiteral("Иванов Петя"), "4") +
                          journalEntry("15.12.2026", QStringLiteral("Сидорова Аня"), "5"));
        fx->writeFile(Files::Statistics, statisticsEntry(1, "y") + statisticsEntry(2, "n") +
                                             statisticsEntry(1, "y") + statisticsEntry(3, "y"));
        nastroika settings;
        settings.questionCount = QStringLiteral("3");
        settings.range5 = QStringLiteral("3-3");
        settings.range4 = QStringLiteral("2-2");
        settings.range3 = QStringLiteral("1-1");
        settings.range2 = QStringLiteral("0-0");
        writeSettingsRecord(settings);
        fx->setPassword(Password);
    }

    void damage(const QString& file, const QString& kind)
    {
        const QString path = fx->path(file);
        QByteArray bytes = fx->readFile(file);
        if (kind == u"missing") {
            QVERIFY(QFile::remove(path));
        } else if (kind == u"empty") {
            fx->writeFile(file, {});
        } else if (kind == u"cut by a byte") {
            bytes.chop(1);
            fx->writeFile(file, bytes);
        } else if (kind == u"length over capacity") {
            bytes[*narrowFieldOffset(file)] = char(0xFF);
            fx->writeFile(file, bytes);
        } else if (kind == u"random bytes") {
            // A generator of our own, so that every build damages the file alike.
            quint32 state = 20261216u + quint32(RecordFiles.indexOf(file));
            for (char& b : bytes) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                b = char(state >> 24);
            }
            fx->writeFile(file, bytes);
        } else if (kind == u"a folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(fx->dir.path()).mkdir(file));
        } else if (kind == u"unreadable") {
            QVERIFY(QFile(path).setPermissions({}));
        } else if (kind == u"write-only") {
            QVERIFY(QFile(path).setPermissions(QFile::WriteOwner));
#ifdef Q_OS_UNIX
        } else if (kind == u"a pipe") {
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else if (kind == u"huge") {
            fx->writeFile(file, int32Bytes(0x7fffffff));
        } else if (kind == u"negative") {
            fx->writeFile(file, int32Bytes(-7));
        } else if (kind == u"codes naming no answer") {
            // Codes a hand-edited or damaged bank may hold; every question drawn has one.
            std::vector<vopros> questions;
            for (const qint32 code : {0, -1234, 59, std::numeric_limits<qint32>::max(),
                                      std::numeric_limits<qint32>::min()})
                questions.push_back(makeQuestion(int(questions.size()) + 1, code));
            fx->writeBank(questions, file);
        } else if (kind == u"non-digits") {
            nastroika s;
            s.questionCount = QStringLiteral("2x");
            s.range5 = QStringLiteral("два");
            s.range4 = QStringLiteral("1-a");
            s.range3 = QStringLiteral("-");
            s.range2 = QStringLiteral("0-0");
            fx->writeFile(file, s.encode());
        } else if (kind == u"negative minutes" || kind == u"huge minutes") {
            vremya v;
            v.minutes = kind == u"huge minutes" ? std::numeric_limits<qint32>::max() : -5;
            v.limitSwitch = 1;
            v.limitOn = 1;
            v.showClock = 1;
            fx->writeFile(file, v.encode());
        } else if (kind.startsWith(u"names ")) {
            // The topic's entry names a file that is not the folder's own topic file.
            const QString target = kind.mid(6);
            if (target.startsWith(u"sub/")) {
                QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("sub")));
                QVERIFY(QFile::copy(fx->path(topicFileName(TopicNumber)), fx->path(target)));
            }
            QByteArray topics;
            for (tema t : readTopics()) {
                if (t.topicName == TopicName)
                    t.fileName = target;
                topics += t.encode();
            }
            fx->writeFile(file, topics);
        } else {
            QFAIL(qPrintable(kind));
        }
    }

    void answerEveryDialog()
    {
        ModalScript& modals = fx->modals;
        for (const char* gate : {"PasswordDlg1", "OkPasswordTemy", "PasswordDlg1234",
                                 "PasswordDlgTtxtRedak", "PasswordDlg", "PasswordDlg123"})
            modals.answerAlways(QString::fromLatin1(gate), [](QDialog& dialog) {
                dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(Password);
                clickButton(dialog, QStringLiteral("OKBtn"));
                return dialog.result();
            });
        for (const char* notice : {"OKRightDlg1", "sootKvKvtes", "OKRightDlg12", "OKRightDlg123",
                                   "ProverkaTekPar", "SovpadeniePar"})
            modals.answerAlways(QString::fromLatin1(notice), [](QDialog& dialog) {
                clickButton(dialog, QStringLiteral("OKBtn"));
                return dialog.result();
            });
        // The password "changed" to itself: par.dat is read, and written back as it was.
        modals.answerAlways(QStringLiteral("PasswordDlg2"), [](QDialog& dialog) {
            for (const char* field : {"Edit1", "Password", "Edit2"})
                dialog.findChild<QLineEdit*>(QString::fromLatin1(field))->setText(Password);
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        modals.answerAlways(QStringLiteral("OKRightDlg"), [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))
                ->setText(QStringLiteral("Петров Ваня"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        // The settings dialog, or the same dialog as the notice that there is nothing to test.
        modals.answerAlways(QStringLiteral("OkRightDlg2"), [](QDialog& dialog) {
            const bool notice = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                                    ->toPlainText()
                                    .startsWith(NoDataLine);
            if (notice) {
                clickButton(dialog, QStringLiteral("Button2"));
                return dialog.result();
            }
            const char* fields[][2] = {{"Edit2", "4"},
                                       {"Edit3", "4-4"},
                                       {"Edit4", "3-3"},
                                       {"Edit5", "2-2"},
                                       {"Edit6", "0-1"}};
            for (const auto& [name, text] : fields)
                dialog.findChild<QLineEdit*>(QString::fromLatin1(name))
                    ->setText(QString::fromLatin1(text));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        // After "Сохранить" of a corrected test the name stands; "OK" files the correction.
        modals.answerAlways(QStringLiteral("OkNameTestDlg"), [](QDialog& dialog) {
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        modals.answerAlways(QStringLiteral("OKRightDlg3_1"), [](QDialog& dialog) {
            press(&dialog, QStringLiteral("Panel1"));
            return dialog.result();
        });
        modals.answerAlways(QStringLiteral("Form5"), [](QDialog& dialog) {
            press(&dialog, QStringLiteral("Panel1")); // compute
            press(&dialog, QStringLiteral("Panel3")); // order by percent
            press(&dialog, QStringLiteral("Panel4"));
            return dialog.result();
        });
        modals.answerAlways(QStringLiteral("FormRedaktor"), [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("2"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
    }

    // Runs one action under the watchdog; false once the row has failed.
    bool step(const QString& row, const char* action, const std::function<void()>& body)
    {
        watchdog.arm(row + QStringLiteral(" / ") + QString::fromUtf8(action));
        body();
        watchdog.disarm();
        // Whatever failed, the teacher can go on from the main window.
        if (!QTest::currentTestFailed() && !fx->program.Form1()->isEnabled())
            QTest::qFail(qPrintable(QStringLiteral("the main window stays disabled after ") +
                                    QString::fromUtf8(action)),
                         __FILE__, __LINE__);
        return !QTest::currentTestFailed();
    }

    // "Начать тестировать", then answers with the first answer control until the mark, and
    // steps through the review to its end.
    void takeTheTest()
    {
        auto* start = control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"));
        start->click();
        if (start->isEnabled())
            return; // refused, with its box
        auto* next = control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"));
        auto* timer = fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"));
        for (int question = 0; question < 40 && !start->isEnabled(); ++question) {
            if (timer->isActive())
                QMetaObject::invokeMethod(timer, "timeout");
            auto* radio =
                control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"));
            auto* check = control<QCheckBox>(fx->program.Form2(), QStringLiteral("CheckBox1"));
            if (!radio->isHidden() && radio->isEnabled())
                radio->click();
            else if (!check->isHidden() && check->isEnabled())
                check->click();
            if (!next->isEnabled())
                break;
            next->click();
        }
        auto* review = control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"));
        for (int wrong = 0; wrong < 40 && review->isEnabled(); ++wrong)
            review->click();
        QVERIFY2(!control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))
                      ->toPlainText()
                      .isEmpty(),
                 "a started test run ended without a mark");
        QVERIFY2(start->isEnabled(), "a finished test run cannot be started again");
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button3"))->click();
    }

    // Every action of the main window that reads a file, in an order that leaves each
    // damage in place for the readers before the topic's activation replaces the bank.
    void runEveryAction(const QString& row)
    {
        answerEveryDialog();
        const OrdinaryUser user;
        const bool done =
            step(row, "start-up", [this] { fx->program.start(); }) &&
            step(row, "Тестировать",
                 [this] { press(fx->program.Form1(), QStringLiteral("Panel7")); }) &&
            (!fx->program.Form2()->isVisible() ||
             step(row, "Начать тестировать", [this] { takeTheTest(); })) &&
            step(row, "Журнал", [this] { press(fx->program.Form1(), QStringLiteral("Panel5")); }) &&
            step(row, "Статистика",
                 [this] { press(fx->program.Form1(), QStringLiteral("Panel10")); }) &&
            step(row, "Настройка",
                 [this] { press(fx->program.Form1(), QStringLiteral("Panel11")); }) &&
            step(row, "Генератор",
                 [this] { press(fx->program.Form1(), QStringLiteral("Panel12")); }) &&
            step(row, "Пароль", [this] { press(fx->program.Form1(), QStringLiteral("Panel4")); }) &&
            step(row, "Темы", [this] { useTopics(); }) && step(row, "Корректировать", [this] {
                press(fx->program.Form1(), QStringLiteral("Panel2"));
            });
        if (!done)
            return;
        QVERIFY2(fx->modals.unexpected.isEmpty(), qPrintable(fx->modals.unexpected.join(u' ')));
    }

    void verifyChanges(const Snapshot& before, const Snapshot& after)
    {
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.contains(it.key()), qPrintable(it.key() + QStringLiteral(" removed")));
        for (auto it = after.begin(); it != after.end(); ++it) {
            const auto old =
                before.contains(it.key()) ? std::optional(before.value(it.key())) : std::nullopt;
            if (const auto fault = changeFault(it.key(), old, it.value(), before, after))
                QFAIL(qPrintable(it.key() + u' ' + *fault));
        }
    }

    // "Сохранить" after "Корректировать", the text untouched: the teacher rewrites the bank
    // and the active topic's file on purpose, with whole valid records; nothing else changes.
    void saveTheCorrection(const QString& row)
    {
        const Snapshot before = snapshot(fx->dir.path());
        {
            const OrdinaryUser user;
            step(row, "Сохранить",
                 [this] { press(fx->program.Form1(), QStringLiteral("Panel3")); });
        }
        if (QTest::currentTestFailed())
            return;
        const Snapshot after = snapshot(fx->dir.path());
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.contains(it.key()), qPrintable(it.key() + QStringLiteral(" removed")));
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.contains(it.key()) && before.value(it.key()) == it.value())
                continue;
            const QString& name = it.key();
            if (name == Files::Bank && wholeValidRecords(it.value(), vopros::Size, validQuestion))
                continue;
            if (name == Files::BankLines && it.value().size() == 4)
                continue;
            if (isTopicFileName(name) && it.value() == after.value(Files::Bank))
                continue;
            QFAIL(qPrintable(name + QStringLiteral(" changed by the save")));
        }
    }

    void useTopics()
    {
        press(fx->program.Form1(), QStringLiteral("Panel6"));
        if (!fx->program.FormTemy8()->isVisible())
            return;
        auto* list = control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"));
        // The topic of the folder, or whatever a damaged list shows first.
        const auto named = list->findItems(TopicName, Qt::MatchExactly);
        if (!named.isEmpty())
            list->setCurrentItem(named.last());
        else if (list->count() > 0)
            list->setCurrentRow(0);
        control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button3"))->click();
        control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button1"))->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fonts and styles are loaded once, with every right, before any row runs with fewer.
        AppFixture warmUp;
        warmUp.installFreshData();
        warmUp.start();
    }

    void init()
    {
        fx = std::make_unique<AppFixture>();
        makeGoodFolder();
        if (OrdinaryUser::needed()) {
            // A file without rights stops only an ordinary user.
            QFile probe(fx->path(QStringLiteral("probe")));
            QVERIFY(probe.open(QIODevice::WriteOnly));
            probe.close();
            QVERIFY(probe.setPermissions({}));
            OrdinaryUser::giveFolder(fx->dir.path());
            {
                const OrdinaryUser user;
                permissionsBite = !probe.open(QIODevice::ReadOnly);
            }
            QVERIFY(QFile::remove(probe.fileName()));
        } else {
            QFile probe(fx->path(Files::TimeLimit));
            const auto permissions = probe.permissions();
            QVERIFY(probe.setPermissions({}));
            permissionsBite = !probe.open(QIODevice::ReadOnly);
            probe.close();
            QVERIFY(probe.setPermissions(permissions));
        }
    }

    void cleanup()
    {
        if (fx)
            QFile(fx->dir.path())
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fx.reset();
    }

    // The sound folder shows that the run below reaches every window: the test is taken to
    // its mark, the settings are written, the editor gets the variants, the topic is
    // activated and the bank comes into the memo.
    void aSoundFolderGoesThroughEveryAction()
    {
        OrdinaryUser::giveFolder(fx->dir.path());
        const Snapshot before = snapshot(fx->dir.path());
        runEveryAction(QStringLiteral("sound folder"));
        QCOMPARE(fx->boxes.errors(), QStringList{});
        QCOMPARE(fx->modals.shown,
                 (QStringList{"OKRightDlg", "OKRightDlg3_1", "Form5", "PasswordDlg1234",
                              "OkRightDlg2", "PasswordDlgTtxtRedak", "FormRedaktor", "PasswordDlg2",
                              "OkPasswordTemy", "PasswordDlg1"}));
        const Snapshot after = snapshot(fx->dir.path());
        QCOMPARE(after.value(Files::Journal).size(),
                 before.value(Files::Journal).size() + ocenka::Size);
        QCOMPARE(after.value(Files::Statistics).size(),
                 before.value(Files::Statistics).size() + 3 * statistika::Size);
        QVERIFY(control<QTextEdit>(fx->program.Form6(), QStringLiteral("RichEdit1"))
                    ->toPlainText()
                    .contains(QStringLiteral("Вариант")));
        const nastroika settings = nastroika::decode(after.value(Files::Settings).constData());
        QCOMPARE(settings.questionCount, QStringLiteral("4"));
        QCOMPARE(settings.range2, QStringLiteral("0-1"));
        QVERIFY(control<QWidget>(fx->program.Form1(), QStringLiteral("Memo1"))->isEnabled());
        QVERIFY(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Вопрос 1\n")));
        verifyChanges(before, after);

        // Saved untouched, the text gives back the same bank and topic file.
        saveTheCorrection(QStringLiteral("sound folder"));
        QCOMPARE(fx->boxes.errors(), QStringList{});
        QCOMPARE(fx->modals.shown.last(), QStringLiteral("OkNameTestDlg"));
        QVERIFY(snapshot(fx->dir.path()) == after);
    }

    void everyActionSurvivesTheDamage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // Texts that must each be found in some error box; DATA stands for the data folder.
        QTest::addColumn<QStringList>("boxes");

        // An input/output failure names the damaged file on the line after its text.
        const auto naming = [](const QString& text, const QString& file) {
            return text + QStringLiteral("\nDATA/") + file;
        };
        const QString notFound = QStringLiteral("File not found");
        const QString denied = QStringLiteral("File access denied");
        const QString beyondEnd = QStringLiteral("Read beyond end of file");
        const QString notInteger = QStringLiteral("is not a valid integer value");
        // A "kv.dat" that counts no question is named as damaged, with the way to repair it.
        const QString kvDamaged = QStringLiteral("Файл \"kv.dat\" повреждён");
        const QString parDamaged = QStringLiteral("Файл \"par.dat\" повреждён");
        const QStringList oneRecordFiles{Files::Settings, Files::TimeLimit, Files::Password};
        for (const QString& file : RecordFiles)
            for (const QString& kind : damages()) {
                if (kind == u"length over capacity" && !narrowFieldOffset(file))
                    continue;
                QStringList boxes;
                if (kind == u"missing")
                    boxes << naming(notFound, file);
                else if (kind == u"unreadable")
                    boxes << naming(denied, file);
                else if (kind == u"a folder")
                    // A topic's file is looked for as a file before it is copied; a record
                    // file's place taken by a folder is named.
                    boxes << (isTopicFileName(file)
                                  ? naming(notFound, file)
                                  : QStringLiteral("\"%1\" в папке данных — не обычный файл")
                                        .arg(file));
                else if (kind == u"empty" || kind == u"cut by a byte") {
                    if (oneRecordFiles.contains(file))
                        boxes << naming(beyondEnd, file);
                    else if (file == Files::BankLines)
                        boxes << kvDamaged;
                } else if (kind == u"length over capacity") {
                    if (file == Files::Settings)
                        boxes << notInteger;
                    else if (file == Files::Password)
                        boxes << parDamaged;
                } else if (kind == u"random bytes") {
                    if (file == Files::Settings || file == Files::Journal)
                        boxes << notInteger; // the count, the marks in the journal
                    else if (file == Files::Password)
                        boxes << parDamaged;
                    else if (file == Files::BankLines)
                        boxes << kvDamaged;
                }
                QTest::addRow("%s %s", qPrintable(file), qPrintable(kind)) << file << kind << boxes;
            }

        QTest::newRow("read-only folder")
            << QString() << QStringLiteral("read-only folder")
            << QStringList{QStringLiteral("не разрешает запись: результат тестирования"),
                           QStringLiteral("не разрешает запись: файл \"fn.dat\" не сохранён"),
                           QStringLiteral("не разрешает запись: файл \"danye.dat\" не сохранён")};
        // An append opens its file for reading too: a run whose result would be refused at the
        // finish is not started.
        for (const QString& file : {Files::Journal, Files::Statistics})
            QTest::addRow("%s write-only", qPrintable(file))
                << file << QStringLiteral("write-only")
                << QStringList{QStringLiteral("Файл \"%1\" закрыт для чтения").arg(file)};
        // The test is taken all the same; the generator cannot read a minus as a digit.
        QTest::newRow("danye.dat codes naming no answer")
            << Files::Bank << QStringLiteral("codes naming no answer")
            << QStringList{QStringLiteral("'-' is not a valid integer value")};
        QTest::newRow("kv.dat huge") << Files::BankLines << QStringLiteral("huge") << QStringList{};
        QTest::newRow("kv.dat negative")
            << Files::BankLines << QStringLiteral("negative") << QStringList{kvDamaged};
        QTest::newRow("fn.dat non-digits")
            << Files::Settings << QStringLiteral("non-digits")
            << QStringList{QStringLiteral("'2x' is not a valid integer value")};
        QTest::newRow("timdat.dat negative minutes")
            << Files::TimeLimit << QStringLiteral("negative minutes") << QStringList{};
        QTest::newRow("timdat.dat huge minutes")
            << Files::TimeLimit << QStringLiteral("huge minutes") << QStringList{};
        for (const char* target : {"../x.dat", "/etc/passwd", "sub/dannye2.dat"})
            QTest::addRow("temy.dat names %s", target)
                << Files::Topics << QStringLiteral("names ") + QString::fromLatin1(target)
                << QStringList{QStringLiteral("Недопустимое имя файла темы в \"temy.dat\": \"%1\"")
                                   .arg(QString::fromLatin1(target))};
    }

    void everyActionSurvivesTheDamage()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QStringList, boxes);
        if ((kind == u"unreadable" || kind == u"write-only" || kind == u"read-only folder") &&
            !permissionsBite)
            QSKIP("file permissions do not stop this user");

        if (!file.isEmpty())
            damage(file, kind);
        if (QTest::currentTestFailed())
            return;
        OrdinaryUser::giveFolder(fx->dir.path());
        QFile folder(fx->dir.path());
        const auto writable = qScopeGuard([&folder] {
            folder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (kind == u"read-only folder")
            QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const Snapshot before = snapshot(fx->dir.path());

        runEveryAction(QString::fromUtf8(QTest::currentDataTag()));
        if (QTest::currentTestFailed())
            return;

        const QStringList errors = fx->boxes.errors();
        for (const QString& text : errors) {
            QVERIFY2(!text.trimmed().isEmpty(), "an empty error box");
            // Failures that are not the program's own mean a reader went wrong.
            QVERIFY2(!text.startsWith(QStringLiteral("Внутренняя ошибка")), qPrintable(text));
            QVERIFY2(!text.startsWith(QStringLiteral("Не хватило памяти")), qPrintable(text));
        }
        for (QString wanted : boxes) {
            wanted.replace(QStringLiteral("DATA/"), fx->dir.path() + u'/');
            QVERIFY2(std::any_of(errors.begin(), errors.end(),
                                 [&wanted](const QString& e) { return e.contains(wanted); }),
                     qPrintable(QStringLiteral("no box with \"%1\" among: %2")
                                    .arg(wanted, errors.join(QStringLiteral(" | ")))));
        }
        verifyChanges(before, snapshot(fx->dir.path()));
        if (QTest::currentTestFailed())
            return;
        saveTheCorrection(QString::fromUtf8(QTest::currentDataTag()));
        // Nothing is made outside the folder in place of a topic's file.
        if (kind.startsWith(u"names ../"))
            QVERIFY(!QFileInfo::exists(fx->path(kind.mid(6))));
    }
};

QTEST_MAIN(TestDamagedFolders)
#include "tst_damaged_folders.moc"
