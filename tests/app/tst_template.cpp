// The data folder a newcomer starts with must give a working test program at once.
#include "app/main_window.h"
#include "app/program.h"
#include "common/panel_button.h"
#include "content/active_topic.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "password/password_store.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace
{
const QString Template = QStringLiteral(ZACHET_SOURCE_DIR "/data/template");
const QString DemoText = QStringLiteral(ZACHET_SOURCE_DIR "/data/demo_topic.txt");
} // namespace

class TestTemplate : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh fixture holding a copy of the template folder, so no test sees
        // another test's changes.
        fx = std::make_unique<AppFixture>();
        fx->copyFilesFrom(Template);
    }

    // Dropping the fixture after each test lets the next init start from an untouched copy.
    void cleanup() { fx.reset(); }

    void startsWithTheDemoTopicActiveAndNoErrors()
    {
        // The program must start with no message box shown and only the scripted modal dialogs.
        fx->start();
        QCOMPARE(fx->boxes.shown.size(), 0);
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Физика. 7 класс"));
        QVERIFY(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7"))->isEnabled());
        QVERIFY(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel11"))->isEnabled());
        // The demo topic must hold a bank of at least 12 questions.
        QVERIFY(fx->program.activeTopic().BankQuestionCount >= 12);
    }

    void theFilesAgreeWithEachOther()
    {
        const auto bank = readQuestions(QStringLiteral("danye.dat"));
        // The stored line count is seven per question, so a 12-question bank must record 84.
        QCOMPARE(readBankLineCount(), qint32(7 * bank.size()));
        const auto topics = readTopics();
        QCOMPARE(topics.size(), size_t(1));
        // The single topic must be the active one, and its file must hold the same questions as
        // the bank.
        QCOMPARE(topics[0].topicName, readActiveTopicName());
        QCOMPARE(topics[0].fileName, QStringLiteral("dannye1.dat"));
        QCOMPARE(readQuestions(topics[0].fileName), bank);
        // The settings may not ask for more questions than the bank holds.
        QVERIFY(readSettingsRecord().questionCount.toInt() <= int(bank.size()));
        // The time-limit record must equal a default-constructed one.
        QCOMPARE(readTimeLimitRecord(), vremya{});
        QCOMPARE(readStoredPassword(), QByteArray());
        // The journal, statistics and answer files start empty, and the answer file must still
        // exist.
        QCOMPARE(fx->readFile(QStringLiteral("ocenka2.dat")).size(), 0);
        QCOMPARE(fx->readFile(QStringLiteral("statistika2.dat")).size(), 0);
        QVERIFY(QFile::exists(QStringLiteral("otvety.dat")));
        QCOMPARE(fx->readFile(QStringLiteral("otvety.dat")).size(), 0);
    }

    void theBankIsTheDemoTextWithItsPictures()
    {
        QFile text(DemoText);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const ParsedText parsed = parseTestText(textLines(QString::fromUtf8(text.readAll())));
        // The demo text must parse into a bank that can be saved, and that bank must match the
        // stored one.
        QVERIFY(parsed.saved());
        const auto bank = readQuestions(QStringLiteral("danye.dat"));
        QCOMPARE(bank, parsed.questions);

        int severalAnswers = 0;
        int pictures = 0;
        for (const auto& q : bank) {
            // An answer code of 10 or more counts as a question with several answers.
            if (q.rightAnswerCode >= 10)
                ++severalAnswers;
            if (q.hasPicture()) {
                ++pictures;
                // Each picture a question names must load as BMP, and a failure reports the file
                // name.
                QVERIFY2(!QImage(q.pictureFile, "BMP").isNull(), qPrintable(q.pictureFile));
            }
        }
        QVERIFY(severalAnswers >= 2);
        QCOMPARE(pictures, 2);
        // Both picture files in the folder must load as BMP.
        for (const char* name : {"clock.bmp", "sholl.bmp"})
            QVERIFY(!QImage(QString::fromLatin1(name), "BMP").isNull());
    }
};

QTEST_MAIN(TestTemplate)
#include "tst_template.moc"
