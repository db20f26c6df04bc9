/*
 * Drives the test window from a TestSession: clicks go to the session, which steps its TestRun,
 * and FormCreate redraws the window from the run's accessors. "Начать тестировать" prepares and
 * begins a run, the radio buttons and boxes record answers, and "Дальше" moves on; once the last
 * question is left the session finishes the run and its runFinished signal reaches finish(), which
 * shows the mark. A mark other than "5" leads straight into the review of wrong answers, one per
 * press, ending with "Все". The session's clock signals show, update and hide the countdown
 * labels.
 */
#include "testing/run_window.h"
#include "ui_run_window.h"

#include "common/handler.h"
#include "common/messages.h"
#include "common/picture_file.h"
#include "common/platform.h"
#include "common/widgets.h"
#include "testing/session.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

namespace
{

// Room above the first correct answer for the "Правильные ответы" heading, which sits
// over the top of the first answer row.
constexpr qreal ReviewMargin = 22;
// The margin of the answer rows outside the review.
constexpr qreal PlainMargin = 4;

// A label's caption grows it to fit, as the designed auto-sized labels do.
void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

void appendLine(QPlainTextEdit* memo, const QString& line)
{
    memo->appendPlainText(line);
}

} // namespace

TForm2::TForm2(TestSession& session, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm2>()), session_(session)
{
    ui->setupUi(this);
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    applyDesignedFonts(this);
    centerOnScreen(this);

    // The designed widgets get the short names that every handler uses.
    Memo1 = ui->Memo1;
    Memo2 = ui->Memo2;
    Memo3 = ui->Memo3;
    Memo4 = ui->Memo4;
    Memo5 = ui->Memo5;
    Memo6 = ui->Memo6;
    RadioButton1 = ui->RadioButton1;
    RadioButton2 = ui->RadioButton2;
    RadioButton3 = ui->RadioButton3;
    RadioButton4 = ui->RadioButton4;
    CheckBox1 = ui->CheckBox1;
    CheckBox2 = ui->CheckBox2;
    CheckBox3 = ui->CheckBox3;
    CheckBox4 = ui->CheckBox4;
    Image1 = ui->Image1;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label9 = ui->Label9;
    Label10 = ui->Label10;
    Button1 = ui->Button1;
    Button3 = ui->Button3;
    Button4 = ui->Button4;
    Button5 = ui->Button5;
    // Read only after the assignments above, as these arrays are built from the member pointers.
    const std::array<QRadioButton*, 4> radios = radioButtons();
    const std::array<QCheckBox*, 4> checks = checkBoxes();

    // The captions size their labels, as in the design.
    for (QLabel* label : {Label1, Label2, Label9, Label10})
        label->adjustSize();
    Memo6->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // Keeps the review heading above the first answer row it overlaps.
    Label2->raise();

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    using Handler = void (TForm2::*)();
    static constexpr Handler RadioHandlers[4] = {
        &TForm2::RadioButton1Click, &TForm2::RadioButton2Click, &TForm2::RadioButton3Click,
        &TForm2::RadioButton4Click};
    static constexpr Handler CheckHandlers[4] = {&TForm2::CheckBox1Click, &TForm2::CheckBox2Click,
                                                 &TForm2::CheckBox3Click, &TForm2::CheckBox4Click};
    for (int i = 0; i < 4; ++i) {
        const Handler radio = RadioHandlers[i];
        const Handler check = CheckHandlers[i];
        // Only a selection counts; the program unchecking a button is no answer.
        connect(radios[size_t(i)], &QRadioButton::toggled, this, [this, radio](bool checked) {
            if (checked)
                (this->*radio)();
        });
        // A box passes on both ticking and unticking, since either changes the ticked slots.
        connect(checks[size_t(i)], &QCheckBox::toggled, this, [this, check] { (this->*check)(); });
    }
    // The session's signals drive the clock labels and the end of the run.
    connect(&session_, &TestSession::countdownStarted, this, &TForm2::showClock);
    connect(&session_, &TestSession::untimedRunStarted, this, &TForm2::hideClock);
    connect(&session_, &TestSession::clockShown, this, &TForm2::clockShown);
    connect(&session_, &TestSession::timeUp, this, &TForm2::timeUp);
    connect(&session_, &TestSession::runFinished, this, &TForm2::finish);

    guarded([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

void TForm2::showClock()
{
    Label9->show();
    Label10->hide();
}

void TForm2::hideClock()
{
    Label9->hide();
}

void TForm2::clearTimeUpNotice()
{
    // Emptying the caption also shrinks the label to fit.
    setCaption(Label10, QString());
}

void TForm2::setMemoColor(const QColor& color)
{
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3, Memo4, Memo5}) {
        QPalette p = m->palette();
        p.setColor(QPalette::Text, color);
        m->setPalette(p);
    }
}

void TForm2::setAnswerMargin(qreal margin)
{
    // The same for every row, so that the correct answers stay aligned under the heading.
    for (QPlainTextEdit* m : answerMemos())
        m->document()->setDocumentMargin(margin);
}

void TForm2::setAnswerControlsEnabled(bool enabled)
{
    for (QRadioButton* r : radioButtons())
        r->setEnabled(enabled);
    for (QCheckBox* c : checkBoxes())
        c->setEnabled(enabled);
}

void TForm2::uncheckAnswerControls()
{
    // An exclusive radio button refuses to be unchecked while it is the checked one.
    for (QRadioButton* r : radioButtons()) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    for (QCheckBox* c : checkBoxes())
        c->setChecked(false);
}

void TForm2::showPicture(const QString& fileName)
{
    Image1->setVisible(true);
    Image1->clear();
    Image1->setPixmap(QPixmap::fromImage(loadPicture(fileName)));
}

void TForm2::clearStep()
{
    Button1->setEnabled(false);
    setMemoColor(Colors::Black);
    setAnswerMargin(PlainMargin);
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3, Memo4, Memo5})
        m->clear();
    Button5->setEnabled(false);
    uncheckAnswerControls();
    // Unticking a box runs its handler, which enables "Дальше".
    Button1->setEnabled(false);
    // While "Начать тестировать" is available, the answer controls stay disabled, so nothing can
    // be answered outside a run.
    if (Button4->isEnabled())
        setAnswerControlsEnabled(false);
}

