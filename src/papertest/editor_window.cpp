/*
 * Runs the paper-test editor window around one QTextEdit, RichEdit1: the constructor wires
 * tool-bar buttons and menu items to handlers that act on its document. Files are read whole by
 * readWholeFile and parsed by loadEditorDocument, and writeDocument writes RTF to the stored name
 * with ".rtf" added. EditorFileName is the state that the load, save and Button1 paths share: a
 * load or a dialog save sets it and enables Button1, a cancelled dialog disables Button1, and
 * Button1 writes to that name and opens the result in the word processor. The answer-sheet menu
 * items only emit signals that carry the stored variants, and every character-format button goes
 * through applyCharFormat.
 */
#include "papertest/editor_window.h"
#include "ui_editor_window.h"

#include "common/convert.h"
#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "papertest/editor_icons.h"
#include "papertest/format_dialogs.h"
#include "papertest/page_break_marks.h"
#include "papertest/page_layout.h"
#include "papertest/rtf.h"
#include "papertest/word_processor.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QWidgetAction>

#include <cerrno>

namespace
{

// The open filter accepts RTF and plain text, while the save filter offers only RTF, because
// writeDocument writes nothing but RTF.
const QString OpenFilter = QStringLiteral("Файлы формата (*.RTF) (*.RTF *.rtf);;"
                                          "Текстовые файлы (*.TXT) (*.TXT *.txt)");
const QString SaveFilter = QStringLiteral("Файлы формата (*.RTF) (*.RTF *.rtf)");
const QString RtfExtension = QStringLiteral(".rtf");

const QString SavedText = QStringLiteral("После сохранения текста и выхода из редактора\n\r"
                                         "для корректной работы программы\n\r"
                                         "перезапустите ее.");
const QString ExitText = QStringLiteral("После сохранения текста и выхода из редактора\n\r"
                                        "для корректной работы программы\n\r"
                                        "перезапустите ее. \n\r"
                                        "Если не сохраняли текст то перезапускать программу не "
                                        "нужно");

// Word's own ceiling for a font size; beyond it a mistyped figure would only make the
// text unreadably large and slow to lay out.
constexpr int MaxFontPoints = 1638;

// Above the paper tests a teacher makes (a hundred variants of thirty tasks come to some
// 3 MB of RTF), and low enough that any file accepted opens within a few seconds and one
// picked by mistake cannot exhaust the memory and lose the text being edited.
constexpr qint64 MaxOpenedBytes = 8 * 1024 * 1024;

// Returns the file's whole contents, or throws instead of returning partial data. It refuses an
// unreadable name, anything that exists but is not a regular file, and a file over MaxOpenedBytes.
QByteArray readWholeFile(const QString& fileName)
{
    // A pipe would keep the editor waiting for a writer, and a device such as /dev/zero
    // never ends: only a regular file is opened.
    const QFileInfo info(fileName);
    // A missing file whose name cannot be read gets its own message; any other missing file falls
    // through to open and is reported from its errno.
    if (!info.exists() && isUnreadableName(fileName))
        throw AppError(unreadableNameMessage(fileName));
    if (info.exists() && !info.isFile())
        throw AppError(QStringLiteral("Файл «%1» не открыт: это не обычный файл (папка, канал "
                                      "или устройство).")
                           .arg(shownFileName(fileName)));
    QFile file(fileName);
    // errno is cleared so that a value left by an earlier call is not reported; if open fails
    // without setting it, ENOENT is used.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : ENOENT, fileName);
    // The size is taken from the opened file. For example, a 12 MB file is refused with "12,0 МБ"
    // (Russian decimal comma) and a limit of 8 МБ.
    if (file.size() > MaxOpenedBytes)
        throw AppError(
            QStringLiteral("Файл \"%1\" слишком велик (%2 МБ): редактор открывает "
                           "файлы не больше %3 МБ.")
                .arg(QDir::toNativeSeparators(fileName))
                .arg(
                    QLocale(QLocale::Russian).toString(double(file.size()) / (1024 * 1024), 'f', 1))
                .arg(MaxOpenedBytes / (1024 * 1024)));
    QByteArray bytes = file.readAll();
    // A failed read throws with whatever errno the read left, or EIO when it is zero.
    if (file.error() != QFileDevice::NoError)
        throw ioErrorFromErrno(errno ? errno : EIO, fileName);
    return bytes;
}

} // namespace

