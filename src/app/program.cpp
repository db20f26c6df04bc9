#include "app/program.h"

#include "app/main_window.h"
#include "classroom/class_entry.h"
#include "classroom/class_gate.h"
#include "classroom/class_window.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "content/name_dialog.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "info/about_window.h"
#include "info/author_dialogs.h"
#include "info/help_window.h"
#include "papertest/editor_window.h"
#include "papertest/generator_dialog.h"
#include "papertest/generator_gate.h"
#include "papertest/generator_notice.h"
#include "password/password_change_dialog.h"
#include "password/password_change_notices.h"
#include "password/password_gates.h"
#include "password/wrong_password_notice.h"
#include "pupils/classes_entry.h"
#include "pupils/classes_gate.h"
#include "pupils/classes_window.h"
#include "results/analysis_window.h"
#include "results/diagram_window.h"
#include "results/journal_window.h"
#include "results/mark_sheet_window.h"
#include "results/results_gates.h"
#include "results/statistics_window.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_notice.h"
#include "settings/settings_records.h"
#include "sheets/review_window.h"
#include "sheets/sheet_actions.h"
#include "testing/count_notice.h"
#include "testing/pupil_name_dialog.h"
#include "testing/run_window.h"

#include <QWidget>

namespace
{

// The list the pupil-name dialog offers: the class now testing, if the lists have one.
std::optional<SchoolClass> currentClassList()
{
    std::optional<SchoolClass> out;
    guarded([&] {
        const ClassLists lists = readClassLists();
        if (const SchoolClass* schoolClass = lists.find(lists.currentClass()))
            out = *schoolClass;
    });
    return out;
}

} // namespace

void Program::hasWrongPasswordNotice(GateDialog* gate)
{
    gate->setWrongPasswordNotice(OKRightDlg1());
}

// Each window's events and what they do to the other windows.

void Program::wire(TForm1* form)
{
    // Whoever files the active topic, the main window shows it. A deleted active topic is
    // forgotten without it: its label is emptied while the caption keeps the old name.
    QObject::connect(&activeTopic_, &ActiveTopic::changed, form, [this, form] {
        if (!activeTopic_.name().isEmpty())
            form->showActiveTopic();
    });
    form->setRequests({
        .authoringPassword = [this] { return PasswordDlg1()->runGate(); },
        .openTopics =
            [this] {
                const bool filled = guarded([this] { FormTemy8()->fillTopicList(); });
                if (filled)
                    OkPasswordTemy()->runGate();
                return FormTemy8()->isVisible();
            },
        .openSettings =
            [this](qint64 bankSize) {
                OkRightDlg2()->openFromMainWindow(bankSize);
                PasswordDlg1234()->runGate();
            },
    });
    QObject::connect(form, &TForm1::testTextSaved,
                     [this] { OkNameTestDlg()->openAfterSave(authoring_.mode()); });
    QObject::connect(form, &TForm1::testRunRequested, [this] {
        Form2()->show();
        Form2()->activateWindow();
        Form2()->setWindowTitle(activeTopic_.name());
        FormTemy8()->setWindowTitle(activeTopic_.name());
    });
    QObject::connect(form, &TForm1::tooFewQuestionsForTest,
                     [this] { sootKvKvtes()->showNotice(); });
    QObject::connect(form, &TForm1::passwordChangeRequested,
                     [this] { PasswordDlg2()->runPasswordChange(); });
    QObject::connect(form, &TForm1::aboutRequested, [this] { Form3()->showAbout(); });
    QObject::connect(form, &TForm1::helpRequested, [this] { Form7()->showHelp(); });
    // "Генератор": the main window's tasks go to the parameter dialog behind the gate.
    QObject::connect(form, &TForm1::paperTasksBuilt, [this](const PaperTaskTable& tasks) {
        FormRedaktor()->setTasks(tasks);
        PasswordDlgTtxtRedak()->runGate();
    });
    QObject::connect(form, &TForm1::journalRequested, [this] { OKRightDlg3_1()->openJournal(); });
    QObject::connect(form, &TForm1::statisticsRequested, [this] { Form5()->openStatistics(); });
    // A class in the browser, from the main window's context menu.
    offerClassInBrowser(form, [this] {
        if (PasswordDlgKlass()->runGate())
            FormKlass()->open();
    });
    offerClassLists(form, [this] {
        if (PasswordDlgKlassy()->runGate())
            FormKlassy()->openClasses();
    });
    offerCurrentClassChoice(form, [this](const QString& className) {
        if (!PasswordDlgKlassy()->runGate())
            return;
        guarded([&] {
            changeClassLists([&](ClassLists& lists) { lists.setCurrentClass(className); });
        });
        if (FormKlassy_)
            FormKlassy_->reload();
    });
}

