/*
 * The teacher's window drives a class session and the HTTP server that serves the pupils' pages.
 * Start loads the server module, starts the session, then listens, offering the next free port
 * when the chosen one is refused; every failure after the session has started ends it again, so no
 * class is left running without pages. While a class runs, a one-second timer redraws the pupil
 * table from the session's progress and reports its result-file failures. End stops the session
 * but keeps the server, which goes when a new class starts or the window is closed afterwards.
 */
#include "classroom/class_window.h"
#include "ui_class_window.h"

#include "classroom/class_server.h"
#include "classroom/class_session.h"
#include "classroom/qr_image.h"
#include "common/errors.h"
#include "common/handler.h"
#include "common/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPixmap>

namespace
{

// The page takes the code from after "#", which the browser keeps to itself: it reaches
// neither the server's log nor another site as a referrer.
QString classLink(const QString& address, const QString& code)
{
    return QStringLiteral("%1#code=%2").arg(address, code);
}

} // namespace

ClassWindow::ClassWindow(ClassClock& clock, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ClassWindow>()),
      session_(std::make_unique<ClassSession>(clock))
{
    ui->setupUi(this);
    // The code and the addresses are shown bold at twice the label's usual point size.
    QFont big = ui->CodeLabel->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    ui->CodeLabel->setFont(big);
    ui->AddressLabel->setFont(big);
    connect(ui->StartButton, &QPushButton::clicked, this, &ClassWindow::StartButtonClick);
    connect(ui->EndButton, &QPushButton::clicked, this, &ClassWindow::EndButtonClick);
    connect(ui->RetakeButton, &QPushButton::clicked, this, &ClassWindow::RetakeClick);
    connect(ui->RetakeAction, &QAction::triggered, this, &ClassWindow::RetakeClick);
    connect(ui->PupilsTable, &QTableWidget::itemSelectionChanged, this, &ClassWindow::updateRetake);
    // The short columns take what their texts need, the names the rest: a long name stays
    // on one line and every pupil of a class fits in the list.
    QHeaderView* header = ui->PupilsTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    refresh_.setInterval(1000);
    connect(&refresh_, &QTimer::timeout, this, &ClassWindow::showPupils);
}

ClassWindow::~ClassWindow()
{
    // Closing the program ends the class as "Завершить" does: no run is left open.
    if (session_->running())
        session_->endClass();
}

void ClassWindow::StartButtonClick()
{
    guarded([&] {
        if (session_->running())
            return;
        // The pages of the class that ended go with it.
        server_.reset();
        std::unique_ptr<ClassServer> server = loadClassServer(*session_);
        if (!server)
            throw AppError(
                QStringLiteral("Модуль сервера занятия (zachet_class_server) не найден."));
        // The session starts before the server listens, so each failure path below must call
        // endClass() to undo it.
        session_->start();
        const QString address = ui->AddressEdit->text().trimmed();
        quint16 port = quint16(ui->PortSpin->value());
        QString problem = server->listen(address, port);
        if (!problem.isEmpty()) {
            // A zero port means none was found: the error is shown and the class ends. Otherwise
            // the teacher is asked, and a refusal ends the class with no further message.
            const quint16 free = server->nextFreePort(address, port);
            if (free == 0 ||
                !messageBoxes().confirm(
                    QStringLiteral("%1\n\rЗанять свободный порт %2?").arg(problem).arg(free))) {
                if (free == 0)
                    messageBoxes().error(problem);
                session_->endClass();
                return;
            }
            port = free;
            // The spin box keeps the port actually taken, so the next start tries it first.
            ui->PortSpin->setValue(port);
            problem = server->listen(address, port);
            if (!problem.isEmpty()) {
                session_->endClass();
                throw AppError(problem);
            }
        }
        server_ = std::move(server);
        // The QR code carries only the first address, while the label lists them all.
        showClass(server_->addresses());
        ui->StartButton->setEnabled(false);
        ui->AddressEdit->setEnabled(false);
        ui->PortSpin->setEnabled(false);
        ui->EndButton->setEnabled(true);
        refresh_.start();
        showPupils();
    });
}

