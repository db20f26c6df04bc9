#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QWidget;

namespace Ui
{
class TOkImportNameDlg;
}

// Asks for the name of a topic made from an imported file, laid out as the test-name
// dialog is; unlike a saved test, an import can still be called off here.
class TOkImportNameDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOkImportNameDlg(QWidget* parent = nullptr);
    ~TOkImportNameDlg() override;

    // The name offered when the dialog opens, and the name as the teacher left it.
    void offerName(const QString& name);
    QString topicName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TOkImportNameDlg> ui;
    QLineEdit* Edit1;
};

// The topics window's context menu. Both report in a message box; failures show the error
// box and change nothing.

// Asks for a GIFT or Aiken file and the new topic's name and files the topic. True when a
// topic was filed, so that the list is to be reloaded.
bool importQuestionsFromFile(QWidget* parent);

// Asks for the file to write the topic into; its extension chooses the format.
void exportTopicToFile(QWidget* parent, const QString& topicName);
