/*
 * Lists the topic names of "temy.dat" and connects its buttons to the topic functions: activate,
 * delete, and a two-step merge. In the merge, "Добавить" appends the selected topic to the working
 * bank and marks the session, and "Сохранить" starts a Merge session and signals that the merged
 * set waits for a name. SelectedTopicName is set on each selection change, and Delete and Add act
 * on it, while Activate uses the selected row's full text. Between Add and Save, Exit, Delete and
 * Activate are disabled. Each handler's work runs inside guarded.
 */
#include "content/topics_window.h"
#include "ui_topics_window.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/panel_button.h"
#include "common/platform.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "content/question_record.h"
#include "content/topic_exchange_window.h"
#include "content/topics.h"
#include "settings/settings_records.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFormTemy8::TFormTemy8(ActiveTopic& active, AuthoringSession& session, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFormTemy8>()), active_(active), session_(session)
{
    ui->setupUi(this);
    // The designed widgets are kept under their designed names, so the handlers use them directly.
    ListBox1 = ui->ListBox1;
    Button1 = ui->Button1;
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    Button4 = ui->Button4;
    Button5 = ui->Button5;
    // No title-bar buttons: the window is left through "Выход".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    centerOnScreen(this);
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    applyDesignedFonts(this);

    // Exchange with other quiz tools sits in the list's context menu, so the designed
    // buttons stay as they are.
    ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The list refills only when importQuestionsFromFile returns true.
    auto* importAction =
        new QAction(QStringLiteral("Импорт вопросов из файла (GIFT, Aiken)…"), ListBox1);
    importAction->setObjectName(QStringLiteral("ImportAction"));
    ListBox1->addAction(importAction);
    connect(importAction, &QAction::triggered, this, [this] {
        if (importQuestionsFromFile(this))
            fillTopicList();
    });
    auto* exportAction = new QAction(QStringLiteral("Экспорт темы в файл…"), ListBox1);
    exportAction->setObjectName(QStringLiteral("ExportAction"));
    ListBox1->addAction(exportAction);
    connect(exportAction, &QAction::triggered, this, [this] {
        // With no selection the export is given an empty name.
        const int row = selectedRow();
        exportTopicToFile(this, row < 0 ? QString() : ListBox1->item(row)->text());
    });

    // ListBox1Click only updates the name when a row is selected, so clearing the list keeps the
    // last name.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });

    // FormCreate runs last, after the buttons exist, since it sets their hints and resets the
    // session's added mark.
    guarded([this] { FormCreate(); });
}

TFormTemy8::~TFormTemy8() = default;

void TFormTemy8::FormCreate()
{
    setHint(Button4, QStringLiteral("При нажатии на кнопку \rк активной теме добавляется \r"
                                    "выделенная тема в списке"));
    setHint(Button5, QStringLiteral("При нажатии на кнопку\rсохраняется добавленная тема"));
    setHint(Button2, QStringLiteral("Удаляется из списка\rвыделенная тема."));
    setHint(Button3, QStringLiteral("Выделите тему из списка\rщелчком левой клавиши мыши.\r"
                                    "Нажмите на кнопку. Тема станет активной."));
    // A new window starts with no pending merge, so Save refuses until Add has run.
    session_.setTopicAdded(false);
}

