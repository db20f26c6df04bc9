#pragma once

#include "content/active_topic.h"
#include "content/authoring_session.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui
{
class TOkNameTestDlg;
}

// Asks for the name of a saved test (or of a merged set of topics) and files it as a topic;
// for a corrected test it copies the bank back over the active topic's file.
class TOkNameTestDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOkNameTestDlg(ActiveTopic& active, QWidget* parent = nullptr);
    ~TOkNameTestDlg() override;

    // The opening after a save of the test text: a correction shows the active topic's name
    // in a disabled field, a new test (typed or merged) an empty field.
    void openAfterSave(AuthoringMode mode);
    // The opening of a merge: the field keeps whatever it held last.
    void openForMerge();
    // The dialog is left through "OK" with a name only.
    void reject() override;

Q_SIGNALS:
    // The name was filed: a new topic, or the corrected one.
    void namingDone();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormActivate();
    void OKBtnClick();

    std::unique_ptr<Ui::TOkNameTestDlg> ui;
    ActiveTopic& active_;
    AuthoringMode mode_ = AuthoringMode::Correction;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    // No topic was filed by the last "OK": the dialog stays up for the name to be fixed.
    bool nameToBeFixed_ = false;
};