TForm6::TForm6(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm6>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form6"));
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    centerOnScreen(this);

    // The default font of the document, in black.
    const QFont text = editorDocumentFont();
    ui->RichEdit1->setFont(text);
    ui->RichEdit1->document()->setDefaultFont(text);
    QPalette black = ui->RichEdit1->palette();
    black.setColor(QPalette::Text, Colors::Black);
    ui->RichEdit1->setPalette(black);
    // The marks widget is created as a child of the editor's viewport, so it needs no pointer here
    // and goes away with the viewport.
    new PageBreakMarks(ui->RichEdit1);

    // The size field and its spinner, then the two buttons, close the tool bar; the form
    // puts them first.
    QAction* firstWidget = nullptr;
    // The actions() list is a copy, so moving actions does not disturb the walk. Each plain action
    // after the first widget action is moved in front of it: [size, spin, Open, Save] becomes
    // [Open, Save, size, spin], and the plain actions keep their order.
    for (QAction* action : ui->ToolBar1->actions()) {
        if (qobject_cast<QWidgetAction*>(action)) {
            if (!firstWidget)
                firstWidget = action;
        } else if (firstWidget) {
            ui->ToolBar1->removeAction(action);
            ui->ToolBar1->insertAction(firstWidget, action);
        }
    }
    // The spinner only reaches 100, but a size up to MaxFontPoints can still be typed into Edit1.
    ui->UpDown1->setBuddy(ui->Edit1);
    ui->UpDown1->setRange(0, 100);
    ui->UpDown1->setPosition(8);

    // Each entry pairs an action with an icon index; the menu items reuse the icons of the
    // matching tool buttons.
    const struct {
        QAction* action;
        int icon;
    } pictures[] = {
        {ui->ToolButton1, EditorIcon::Open},
        {ui->ToolButton2, EditorIcon::Save},
        {ui->ToolButton3, EditorIcon::Print},
        {ui->ToolButton5, EditorIcon::Cut},
        {ui->ToolButton6, EditorIcon::Copy},
        {ui->ToolButton7, EditorIcon::Paste},
        {ui->ToolButton9, EditorIcon::Bold},
        {ui->ToolButton10, EditorIcon::Italic},
        {ui->ToolButton11, EditorIcon::Underline},
        {ui->ToolButton13, EditorIcon::AlignLeft},
        {ui->ToolButton14, EditorIcon::AlignCenter},
        {ui->ToolButton15, EditorIcon::AlignRight},
        {ui->ToolButton17, EditorIcon::Bullets},
        {ui->Load, EditorIcon::Open},
        {ui->Save, EditorIcon::Save},
        {ui->Print1, EditorIcon::Print},
        {ui->Cut1, EditorIcon::Cut},
        {ui->Copy1, EditorIcon::Copy},
        {ui->Paste1, EditorIcon::Paste},
    };
    for (const auto& picture : pictures)
        picture.action->setIcon(editorIcon(picture.icon));
    // A tool button answers to the name of its action, as the tool bar was designed.
    for (QAction* action : ui->ToolBar1->actions())
        if (QWidget* button = ui->ToolBar1->widgetForAction(action);
            button && qobject_cast<QToolButton*>(button))
            button->setObjectName(action->objectName());

    // The exclusive group keeps at most one of the three alignment buttons checked. Its triggered
    // signal passes the pressed action to ToolButton13Click.
    auto* alignment = new QActionGroup(this);
    alignment->setExclusive(true);
    for (QAction* action : {ui->ToolButton13, ui->ToolButton14, ui->ToolButton15})
        alignment->addAction(action);

    // on() connects an action to a member function that takes no arguments; the lambda drops the
    // checked flag of triggered, so handlers read a button's state from the action.
    const auto on = [this](QAction* action, void (TForm6::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(ui->ToolButton1, &TForm6::LoadClick);
    on(ui->Load, &TForm6::LoadClick);
    on(ui->ToolButton2, &TForm6::SaveClick);
    on(ui->Save, &TForm6::SaveClick);
    on(ui->SaveAs1, &TForm6::SaveAs);
    on(ui->ToolButton3, &TForm6::PrintClick);
    on(ui->Print1, &TForm6::PrintClick);
    on(ui->Exit1, &TForm6::ExitClick);
    // The sheet signals pass drawnVariants_ by const reference, so before any generation a
    // receiver gets an empty list.
    connect(ui->SheetsPdf1, &QAction::triggered, this,
            [this] { Q_EMIT answerSheetsRequested(drawnVariants_); });
    connect(ui->SheetsByClass1, &QAction::triggered, this,
            [this] { Q_EMIT answerSheetsByClassRequested(drawnVariants_); });
    connect(ui->PrintSheets1, &QAction::triggered, this,
            [this] { Q_EMIT answerSheetsPrintRequested(drawnVariants_); });
    connect(ui->CheckSheets1, &QAction::triggered, this, [this] { Q_EMIT checkSheetsRequested(); });
    connect(ui->PhoneSheets1, &QAction::triggered, this, [this] { Q_EMIT phoneSheetsRequested(); });
    on(ui->ToolButton5, &TForm6::VyrezatClick);
    on(ui->Cut1, &TForm6::VyrezatClick);
    on(ui->ToolButton6, &TForm6::CopyClick);
    on(ui->Copy1, &TForm6::CopyClick);
    on(ui->ToolButton7, &TForm6::vstavkaClick);
    on(ui->Paste1, &TForm6::vstavkaClick);
    on(ui->VydelitAll, &TForm6::VydelitAllClick);
    on(ui->OcistitAll, &TForm6::OcistitAllClick);
    on(ui->PageBreak1, &TForm6::PageBreakClick);
    on(ui->Shrift, &TForm6::ShriftClick);
    on(ui->Cvet, &TForm6::CvetClick);
    on(ui->ToolButton9, &TForm6::ToolButton9Click);
    on(ui->ToolButton10, &TForm6::ToolButton10Click);
    on(ui->ToolButton11, &TForm6::ToolButton11Click);
    on(ui->ToolButton17, &TForm6::ToolButton17Click);
    connect(alignment, &QActionGroup::triggered, this, &TForm6::ToolButton13Click);
    // The size is re-applied on every change to the field, keystroke by keystroke. A partial
    // figure outside the accepted range leaves the text alone.
    connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { ExitClick(); });
}

TForm6::~TForm6() = default;

void TForm6::showGenerated(const QStringList& paragraphs)
{
    // The editor is cleared first so that setPaperTestDocument starts from an empty document; the
    // window is then maximised and brought to the front.
    ui->RichEdit1->clear();
    setPaperTestDocument(*ui->RichEdit1->document(), paragraphs);
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void TForm6::appendParagraph(const QString& text)
{
    QTextDocument* document = ui->RichEdit1->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // A new block is inserted only when the document already has text, so appending to an empty
    // editor leaves no blank first line. The empty character formats keep the cursor's current
    // formatting out of the block and the text.
    if (!document->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
}

void TForm6::writeDocument(const QString& fileName)
{
    // writeRtf builds the whole RTF in memory, and writeExportFile receives it in one piece.
    writeExportFile(fileName, writeRtf(*ui->RichEdit1->document()));
}

void TForm6::LoadClick()
{
    guarded([this] {
        const QString name =
            fileDialogs().openFileName(this, QStringLiteral("Открыть"), OpenFilter);
        // A cancelled dialog disables Button1 even if a file was loaded earlier, and leaves
        // EditorFileName and the text as they were.
        if (name.isEmpty()) {
            ui->Button1->setEnabled(false);
            return;
        }
        // The name is stored before the file is read, so if reading throws the new name is kept
        // while Button1 keeps its previous state.
        EditorFileName = name;
        loadEditorDocument(readWholeFile(name), *ui->RichEdit1->document());
        ui->Button1->setEnabled(true);
    });
}

void TForm6::saveThroughDialog()
{
    const QString name =
        fileDialogs().saveFileName(this, QStringLiteral("Сохранить как"), SaveFilter, QString());
    if (name.isEmpty()) {
        ui->Button1->setEnabled(false);
        return;
    }
    // Choosing "test" writes "test.rtf" and stores "test"; SaveClick and Button1Click later add
    // the extension to the stored name in the same way.
    EditorFileName = name;
    // Always appended, so that the file that was opened is never written over.
    writeDocument(name + RtfExtension);
    ui->Button1->setEnabled(true);
}

void TForm6::SaveClick()
{
    guarded([this] {
        // With a stored name, saving skips the dialog. A file loaded as "a.rtf" is therefore saved
        // to "a.rtf.rtf".
        if (!EditorFileName.isEmpty())
            writeDocument(EditorFileName + RtfExtension);
        else
            saveThroughDialog();
        messageBoxes().information(SavedText);
    });
}

void TForm6::SaveAs()
{
    guarded([this] {
        saveThroughDialog();
        messageBoxes().information(SavedText);
    });
}

void TForm6::PrintClick()
{
    guarded([this] {
        // Printed as saved: the breaks the document asks for, and no task split by a
        // page end.
        const auto pages = paginatedForPrint(*ui->RichEdit1->document());
        // The print dialog receives the paginated result rather than the editor's document.
        printDialogs().print(this, *pages);
    });
}

void TForm6::VyrezatClick()
{
    ui->RichEdit1->cut();
}

void TForm6::CopyClick()
{
    ui->RichEdit1->copy();
}

void TForm6::vstavkaClick()
{
    ui->RichEdit1->paste();
    // Focus is given back to the editor after pasting, so typing goes on there.
    ui->RichEdit1->setFocus();
}

void TForm6::VydelitAllClick()
{
    ui->RichEdit1->selectAll();
}

void TForm6::OcistitAllClick()
{
    ui->RichEdit1->clear();
}

void TForm6::PageBreakClick()
{
    // The caret is copied, moved by insertPageBreak and set back, so the editor's caret ends up
    // after the inserted break.
    QTextCursor cursor = ui->RichEdit1->textCursor();
    insertPageBreak(cursor);
    ui->RichEdit1->setTextCursor(cursor);
}

void TForm6::applyCharFormat(const QTextCharFormat& format)
{
    // mergeCurrentCharFormat changes only the properties the format sets: a format that sets only
    // the weight keeps the selection's font family and size.
    ui->RichEdit1->mergeCurrentCharFormat(format);
}

void TForm6::ShriftClick()
{
    // A cancelled dialog gives no font, and the text keeps its format.
    const std::optional<QFont> font = formatDialogs().font(this, ui->RichEdit1->currentFont());
    if (!font)
        return;
    QTextCharFormat format;
    format.setFont(*font);
    applyCharFormat(format);
}

void TForm6::CvetClick()
{
    const std::optional<QColor> color = formatDialogs().color(this, ui->RichEdit1->textColor());
    if (!color)
        return;
    QTextCharFormat format;
    format.setForeground(*color);
    applyCharFormat(format);
}

void TForm6::ToolButton9Click()
{
    QTextCharFormat format;
    // The weight is taken from the button's checked state, not flipped from the selection's
    // current weight.
    format.setFontWeight(ui->ToolButton9->isChecked() ? QFont::Bold : QFont::Normal);
    applyCharFormat(format);
}

void TForm6::ToolButton10Click()
{
    QTextCharFormat format;
    format.setFontItalic(ui->ToolButton10->isChecked());
    applyCharFormat(format);
}

void TForm6::ToolButton11Click()
{
    QTextCharFormat format;
    format.setFontUnderline(ui->ToolButton11->isChecked());
    applyCharFormat(format);
}

// Any tag other than 1 or 2 aligns left, including a missing tag, which toInt reads as 0.
void TForm6::ToolButton13Click(QAction* pressed)
{
    // The buttons' tags: 0 left, 1 right, 2 centre.
    switch (pressed->property("tag").toInt()) {
    case 1:
        ui->RichEdit1->setAlignment(Qt::AlignRight);
        break;
    case 2:
        ui->RichEdit1->setAlignment(Qt::AlignHCenter);
        break;
    default:
        ui->RichEdit1->setAlignment(Qt::AlignLeft);
        break;
    }
}

void TForm6::ToolButton17Click()
{
    QTextCursor cursor = ui->RichEdit1->textCursor();
    const QTextDocument* document = ui->RichEdit1->document();
    // The range covers every block the selection touches, or only the caret's block when nothing
    // is selected.
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // The edit block makes the whole list change a single undo step.
    cursor.beginEditBlock();
    if (ui->ToolButton17->isChecked()) {
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        // The first block creates the list and each later block up to the last is added to it: a
        // selection over blocks 3 to 5 gives one list of three items.
        QTextCursor at(block);
        QTextList* list = at.createList(bullets);
        for (block = block.next(); block.isValid() && block.blockNumber() <= last.blockNumber();
             block = block.next())
            list->add(block);
    } else {
        // Every block in the range is set to indent 0, listed or not, so leaving the list does not
        // leave its blocks indented.
        for (; block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next()) {
            if (QTextList* list = block.textList())
                list->remove(block);
            QTextCursor at(block);
            QTextBlockFormat plain = block.blockFormat();
            plain.setIndent(0);
            at.setBlockFormat(plain);
        }
    }
    cursor.endEditBlock();
}

void TForm6::Edit1Change()
{
    guarded([this] {
        const QString text = ui->Edit1->text();
        if (text.isEmpty())
            return;
        // For example, "12" sets 12 points, while "0" or "2000" leaves the text as it is.
        const qint32 points = strToInt(text);
        // A size of no points is no size at all; the field keeps the figure, the text keeps
        // its size.
        if (points < 1 || points > MaxFontPoints)
            return;
        QTextCharFormat format;
        format.setFontPointSize(points);
        applyCharFormat(format);
    });
}

void TForm6::Button1Click()
{
    guarded([this] {
        // Writes the same file that SaveClick writes, the stored name plus ".rtf", and hands its
        // absolute path to the word processor.
        const QString file = EditorFileName + RtfExtension;
        writeDocument(file);
        openInWordProcessor(QFileInfo(file).absoluteFilePath());
    });
}

void TForm6::ExitClick()
{
    // The restart notice is shown on every exit, before the window closes, whether or not the text
    // was saved.
    messageBoxes().information(ExitText);
    close();
}

void TForm6::setDrawnVariants(std::vector<std::vector<vopros>> variants)
{
    drawnVariants_ = std::move(variants);
}