int TFormTemy8::selectedRow() const
{
    const auto selected = ListBox1->selectedItems();
    // Only the first selected item counts; its row number is returned.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TFormTemy8::fillTopicList()
{
    ListBox1->clear();
    for (const QString& name : topicNames(readTopics())) {
        auto* item = new QListWidgetItem(name, ListBox1);
        // Each row gets height 16; width 0 leaves the width to the list.
        item->setSizeHint(QSize(0, 16));
    }
    // The session is told only after every name is in the list.
    session_.topicListFilled();
}

void TFormTemy8::ListBox1Click()
{
    const int row = selectedRow();
    // Cut to tema::TextCapacity, 255 characters, the most a topic record's name holds.
    if (row >= 0)
        SelectedTopicName = shortText(ListBox1->item(row)->text(), tema::TextCapacity);
}

void TFormTemy8::Button1Click()
{
    // The signal goes out before hiding, so the main window is given back first.
    Q_EMIT topicsWindowLeft();
    hide();
}

void TFormTemy8::Button3Click()
{
    guarded([this] {
        const int row = selectedRow();
        // An empty stored name is refused like no selection.
        if (row < 0 || SelectedTopicName.isEmpty()) {
            messageBoxes().information(QStringLiteral("Вы не выбрали тему."));
            return;
        }
        // Activation uses the row's full text, not the cut SelectedTopicName.
        activateTopic(active_, ListBox1->item(row)->text());
        Q_EMIT topicActivated();

        // The bank's question count after activation is compared with the settings' count: for
        // example, 12 questions against a setting of 15 emits tooFewQuestionsForTest instead of
        // raising the window with the topic's name as title.
        const qint64 questions = countBankQuestions(Files::Bank);
        const qint32 wanted = strToInt(readSettingsRecord().questionCount);
        if (questions >= wanted) {
            raise();
            activateWindow();
            setWindowTitle(active_.name());
        } else {
            Q_EMIT tooFewQuestionsForTest();
        }
    });
}

void TFormTemy8::Button2Click()
{
    guarded([this] {
        // Nothing is asked or deleted without a selected row.
        if (selectedRow() < 0) {
            messageBoxes().information(QStringLiteral("Вы не выбрали тему для удаления"));
            return;
        }
        if (!messageBoxes().confirm(QStringLiteral("Вы действительно хотите удалить?")))
            return;

        // The entry and its file go under the list's lock; the boxes come after it, so that
        // no other program waits on a teacher reading them.
        if (const auto removed = deleteFirstTopicNamed(SelectedTopicName)) {
            try {
                // The entry is gone already; a file name that is not a topic file's only raises a
                // box here, and that file stays on the disk.
                requireTopicFileName(removed->fileName);
            } catch (const AppError& e) {
                messageBoxes().error(e.text());
            }
            // Compared with the cut name. When the deleted topic was active, the working bank is
            // emptied and the name is forgotten in memory and on file, with a signal before and
            // after.
            if (active_.name() == SelectedTopicName) {
                messageBoxes().questionYesOnly(
                    QStringLiteral("Вы удалите активную тему.\n\rДля продолжения тестирования "
                                   "\n\rвыбирите новую тему"));
                writeQuestions(Files::Bank, {});
                Q_EMIT activeTopicDeleted();
                active_.forget();
                clearActiveTopicName();
                Q_EMIT activeTopicForgotten();
            }
        }
        // Refilled whether or not an entry was removed.
        fillTopicList();
        // An empty list leaves no topic that could be active, so its name is cleared on file too.
        if (ListBox1->count() == 0)
            clearActiveTopicName();
    });
}

void TFormTemy8::Button4Click()
{
    guarded([this] {
        if (selectedRow() < 0) {
            messageBoxes().information(QStringLiteral("Вы не выбрали тему для добавления"));
            return;
        }
        // Marked only once appended, so that a refused or failed step leaves nothing for
        // "Сохранить" to file.
        appendTopicToBank(SelectedTopicName);
        session_.setTopicAdded(true);
        // Exit, Delete and Activate stay off until Save, so the list is not changed or the window
        // left while the appended questions wait unnamed.
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        Button3->setEnabled(false);
    });
}

void TFormTemy8::Button5Click()
{
    guarded([this] {
        // Save also needs a selected row.
        if (selectedRow() < 0) {
            messageBoxes().information(QStringLiteral("Вы не добавили тему для сохранения"));
            return;
        }
        if (!session_.topicAdded()) {
            messageBoxes().information(QStringLiteral("Вы не нажали кнопку \"Добавить\""));
            return;
        }
        // The list is read again before the session starts the merge.
        fillTopicList();
        session_.begin(AuthoringMode::Merge);
        // The added mark is cleared so a second Save needs a new Add.
        session_.setTopicAdded(false);
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        Button3->setEnabled(true);
        // Naming the merged set is left to whoever handles mergeReadyForName.
        Q_EMIT mergeReadyForName();
    });
}

void TFormTemy8::closeEvent(QCloseEvent* event)
{
    // The window has no close box; it is left through "Выход" only, which also gives the
    // main window back (and is disabled while a merge waits for its name).
    if (event->spontaneous()) {
        // Spontaneous close events come from the window system; a close() from the program still
        // passes.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