void Program::wire(TPasswordDlgKlassy* gate)
{
    hasWrongPasswordNotice(gate);
}

void Program::wire(TFormKlassy* form)
{
    QObject::connect(form, &TFormKlassy::markSheetRequested, [this](const QString& className) {
        FormVedomost()->openMarkSheet(className);
    });
}

// A name assigned in the mark sheet shows in the class lists, when they are open.
void Program::wire(TFormVedomost* form)
{
    QObject::connect(form, &TFormVedomost::classListsChanged, [this] {
        if (FormKlassy_)
            FormKlassy_->reload();
    });
}

void Program::wire(TPasswordDlgKlass* gate)
{
    hasWrongPasswordNotice(gate);
}

// The class window signals to no other: its class goes on while it is hidden.
void Program::wire(ClassWindow*)
{
}

// The journal's "Очистить" opens its gate, whose clearing empties the journal.
void Program::wire(TPasswordDlg* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &TPasswordDlg::journalCleared, [this] { OKRightDlg3_1()->clearList(); });
}

void Program::wire(TPasswordDlg1* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &GateDialog::cancelled, [this] { Form1()->discardTestText(); });
}

void Program::wire(TPasswordDlg2* dialog)
{
    QObject::connect(dialog, &TPasswordDlg2::newEntriesDiffer,
                     [this] { SovpadeniePar()->showNotice(); });
    QObject::connect(dialog, &TPasswordDlg2::currentPasswordWrong,
                     [this] { ProverkaTekPar()->showNotice(); });
}

void Program::wire(TForm2* form)
{
    QObject::connect(form, &TForm2::noDataToTest, [this] { OkRightDlg2()->showNoDataNotice(); });
    QObject::connect(form, &TForm2::pupilNameWanted, [this] {
        OKRightDlg()->useClassList(currentClassList());
        showModal(*OKRightDlg());
    });
}

// The name goes to the test session, which the test window follows.
void Program::wire(TOKRightDlg*)
{
}

void Program::wire(TOKRightDlg3_1* journal)
{
    QObject::connect(journal, &TOKRightDlg3_1::clearRequested,
                     [this] { PasswordDlg()->runGate(); });
    // The mark sheet shows the answers of the runs and changes the class lists: the
    // teacher's password first.
    QObject::connect(journal, &TOKRightDlg3_1::markSheetRequested, [this] {
        if (PasswordDlgKlassy()->runGate())
            FormVedomost()->openMarkSheet(QString());
    });
}

// Nothing opens the author dialogs; wired all the same, so that they work if opened.
void Program::wire(TPasswordDlg12* dialog)
{
    QObject::connect(dialog, &TPasswordDlg12::wrongPassword,
                     [this] { OKRightDlg1()->showNotice(); });
    QObject::connect(dialog, &TPasswordDlg12::passwordAccepted,
                     [this] { password_.PasswordAccepted = true; });
    QObject::connect(dialog, &TPasswordDlg12::authorSaved,
                     [this](const QString&, const QString&, const QString& topic) {
                         Form1()->showAuthorTopic(topic);
                     });
}

// The statistics' "Очистить" opens its gate, and the diagram follows the statistics' last
// computation.
void Program::wire(TForm5* form)
{
    QObject::connect(form, &TForm5::clearRequested, [this] { PasswordDlg123()->runGate(); });
    QObject::connect(form, &TForm5::questionResultsComputed,
                     [this](const std::vector<QuestionResult>& results) {
                         FormDiagram()->showQuestionResults(results);
                     });
    QObject::connect(form, &TForm5::journalSummarized, [this](const JournalSummary& journal) {
        FormDiagram()->showJournalSummary(journal);
    });
    QObject::connect(form, &TForm5::diagramRequested, [this] { FormDiagram()->openDiagram(); });
    QObject::connect(form, &TForm5::analysisRequested,
                     [this] { PasswordDlgAnalysis()->runGate(); });
}

// The item analysis: opened and cleared behind the statistics' password; the diagram
// window's third chart follows what it shows.
void Program::wire(TPasswordDlgAnalysis* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &TPasswordDlgAnalysis::analysisUnlocked,
                     [this] { FormAnalysis()->openAnalysis(); });
}