void ClassWindow::showClass(const QStringList& addresses)
{
    ui->AddressLabel->setText(addresses.join(u'\n'));
    ui->CodeLabel->setText(QStringLiteral("Код занятия: %1").arg(session_->code()));
    ui->QrLabel->setPixmap(
        QPixmap::fromImage(qrImage(classLink(addresses.value(0), session_->code()))));
}

void ClassWindow::EndButtonClick()
{
    guarded([&] {
        // The server stays: the pupils' pages still show their results and reviews.
        session_->endClass();
        showPupils();
        refresh_.stop();
        ui->EndButton->setEnabled(false);
        ui->StartButton->setEnabled(true);
        ui->AddressEdit->setEnabled(true);
        ui->PortSpin->setEnabled(true);
        ui->QrLabel->clear();
        ui->AddressLabel->clear();
        ui->CodeLabel->setText(QStringLiteral("Занятие завершено."));
    });
}

void ClassWindow::updateRetake()
{
    const QList<QTableWidgetItem*> selected = ui->PupilsTable->selectedItems();
    const QTableWidgetItem* name =
        selected.isEmpty() ? nullptr : ui->PupilsTable->item(selected.first()->row(), 0);
    // The role UserRole+1 is set by showPupils() to "finished and no retake allowed yet". The
    // button also needs a running class, since retakes go nowhere after the end.
    const bool can = session_->running() && name && name->data(Qt::UserRole + 1).toBool();
    ui->RetakeButton->setEnabled(can);
    ui->RetakeAction->setEnabled(can);
}

void ClassWindow::RetakeClick()
{
    guarded([&] {
        const QList<QTableWidgetItem*> selected = ui->PupilsTable->selectedItems();
        if (selected.isEmpty())
            return;
        const QTableWidgetItem* name = ui->PupilsTable->item(selected.first()->row(), 0);
        // The role UserRole holds the pupil id. When allowRetake() refuses, for example because
        // the run is not finished, the table is not redrawn.
        if (name && session_->allowRetake(name->data(Qt::UserRole).toInt()))
            showPupils();
    });
}

void ClassWindow::open()
{
    show();
    raise();
    activateWindow();
}

void ClassWindow::closeEvent(QCloseEvent* event)
{
    // An ended class's pages close with the window; a class under way goes on behind it.
    if (!session_->running())
        server_.reset();
    QWidget::closeEvent(event);
}

void ClassWindow::showPupils()
{
    const auto progress = session_->progress();
    ui->PupilsTable->setRowCount(int(progress.size()));
    for (int row = 0; row < int(progress.size()); ++row) {
        const PupilProgress& p = progress[size_t(row)];
        // Seconds become mm:ss, for example 125 gives "02:05". Past 99 minutes the minutes field
        // simply grows wider.
        const QString left = p.secondsLeft ? QStringLiteral("%1:%2")
                                                 .arg(*p.secondsLeft / 60, 2, 10, QLatin1Char('0'))
                                                 .arg(*p.secondsLeft % 60, 2, 10, QLatin1Char('0'))
                                           : QString();
        QString step = QStringLiteral("%1 из %2").arg(p.question).arg(p.count);
        // The retake flag is checked before the finished flag, so it shows even when the run is
        // also finished.
        if (p.retakeAllowed)
            step = QStringLiteral("пересдача разрешена");
        else if (p.finished)
            step = QStringLiteral("готово");
        else if (p.notStarted)
            step = QStringLiteral("не начал");
        // A finished run shows no remaining time.
        const QString texts[4] = {p.name, step, p.finished ? QString() : left, p.mark};
        for (int column = 0; column < 4; ++column) {
            QTableWidgetItem* item = ui->PupilsTable->item(row, column);
            // Cells are created once and reused on every later redraw; setRowCount() has already
            // trimmed or added rows to match the progress list.
            if (!item) {
                item = new QTableWidgetItem;
                ui->PupilsTable->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
        ui->PupilsTable->item(row, 0)->setData(Qt::UserRole, p.id);
        ui->PupilsTable->item(row, 0)->setData(Qt::UserRole + 1, p.finished && !p.retakeAllowed);
    }
    updateRetake();
    // takeFailures() empties the session's list, so each failure is shown only once.
    for (const QString& failure : session_->takeFailures())
        messageBoxes().error(failure);
}
