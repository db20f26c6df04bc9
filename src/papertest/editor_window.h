#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "content/question_record.h"

#include <memory>
#include <vector>

class QAction;
class QTextCharFormat;

namespace Ui
{
class TForm6;
}

// "Текстовый редактор": the rich-text editor into which the generator writes the paper
// tests. It saves RTF, opens RTF and plain text, prints and hands the saved document to
// the word processor. It asks for no password; the generator's gate stands before it.
class TForm6 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm6(QWidget* parent = nullptr);
    ~TForm6() override;

    // Replaces the text with the paragraphs, in the editor's default font, and shows the
    // window beside the others.
    void showGenerated(const QStringList& paragraphs);
    // Adds one paragraph in the default font at the end of the text.
    void appendParagraph(const QString& text);

    // The tasks of each variant of the last generation, for their answer sheets.
    void setDrawnVariants(std::vector<std::vector<vopros>> variants);
    const std::vector<std::vector<vopros>>& drawnVariants() const { return drawnVariants_; }

    // The name last chosen in the open or save dialog, as the dialog gave it.
    const QString& editorFileName() const { return EditorFileName; }

Q_SIGNALS:
    // "Бланки ответов…": the sheets of the last generation's variants (none before one).
    void answerSheetsRequested(const std::vector<std::vector<vopros>>& variants);
    // "Бланки по списку класса…": a sheet per pupil of the class now testing.
    void answerSheetsByClassRequested(const std::vector<std::vector<vopros>>& variants);
    // "Напечатать бланки…": the same sheets through the print dialog.
    void answerSheetsPrintRequested(const std::vector<std::vector<vopros>>& variants);
    // "Проверить бланки…": scanned sheets to be read and marked.
    void checkSheetsRequested();
    // "Бланки с телефона…": the sheets photographed with the teacher's phone.
    void phoneSheetsRequested();

private:
    void LoadClick();
    void SaveClick();
    void SaveAs();
    void PrintClick();
    void VyrezatClick();
    void CopyClick();
    void vstavkaClick();
    void VydelitAllClick();
    void OcistitAllClick();
    void PageBreakClick();
    void ShriftClick();
    void CvetClick();
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton13Click(QAction* pressed);
    void ToolButton17Click();
    void Edit1Change();
    void Button1Click();
    void ExitClick();

    // Runs the save dialog; a chosen name becomes EditorFileName and gets the document.
    void saveThroughDialog();
    // Writes the document as RTF, replacing the file as a whole. Failures throw.
    void writeDocument(const QString& fileName);
    // Gives the selection, or the typing attributes when nothing is selected, the format.
    void applyCharFormat(const QTextCharFormat& format);

    std::unique_ptr<Ui::TForm6> ui;
    QString EditorFileName;
    std::vector<std::vector<vopros>> drawnVariants_;
};