void Program::wire(TPasswordDlgAnalysisClear* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &TPasswordDlgAnalysisClear::answersLogCleared,
                     [this] { guarded([this] { FormAnalysis()->loadLog(); }); });
}

void Program::wire(TFormAnalysis* form)
{
    QObject::connect(form, &TFormAnalysis::clearRequested,
                     [this] { PasswordDlgAnalysisClear()->runGate(); });
    QObject::connect(form, &TFormAnalysis::analysisShown, [this](const QuestionAnalysis& analysis) {
        FormDiagram()->showQuestionAnalysis(analysis);
    });
}

void Program::wire(TPasswordDlg123* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &TPasswordDlg123::statisticsCleared,
                     [this] { Form5()->clearStatisticsView(); });
}

void Program::wire(TOkRightDlg2* dialog)
{
    dialog->setBankCounter([] { return countBankQuestions(Files::Bank); });
    QObject::connect(dialog, &TOkRightDlg2::settingsRefused,
                     [this] { OKRightDlg12()->showNotice(); });
    QObject::connect(dialog, &TOkRightDlg2::timeLimitSwitchedOff,
                     [this] { Form2()->clearTimeUpNotice(); });
}

void Program::wire(TPasswordDlg1234* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &GateDialog::passwordAccepted, [this] { showModal(*OkRightDlg2()); });
}

// The parameter dialog's paragraphs go to the editor.
void Program::wire(TFormRedaktor* redaktor)
{
    QObject::connect(redaktor, &TFormRedaktor::requestedTotalAnnounced,
                     [this](const QString& paragraph) { Form6()->appendParagraph(paragraph); });
    QObject::connect(redaktor, &TFormRedaktor::notEnoughTasks,
                     [this](const QString& reason) { OKRightDlg123()->showShortage(reason); });
    QObject::connect(redaktor, &TFormRedaktor::generated,
                     [this](const QStringList& paragraphs) { Form6()->showGenerated(paragraphs); });
    QObject::connect(redaktor, &TFormRedaktor::variantsDrawn,
                     [this](const std::vector<std::vector<vopros>>& variants) {
                         Form6()->setDrawnVariants(variants);
                     });
    // The sheets of the variants the editor shows, from over the dialog.
    QObject::connect(redaktor, &TFormRedaktor::answerSheetsRequested,
                     [this] { makeAnswerSheets(FormRedaktor(), Form6()->drawnVariants()); });
    QObject::connect(redaktor, &TFormRedaktor::answerSheetsPrintRequested,
                     [this] { printAnswerSheets(FormRedaktor(), Form6()->drawnVariants()); });
}

// The parameter dialog nests in the gate, as designed.
void Program::wire(TPasswordDlgTtxtRedak* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &GateDialog::passwordAccepted, [this] { FormRedaktor()->runDialog(); });
}

// The naming of a test.
void Program::wire(TOkNameTestDlg* dialog)
{
    // The last step of the naming: a failure shows its box like the naming's own.
    QObject::connect(dialog, &TOkNameTestDlg::namingDone, [this] {
        if (authoring_.topicListOutdated())
            guarded([this] { FormTemy8()->fillTopicList(); });
    });
}

void Program::wire(TFormTemy8* topics)
{
    QObject::connect(topics, &TFormTemy8::topicsWindowLeft, [this] { Form1()->setEnabled(true); });
    QObject::connect(topics, &TFormTemy8::topicActivated, [this] {
        Form1()->setPanelsEnabled({1, 2, 4, 5, 7, 9, 10, 11, 12}, true);
    });
    QObject::connect(topics, &TFormTemy8::tooFewQuestionsForTest,
                     [this] { sootKvKvtes()->showNotice(); });
    QObject::connect(topics, &TFormTemy8::activeTopicDeleted,
                     [this] { Form1()->clearActiveTopicLabel(); });
    QObject::connect(topics, &TFormTemy8::activeTopicForgotten, [this] {
        Form1()->setPanelsEnabled({2, 4, 5, 7, 9, 10, 11, 12}, false);
    });
    QObject::connect(topics, &TFormTemy8::mergeReadyForName,
                     [this] { OkNameTestDlg()->openForMerge(); });
}

void Program::wire(TOkPasswordTemy* gate)
{
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &GateDialog::passwordAccepted, [this] { FormTemy8()->show(); });
    // Whatever ends the topics gate but the right password gives the main window back.
    for (const auto signal :
         {&GateDialog::passwordRefused, &GateDialog::cancelled, &GateDialog::closedByCloseBox})
        QObject::connect(gate, signal, [this] { Form1()->setEnabled(true); });
}

