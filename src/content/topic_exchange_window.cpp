/*
 * Connects the topics window's import and export commands to the exchange functions through file
 * dialogs, a name dialog and message boxes. Import asks for a file and reads it at once. It then
 * asks for the topic name in TOkImportNameDlg, offering the file's base name, and files the topic.
 * Export proposes a .gift file named after the topic in the documents folder. Both run their steps
 * inside guarded, so a throw ends the command before any report box, and each report lists at most
 * NotesShown notes.
 */
#include "content/topic_exchange_window.h"
#include "ui_topic_exchange_window.h"

#include "common/dialog_seams.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/widgets.h"
#include "content/topic_exchange.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace
{

// A message box holds a screenful; the command line prints every line.
constexpr int NotesShown = 20;

// Characters that Windows file names refuse, and control characters, become underscores, so
// "Алгебра 7/8" gives "Алгебра 7_8.gift". A name that trims to nothing gets the default word, and
// the home folder is used when no documents folder is known.
QString suggestedExportName(const QString& topicName)
{
    QString name = topicName.trimmed();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    if (name.isEmpty())
        name = QStringLiteral("тема");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder)
        .filePath(name + QStringLiteral(".gift"));
}

} // namespace

TOkImportNameDlg::TOkImportNameDlg(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOkImportNameDlg>())
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    designDialog(this, objectName(), windowTitle(), width(), height());

    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TOkImportNameDlg::~TOkImportNameDlg() = default;

void TOkImportNameDlg::offerName(const QString& name)
{
    Edit1->setText(name);
}

QString TOkImportNameDlg::topicName() const
{
    return Edit1->text();
}

// Focus and selection are set on every show, so typing replaces the offered name at once.
void TOkImportNameDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
    Edit1->selectAll();
}

bool importQuestionsFromFile(QWidget* parent)
{
    // Set only after importAsNewTopic returns, so a cancel, an empty name or a throw returns false
    // and the list is not reloaded.
    bool filed = false;
    guarded([&] {
        const QString path = fileDialogs().openFileName(
            parent, QStringLiteral("Импорт вопросов из файла (GIFT, Aiken)"),
            QStringLiteral("Вопросы GIFT и Aiken (*.gift *.aiken *.txt);;Все файлы (*)"));
        if (path.isEmpty())
            return;
        // The file is read before the name is asked, so a file that cannot be imported
        // is reported at once.
        const ReadQuestions read = readImportFile(path);

        TOkImportNameDlg dialog(parent);
        dialog.offerName(QFileInfo(path).completeBaseName());
        if (showModal(dialog) != QDialog::Accepted)
            return;
        const QString name = dialog.topicName();
        // An empty name is answered with a box. The dialog is already closed and nothing is filed.
        if (name.isEmpty()) {
            messageBoxes().information(QStringLiteral("ВВедите имя темы"));
            return;
        }
        const ImportReport report = importAsNewTopic(read, name);
        filed = true;
        messageBoxes().information(report.text(NotesShown));
    });
    return filed;
}

void exportTopicToFile(QWidget* parent, const QString& topicName)
{
    guarded([&] {
        if (topicName.isEmpty()) {
            messageBoxes().information(QStringLiteral("Вы не выбрали тему для экспорта"));
            return;
        }
        const QString path = fileDialogs().saveFileName(
            parent, QStringLiteral("Экспорт темы в файл"),
            QStringLiteral("GIFT (*.gift *.txt);;Aiken (*.aiken)"), suggestedExportName(topicName));
        if (path.isEmpty())
            return;
        // The format follows the chosen file's extension, not the filter picked in the dialog.
        const ExportReport report = exportTopic(topicName, path, exportFormatFor(path));
        messageBoxes().information(report.text(NotesShown));
    });
}