void TForm2::FormCreate()
{
    clearStep();
    const TestRun& run = session_.run();
    // Taking up the same question again keeps its clock, so a redraw does not restart its timing.
    if (run.questionOnScreen() && !run.finished())
        session_.takeUpQuestion();
    // Called after the question is taken up, since the choice between boxes and radio buttons
    // follows that question.
    ShowAnswerControls();

    // No question is drawn while a start is still available.
    if (run.questionOnScreen() && !run.finished() && !Button4->isEnabled()) {
        const vopros& q = run.question();
        Memo1->setPlainText(QStringLiteral("Вопрос ") + QString::number(run.questionNumber()));
        appendLine(Memo1, q.question);
        const auto memos = answerMemos();
        for (int slot = 1; slot <= 4; ++slot)
            appendLine(memos[size_t(slot - 1)], q.answer(slot));
        if (q.hasPicture())
            showPicture(q.pictureFile);
        else
            Image1->hide();
    }

    // The session finishes the run and tells; finish() below shows it.
    if (run.pastLastQuestion() && !run.finished())
        session_.finish(FinishReason::Pupil);
}

void TForm2::finish(const QStringList& failures)
{
    // Nothing below may leave "Дальше" usable: a second press would finish again.
    for (QRadioButton* r : radioButtons())
        r->setEnabled(false);
    Button1->setEnabled(false);
    for (QCheckBox* c : checkBoxes())
        c->setEnabled(false);

    // Read after the session has finished the run, so the mark is final.
    const QString& mark = session_.run().mark();
    Memo6->setPlainText(mark);

    // The pupil sees the mark even when a result file fails; the box names the file.
    for (const QString& failure : failures)
        messageBoxes().error(failure);

    // Only a "5" skips the review. For example, a "4" with two wrong answers shows wrong answer 1
    // at once, answer 2 on the next press, and "Все" on the third.
    if (mark == QStringLiteral("5")) {
        appendLine(Memo1, QStringLiteral("           Молодец"));
        Button4->setEnabled(true);
    } else {
        Button4->setEnabled(false);
        Button5->setEnabled(true);
        Button5Click();
    }
}

