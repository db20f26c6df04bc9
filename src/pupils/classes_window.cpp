/*
 * Shows and edits the class lists in a dialog with two lists: the classes, and the pupils of the
 * selected class, each with a name field beneath it. The window keeps a copy of the lists in
 * lists_. Each button builds an edit and passes it to change, which stores it through
 * changeClassLists and redraws from the lists as stored. While the widgets are refilled, filling_
 * is set so that the selection and combo-box handlers stay quiet; showLists and showPupils then
 * fill the fields themselves. Every handler runs inside guarded, so a thrown AppError ends it.
 */
#include "pupils/classes_window.h"
#include "ui_classes_window.h"

#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "pupils/list_import.h"

namespace
{
// The item's role holding its name as stored; the text may say more.
constexpr int NameRole = Qt::UserRole;

QString itemName(const QListWidgetItem* item)
{
    // A list with no current item gives an empty name, which the handlers take as nothing
    // selected.
    return item ? item->data(NameRole).toString() : QString();
}

void selectByName(QListWidget* list, const QString& name)
{
    // Matched by pupilKey, which classKey also uses, so a name differing in case or spacing ("7а"
    // and "7А ") still finds its item.
    const QString key = pupilKey(name);
    for (int i = 0; i < list->count(); ++i)
        if (pupilKey(itemName(list->item(i))) == key) {
            list->setCurrentRow(i);
            return;
        }
    // With no match the selection is cleared rather than left on a stale row.
    list->setCurrentRow(-1);
}
} // namespace

TFormKlassy::TFormKlassy(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ClassesWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormKlassy"), QStringLiteral("Классы"), 780, 540);
    // Enter in a name field adds the name; no button of the window may take it as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // Picking a class copies its name into the field for renaming and shows its pupils; during a
    // refill showLists does this itself.
    connect(ui->ClassList, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        ui->ClassName->setText(selectedClass());
        showPupils();
    });
    connect(ui->PupilList, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            ui->PupilName->setText(selectedPupil());
    });
    connect(ui->AddClassBtn, &QPushButton::clicked, this, &TFormKlassy::AddClassBtnClick);
    connect(ui->ClassName, &QLineEdit::returnPressed, this, &TFormKlassy::AddClassBtnClick);
    connect(ui->RenameClassBtn, &QPushButton::clicked, this, &TFormKlassy::RenameClassBtnClick);
    connect(ui->DeleteClassBtn, &QPushButton::clicked, this, &TFormKlassy::DeleteClassBtnClick);
    connect(ui->AddPupilBtn, &QPushButton::clicked, this, &TFormKlassy::AddPupilBtnClick);
    // A list is typed name after name, each ended by Enter.
    connect(ui->PupilName, &QLineEdit::returnPressed, this, &TFormKlassy::AddPupilBtnClick);
    connect(ui->RenamePupilBtn, &QPushButton::clicked, this, &TFormKlassy::RenamePupilBtnClick);
    connect(ui->DeletePupilBtn, &QPushButton::clicked, this, &TFormKlassy::DeletePupilBtnClick);
    connect(ui->ImportBtn, &QPushButton::clicked, this, &TFormKlassy::ImportBtnClick);
    connect(ui->MarkSheetBtn, &QPushButton::clicked, this, &TFormKlassy::MarkSheetBtnClick);
    connect(ui->CurrentClassBox, &QComboBox::currentIndexChanged, this,
            &TFormKlassy::CurrentClassBoxChanged);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QWidget::close);
}

TFormKlassy::~TFormKlassy() = default;

void TFormKlassy::openClasses()
{
    // guarded gives false when the read failed; the window then stays hidden, so no change is ever
    // built on lists that could not be read.
    if (!guarded([this] {
            lists_ = readClassLists();
            const QString current = lists_.currentClass();
            // With no current class the first class in sorted order is selected; when there are no
            // classes, value(0) gives an empty name and nothing is selected.
            showLists(current.isEmpty() ? lists_.sortedClassNames().value(0) : current);
        }))
        return;
    show();
    raise();
    activateWindow();
}

