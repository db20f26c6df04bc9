/*
 * Drives the import and export actions in the topics window's list through the running program.
 * Each test starts from one active topic with two questions, passes the topics password gate and
 * triggers the list's context-menu actions. The fixture scripts file dialogs, the name dialog and
 * message boxes and records every box shown. A GIFT import must file a new, inactive topic and
 * list the lines it skipped. A failed or cancelled import must leave the topic list and files as
 * they were, and export writes the selected topic as Aiken text.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/file_names.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "content/topics_window.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

namespace
{

const QByteArray GiftBank = QStringLiteral("// с платформы\n"
                                           "::1:: Сколько будет 2+2? {=4 ~3 ~5 ~22}\n"
                                           "\n"
                                           "Земля плоская {F}\n")
                                .toUtf8();

// The data folder holds one active topic, "Оптика", with two questions.
void startWithOneTopic(AppFixture& fx)
{
    // Fresh data comes first. The topic list then gets one entry "Оптика" numbered 1, and both its
    // own file and the bank written without a file name hold the same two questions.
    fx.installFreshData();
    fx.writeFile(Files::Topics, tema{QStringLiteral("Оптика"), topicFileName(1), 1}.encode());
    fx.writeBank(makeQuestions(2), topicFileName(1));
    fx.writeBank(makeQuestions(2));
    writeActiveTopicName(QStringLiteral("Оптика"));
    // The program starts only once the files are in place. The gate is scripted before Panel6 is
    // pressed because the gate dialog opens from that press.
    fx.start();
    fx.modals.expectGate(QStringLiteral("OkPasswordTemy"), QString());
    press(fx.program.Form1(), QStringLiteral("Panel6"));
    QVERIFY(fx.program.FormTemy8()->isVisible());
}

QAction* menuAction(const char* name)
{
    return control<QListWidget>(programWindow(QStringLiteral("FormTemy8")),
                                QStringLiteral("ListBox1"))
        ->findChild<QAction*>(QLatin1StringView(name));
}

// Scripts the next import-name dialog: it types the name, presses OK and returns the dialog's
// result as the modal's outcome.
void expectImportName(AppFixture& fx, const QString& name)
{
    fx.modals.expect(QStringLiteral("OkImportNameDlg"), [name](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        clickButton(dialog, QStringLiteral("OKBtn"));
        return dialog.result();
    });
}

// Reads the item texts of the topics list in display order, fresh on each call, so a test sees the
// list as it stands after an action.
QStringList listed()
{
    QStringList names;
    for (int i = 0; i < control<QListWidget>(programWindow(QStringLiteral("FormTemy8")),
                                             QStringLiteral("ListBox1"))
                            ->count();
         ++i)
        names.append(control<QListWidget>(programWindow(QStringLiteral("FormTemy8")),
                                          QStringLiteral("ListBox1"))
                         ->item(i)
                         ->text());
    return names;
}

} // namespace

class TestTopicExchangeWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new fixture before each test and its reset afterwards give each test its own data folder
    // and windows.
    void init() { fx = std::make_unique<AppFixture>(); }
    void cleanup() { fx.reset(); }

    // The list shows its actions as a context menu: exactly these two, import first.
    void contextMenuOffersBoth()
    {
        startWithOneTopic(*fx);
        QCOMPARE(control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))
                     ->contextMenuPolicy(),
                 Qt::ActionsContextMenu);
        QStringList texts;
        for (const QAction* a :
             control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))->actions())
            texts.append(a->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("Импорт вопросов из файла (GIFT, Aiken)…"),
                                     QStringLiteral("Экспорт темы в файл…")}));
    }

    // The offered name is recorded and replaced with "Счёт". The new topic takes number 2 and file
    // dannye2.dat and goes to the end of the list, while the active name, the bank's bytes and the
    // program's active topic stay "Оптика".
    void importFilesAnInactiveTopicAndReports()
    {
        startWithOneTopic(*fx);
        fx->writeFile(QStringLiteral("bank.gift"), GiftBank);
        const QByteArray bank = fx->readFile(Files::Bank);
        fx->boxes.clear();

        fx->fileDialogs.openNames = {fx->path(QStringLiteral("bank.gift"))};
        QString offered;
        fx->modals.expect(QStringLiteral("OkImportNameDlg"), [&offered](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            offered = field->text();
            field->setText(QStringLiteral("Счёт"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        menuAction("ImportAction")->trigger();

        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(offered, QStringLiteral("bank")); // the file's name, to keep or to change
        QCOMPARE(listed(), (QStringList{QStringLiteral("Оптика"), QStringLiteral("Счёт")}));
        QCOMPARE(readQuestions(topicFileName(2)).front().question,
                 QStringLiteral("Сколько будет 2+2?"));
        // The report counts filed against found questions, names the new file and gives each
        // skipped line's number in the file with its reason.
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral(
                     "Импортировано вопросов: 1 из 2 (формат GIFT).\n"
                     "Новая тема «Счёт» записана в файл dannye2.dat. Чтобы дать её как тест, "
                     "выберите её в окне «Темы».\n\n"
                     "Пропущены (номер строки в файле и причина):\n"
                     "строка 4: вопрос «верно/неверно»")});
        // Still the same test for the pupils.
        QCOMPARE(readActiveTopicName(), QStringLiteral("Оптика"));
        QCOMPARE(fx->readFile(Files::Bank), bank);
        QCOMPARE(fx->program.activeTopic().name(), QStringLiteral("Оптика"));
    }

    void importThatFilesNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("namesTopic"); // the name dialog comes up
        QTest::addColumn<QString>("name");    // typed, or empty; a null text cancels
        QTest::addColumn<QString>("box");     // "error: …" or "information: …"

        QTest::newRow("cancelled name") << GiftBank << true << QString() << QString();
        QTest::newRow("empty name") << GiftBank << true << QStringLiteral("")
                                    << QStringLiteral("information: ВВедите имя темы");
        QTest::newRow("unclosed brace")
            << QByteArray("Q1 {=a ~b ~c ~d}\n\n\nQ2 {=a ~b\n") << false << QString()
            << QStringLiteral("error: Файл «%1» нельзя импортировать.\nСтрока 4: фигурная "
                              "скобка { не закрыта.");
        QTest::newRow("not text") << QByteArray("GIF89a\0\0\x01", 9) << false << QString()
                                  << QStringLiteral("error: Файл «%1» нельзя импортировать.\n"
                                                    "Строка 1: это не текстовый файл");
    }

    void importThatFilesNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, namesTopic);
        QFETCH(QString, name);
        QFETCH(QString, box);

        startWithOneTopic(*fx);
        fx->writeFile(QStringLiteral("in.txt"), file);
        const QByteArray topics = fx->readFile(Files::Topics);
        fx->boxes.clear();

        fx->fileDialogs.openNames = {fx->path(QStringLiteral("in.txt"))};
        // A null name means Esc on the name dialog. Any other name, the empty one included, is
        // typed and confirmed. Rows without the dialog script nothing.
        if (namesTopic && name.isNull())
            fx->modals.expectEscape(QStringLiteral("OkImportNameDlg"));
        else if (namesTopic)
            expectImportName(*fx, name);
        menuAction("ImportAction")->trigger();

        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->readFile(Files::Topics), topics);
        QVERIFY(!fx->exists(topicFileName(2)));
        QCOMPARE(listed(), QStringList{QStringLiteral("Оптика")});
        QStringList shown;
        for (const auto& s : fx->boxes.shown)
            shown.append(s.kind + QStringLiteral(": ") + s.text);
        // An empty box column means no message at all. Otherwise exactly one box must appear, and
        // its "kind: text" must begin with the row's text once %1 is filled with the imported
        // file's path, so further detail after that prefix is allowed.
        if (box.isEmpty()) {
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(shown.size(), 1);
            const QString expected = box.arg(fx->path(QStringLiteral("in.txt")));
            QVERIFY2(shown.front().startsWith(expected), qPrintable(shown.front()));
        }
    }

    // With no row selected, export only says so and never opens a file dialog. With row 0 selected
    // it asks for a target, writes both questions and reports 2 of 2.
    void exportOfTheSelectedTopic()
    {
        startWithOneTopic(*fx);
        fx->boxes.clear();

        // Without a selection nothing is asked.
        menuAction("ExportAction")->trigger();
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Вы не выбрали тему для экспорта")});
        QVERIFY(fx->fileDialogs.captions.isEmpty());

        fx->boxes.clear();
        control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))->setCurrentRow(0);
        const QString target = fx->path(QStringLiteral("optics.aiken"));
        fx->fileDialogs.saveNames = {target};
        menuAction("ExportAction")->trigger();

        QCOMPARE(fx->fileDialogs.captions, QStringList{QStringLiteral("Экспорт темы в файл")});
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Записано вопросов: 2 из 2 (формат Aiken) в файл «%1».")
                                 .arg(target)});
        // The Aiken text starts with the question, a CRLF, then the first option labelled "A) ".
        QVERIFY(fx->readFile(QStringLiteral("optics.aiken")).startsWith("Вопрос 1\r\nA) "));
    }

private:
    std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(TestTopicExchangeWindow)
#include "tst_topic_exchange_window.moc"