// The notices and the windows that only show things are opened by others and signal to no
// other window.
void Program::wire(TForm3*)
{
}

void Program::wire(TOKRightDlg1*)
{
}

void Program::wire(Tdanavtora*)
{
}

void Program::wire(TsootKvKvtes*)
{
}

void Program::wire(TOKRightDlg12*)
{
}

// The editor's menu "Бланки": the sheets are made and read by the sheets' own code.
void Program::wire(TForm6* editor)
{
    QObject::connect(editor, &TForm6::answerSheetsRequested,
                     [this](const std::vector<std::vector<vopros>>& variants) {
                         makeAnswerSheets(Form6(), variants);
                     });
    QObject::connect(editor, &TForm6::answerSheetsByClassRequested,
                     [this](const std::vector<std::vector<vopros>>& variants) {
                         makeAnswerSheetsByClass(Form6(), variants);
                     });
    QObject::connect(editor, &TForm6::answerSheetsPrintRequested,
                     [this](const std::vector<std::vector<vopros>>& variants) {
                         printAnswerSheets(Form6(), variants);
                     });
    QObject::connect(editor, &TForm6::checkSheetsRequested, [this] { FormBlanki()->checkScans(); });
    QObject::connect(editor, &TForm6::phoneSheetsRequested,
                     [this] { FormBlanki()->readFromPhone(); });
}

void Program::wire(TOKRightDlg123*)
{
}

void Program::wire(TForm7*)
{
}

void Program::wire(TFormBlanki*)
{
}

void Program::wire(TProverkaTekPar*)
{
}

void Program::wire(TSovpadeniePar*)
{
}

void Program::wire(TFormDiagram*)
{
}

Program::Program() = default;

Program::~Program()
{
    destroyWindows();
}

template <typename Window> Window* Program::remember(Window*& slot, Window* window)
{
    slot = window;
    made_.push_back({window, [&slot] { slot = nullptr; }});
    wire(window);
    return window;
}

#define ZACHET_DEFINE_WINDOW_ACCESSOR(Type, Name, Inputs)                                          \
    Type* Program::Name()                                                                          \
    {                                                                                              \
        return Name##_ ? Name##_ : remember(Name##_, new Type Inputs);                             \
    }
ZACHET_PROGRAM_WINDOWS(ZACHET_DEFINE_WINDOW_ACCESSOR)
#undef ZACHET_DEFINE_WINDOW_ACCESSOR

QWidget* Program::window(const QString& instanceName)
{
#define ZACHET_MAKE_NAMED_WINDOW(Type, Name, Inputs)                                               \
    if (instanceName == QLatin1StringView(#Name))                                                  \
        return Name();
    ZACHET_PROGRAM_WINDOWS(ZACHET_MAKE_NAMED_WINDOW)
#undef ZACHET_MAKE_NAMED_WINDOW
    return nullptr;
}

QWidget* Program::createdWindow(const QString& instanceName) const
{
#define ZACHET_CREATED_NAMED_WINDOW(Type, Name, Inputs)                                            \
    if (instanceName == QLatin1StringView(#Name))                                                  \
        return Name##_;
    ZACHET_PROGRAM_WINDOWS(ZACHET_CREATED_NAMED_WINDOW)
#undef ZACHET_CREATED_NAMED_WINDOW
    return nullptr;
}

void Program::start()
{
    Form1();
    schoolPicture();
    settingsDialogFiles();
}

const std::optional<QImage>& Program::schoolPicture()
{
    if (!schoolPicture_)
        schoolPicture_ = TForm3::readPicture();
    return *schoolPicture_;
}

const SettingsDialogFiles& Program::settingsDialogFiles()
{
    if (!settingsDialogFiles_)
        settingsDialogFiles_ =
            std::make_unique<SettingsDialogFiles>(readSettingsDialogFiles(timeLimit_));
    return *settingsDialogFiles_;
}

void Program::destroyWindows()
{
    // A countdown left running would tell a run's end to no window.
    session_.stopCountdown();
    // No event of a window being destroyed reaches, or makes, another.
    for (const Made& m : made_)
        m.window->disconnect();
    while (!made_.empty()) {
        const Made last = made_.back();
        made_.pop_back();
        delete last.window;
        last.forget();
    }
}
