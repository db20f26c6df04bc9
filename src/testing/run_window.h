#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TestSession;
struct vopros;

namespace Ui
{
class TForm2;
}

// The test window: one drawn question at a time, the mark, the review of wrong answers and
// the clock of a timed test run.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    // The window shows the runs of `session`, which outlives it.
    explicit TForm2(TestSession& session, QWidget* parent = nullptr);
    ~TForm2() override;

    // The time limit was switched off: the time-up notice is emptied.
    void clearTimeUpNotice();

Q_SIGNALS:
    // A start found no settings or no questions.
    void noDataToTest();
    // A start passed its checks; the pupil's name is asked for.
    void pupilNameWanted();

private:
    // The step routine: shows the question on screen, or finishes the test run once the
    // last question is left.
    void FormCreate();

    void Button1Click(); // "Дальше"
    void Button3Click(); // "Выход"
    void Button4Click(); // "Начать тестировать"
    void Button5Click(); // "Просмотр правильных ответов"
    void RadioButton1Click() { radioClick(1); }
    void RadioButton2Click() { radioClick(2); }
    void RadioButton3Click() { radioClick(3); }
    void RadioButton4Click() { radioClick(4); }
    void CheckBox1Click() { checkBoxClick(1); }
    void CheckBox2Click() { checkBoxClick(2); }
    void CheckBox3Click() { checkBoxClick(3); }
    void CheckBox4Click() { checkBoxClick(4); }

    void ShowAnswerControls();
    void ShowReviewItem(const vopros& question, const QStringList& texts);

    // What the session tells: the clock of a timed run, its end, the end of the run.
    void showClock();
    void hideClock();
    void clockShown(const QString& clock);
    void timeUp();
    void finish(const QStringList& failures);

    std::unique_ptr<Ui::TForm2> ui;
    TestSession& session_;
    // The entry of the review on screen; 0 before the first.
    qint32 ReviewIndex = 0;

    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QPlainTextEdit* Memo4;
    QPlainTextEdit* Memo5;
    QPlainTextEdit* Memo6;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label9;
    QLabel* Label10;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

    // Slots 1 to 4 and their controls, in slot order.
    std::array<QPlainTextEdit*, 4> answerMemos() const { return {Memo2, Memo3, Memo4, Memo5}; }
    std::array<QRadioButton*, 4> radioButtons() const
    {
        return {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    }
    std::array<QCheckBox*, 4> checkBoxes() const
    {
        return {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    }

    void radioClick(int k);
    void checkBoxClick(int k);
    // Steps 1 to 5 of the step routine: the memos cleared, the controls unchecked.
    void clearStep();
    void setAnswerControlsEnabled(bool enabled);
    void uncheckAnswerControls();
    void setMemoColor(const QColor& color);
    void setAnswerMargin(qreal margin);
    void showPicture(const QString& fileName);
};