void TFormKlassy::reload()
{
    guarded([this] {
        lists_ = readClassLists();
        // selectedClass is taken before showLists clears the list, so the same class stays
        // selected while it still exists.
        showLists(selectedClass());
    });
}

QString TFormKlassy::selectedClass() const
{
    return itemName(ui->ClassList->currentItem());
}

QString TFormKlassy::selectedPupil() const
{
    return itemName(ui->PupilList->currentItem());
}

QString TFormKlassy::requireSelectedClass() const
{
    const QString name = selectedClass();
    if (name.isEmpty())
        throw AppError(QStringLiteral("Выберите класс в списке слева."));
    return name;
}

void TFormKlassy::showLists(const QString& select)
{
    // Without filling_, clear() and the refill would reach the row handlers, and
    // CurrentClassBoxChanged would store a current class on every redraw.
    filling_ = true;
    ui->ClassList->clear();
    for (const QString& name : lists_.sortedClassNames()) {
        auto* item = new QListWidgetItem(name, ui->ClassList);
        item->setData(NameRole, name);
    }
    selectByName(ui->ClassList, select);
    ui->CurrentClassBox->clear();
    ui->CurrentClassBox->addItem(QStringLiteral("(не выбран)"));
    ui->CurrentClassBox->addItems(lists_.sortedClassNames());
    ui->CurrentClassBox->setCurrentIndex(
        std::max(0, ui->CurrentClassBox->findText(lists_.currentClass())));
    filling_ = false;
    // The handlers were silenced during the refill, so the class field and the pupils are brought
    // up to date here.
    ui->ClassName->setText(selectedClass());
    showPupils();
}

void TFormKlassy::showPupils()
{
    // Taken before clear(), so the same pupil is selected again after the refill.
    const QString chosen = selectedPupil();
    const SchoolClass* schoolClass = lists_.find(selectedClass());
    filling_ = true;
    ui->PupilList->clear();
    ui->PupilsLabel->setText(schoolClass ? QStringLiteral("Ученики класса %1 (%2):")
                                               .arg(schoolClass->name)
                                               .arg(schoolClass->pupils.size())
                                         : QStringLiteral("Ученики класса:"));
    if (schoolClass) {
        for (const QString& name : schoolClass->sortedNames()) {
            auto* item = new QListWidgetItem(name, ui->PupilList);
            item->setData(NameRole, name);
            // The name comes from this class's own list, so pupilOf finds it; the item text shows
            // only the name, and the aliases go into the tooltip.
            const QStringList aliases = schoolClass->pupilOf(pupilKey(name))->aliases;
            if (!aliases.isEmpty())
                item->setToolTip(QStringLiteral("В журнале также: ") + aliases.join(u", "));
        }
    }
    selectByName(ui->PupilList, chosen);
    filling_ = false;
    ui->PupilName->setText(selectedPupil());
}

void TFormKlassy::change(const std::function<void(ClassLists&)>& edit, const QString& select)
{
    // changeClassLists reads the file afresh under its lock, so lists_ becomes the lists as
    // stored, including changes made elsewhere; when the edit or the store throws, lists_ and the
    // view stay as they were.
    lists_ = changeClassLists(edit);
    showLists(select);
}

void TFormKlassy::AddClassBtnClick()
{
    guarded([this] {
        const QString name = ui->ClassName->text().trimmed();
        change([&](ClassLists& lists) { lists.addClass(name); }, name);
        // Focus moves to the pupil field so that the new class's list can be typed at once.
        ui->PupilName->setFocus();
    });
}

void TFormKlassy::RenameClassBtnClick()
{
    guarded([this] {
        const QString name = requireSelectedClass();
        const QString newName = ui->ClassName->text().trimmed();
        change([&](ClassLists& lists) { lists.renameClass(name, newName); }, newName);
    });
}