void TForm2::ShowAnswerControls()
{
    // Before the first test run there is no code at all: the window shows radio buttons.
    const bool oneAnswer = !session_.run().multipleAnswers();
    for (QRadioButton* r : radioButtons())
        r->setVisible(oneAnswer);
    for (QCheckBox* c : checkBoxes())
        c->setVisible(!oneAnswer);
}

void TForm2::radioClick(int k)
{
    guarded([&] {
        session_.selectRadio(k);
        // "Дальше" becomes usable only after an answer, which clearStep undoes on each new
        // question.
        Button1->setEnabled(true);
    });
}

void TForm2::checkBoxClick(int k)
{
    guarded([&] {
        // The box's state is read after its toggle, so the session gets the new state.
        session_.setCheckBox(k, checkBoxes()[size_t(k - 1)]->isChecked());
        Button1->setEnabled(true);
    });
}

void TForm2::Button1Click()
{
    guarded([&] {
        // The run steps first, so FormCreate sees the next question, or the state past the last
        // one.
        session_.next();
        Image1->hide();
        FormCreate();
        Button1->setEnabled(false);
    });
}

void TForm2::Button3Click()
{
    guarded([&] {
        // Empties the clock caption before the window closes.
        setCaption(Label9, QString());
        close();
    });
}

void TForm2::Button4Click()
{
    guarded([&] {
        for (QRadioButton* r : radioButtons())
            r->show();
        for (QCheckBox* c : checkBoxes())
            c->hide();
        setCaption(Label9, QString());

        // Checked before the name is asked for, so that a refused start leaves no countdown
        // running behind it.
        const TestStart start = session_.prepareStart();
        if (start.outcome == TestStart::Outcome::NoData) {
            Q_EMIT noDataToTest();
            return;
        }
        if (start.outcome == TestStart::Outcome::Refused) {
            messageBoxes().error(start.refusal);
            return;
        }

        Q_EMIT pupilNameWanted();
        session_.begin(start);
        // The next review begins again with the first wrong answer.
        ReviewIndex = 0;

        Button4->setEnabled(false);
        Memo6->clear();
        // Enabled before FormCreate; its clearStep now leaves them enabled, because "Начать
        // тестировать" was just disabled.
        setAnswerControlsEnabled(true);
        FormCreate();
    });
}

void TForm2::Button5Click()
{
    guarded([&] {
        for (QPlainTextEdit* m : {Memo1, Memo2, Memo3, Memo4, Memo5})
            m->clear();
        setMemoColor(Colors::Red);
        setCaption(Label2, QStringLiteral("Правильные ответы"));
        // Wrong questions are shown in red with a wider margin, leaving room for the heading.
        setAnswerMargin(ReviewMargin);
        appendLine(Memo1, QStringLiteral("ВОПРОС НА КОТОРЫЙ ВЫ НЕПРАВИЛЬНО ОТВЕТИЛИ"));
        const TestRun& run = session_.run();
        ++ReviewIndex;
        // ReviewIndex runs from 1 to wrongCount(); one past it shows "Все", restores the margin
        // and makes a new start available.
        if (ReviewIndex > run.wrongCount()) {
            Button5->setEnabled(false);
            Button4->setEnabled(true);
            Memo1->clear();
            appendLine(Memo1, QStringLiteral("Все"));
            Image1->hide();
            setCaption(Label2, QString());
            setAnswerMargin(PlainMargin);
            return;
        }
        const vopros& wrong = run.wrongQuestion(ReviewIndex);
        // The correct answers are shown in slot order under the heading.
        ShowReviewItem(wrong, TestRun::correctAnswerTexts(wrong));
    });
}

void TForm2::ShowReviewItem(const vopros& q, const QStringList& texts)
{
    appendLine(Memo1, q.question);
    const auto memos = answerMemos();
    // At most four texts are shown, one per answer row.
    for (int i = 0; i < texts.size() && i < 4; ++i)
        appendLine(memos[size_t(i)], texts[i]);
    if (q.hasPicture())
        showPicture(q.pictureFile);
    else
        Image1->hide();
}

void TForm2::clockShown(const QString& clock)
{
    setCaption(Label9, clock);
}

void TForm2::timeUp()
{
    Label10->show();
    warningTone();
    // The notice replaces the clock, and clearStep then empties the question and unchecks the
    // controls.
    setCaption(Label10, QStringLiteral("Время истекло"));
    Label9->hide();
    clearStep();
    ShowAnswerControls();
}