void TFormKlassy::DeleteClassBtnClick()
{
    guarded([this] {
        const QString name = requireSelectedClass();
        // The pupil count for the question comes from the lists as last shown; a cancel returns
        // before anything is stored.
        const size_t pupils = lists_.require(name).pupils.size();
        if (!messageBoxes().confirm(QStringLiteral("Удалить класс «%1» и его список (учеников: "
                                                   "%2)?\n\rОценки в журнале останутся.")
                                        .arg(name)
                                        .arg(pupils)))
            return;
        // An empty select leaves no class selected, since the deleted one is gone.
        change([&](ClassLists& lists) { lists.removeClass(name); }, QString());
    });
}

void TFormKlassy::AddPupilBtnClick()
{
    guarded([this] {
        const QString className = requireSelectedClass();
        const QString name = ui->PupilName->text().trimmed();
        change([&](ClassLists& lists) { lists.addPupil(className, name); }, className);
        // Ready for the next name of the list.
        ui->PupilList->setCurrentRow(-1);
        ui->PupilName->clear();
        ui->PupilName->setFocus();
    });
}

void TFormKlassy::RenamePupilBtnClick()
{
    guarded([this] {
        const QString className = requireSelectedClass();
        const QString name = selectedPupil();
        if (name.isEmpty())
            throw AppError(QStringLiteral("Выберите ученика в списке."));
        const QString newName = ui->PupilName->text().trimmed();
        // The old name may match no item after the change, leaving no pupil selected; the next
        // line selects the renamed pupil, which also fills the field.
        change([&](ClassLists& lists) { lists.renamePupil(className, name, newName); }, className);
        selectByName(ui->PupilList, newName);
    });
}

void TFormKlassy::DeletePupilBtnClick()
{
    guarded([this] {
        const QString className = requireSelectedClass();
        const QString name = selectedPupil();
        if (name.isEmpty())
            throw AppError(QStringLiteral("Выберите ученика в списке."));
        if (!messageBoxes().confirm(
                QStringLiteral("Удалить ученика «%1» из класса «%2»?").arg(name, className)))
            return;
        change([&](ClassLists& lists) { lists.removePupil(className, name); }, className);
    });
}

void TFormKlassy::ImportBtnClick()
{
    guarded([this] {
        // Into the selected class, or into a new one named in the field.
        QString className = selectedClass();
        if (className.isEmpty())
            className = ui->ClassName->text().trimmed();
        if (className.isEmpty())
            throw AppError(QStringLiteral("Выберите класс или введите название нового класса."));
        const QString file =
            fileDialogs().openFileName(this, QStringLiteral("Импорт списка класса"),
                                       QStringLiteral("Списки (*.txt *.csv);;Все файлы (*)"));
        if (file.isEmpty())
            return;
        // importClassList stores the lists itself, so here they are read again instead of going
        // through change.
        const ClassImport result = importClassList(file, className);
        lists_ = readClassLists();
        // When no pupil was read, the file was not written and the class may not exist, so the
        // previous selection is kept; otherwise the class is selected by its name as stored.
        showLists(result.read > 0 ? result.className : selectedClass());
        messageBoxes().information(result.text());
    });
}

void TFormKlassy::MarkSheetBtnClick()
{
    guarded([this] { Q_EMIT markSheetRequested(requireSelectedClass()); });
}

void TFormKlassy::CurrentClassBoxChanged()
{
    if (filling_)
        return;
    guarded([this] {
        // Index 0 is "(не выбран)", which is stored as an empty current class.
        const QString current = ui->CurrentClassBox->currentIndex() > 0
                                    ? ui->CurrentClassBox->currentText()
                                    : QString();
        change([&](ClassLists& lists) { lists.setCurrentClass(current); }, selectedClass());
        // The signal carries the current class as stored, not the combo box's text.
        Q_EMIT currentClassChanged(lists_.currentClass());
    });
}
