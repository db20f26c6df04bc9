// The review window's phone: the photos the teacher's phone sends become rows as they are
// read.
#include "sheets/review_window.h"
#include "ui_review_window.h"

#include "classroom/class_server.h"
#include "common/errors.h"
#include "common/handler.h"
#include "common/module_loader.h"
#include "sheets/phone_scan.h"
#include "sheets/phone_window.h"

// Opens an empty review first, so the phone works before any scan. The session, server and window
// are set up only on the first call; later calls just show the window. Session and server stay in
// locals until every step has succeeded, so a throw leaves phone_ empty and the next press starts
// again.
void TFormBlanki::readFromPhone()
{
    guarded([this] {
        if (!review_)
            openForReadings({});
        if (!phone_) {
            const auto reader = reinterpret_cast<ReadSheetFile>(moduleFunction(
                programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
            if (!reader)
                throwIo(IoText::FileNotFound);
            auto session = std::make_unique<PhoneScanSession>(reader);
            session->photoRead = [this](const std::vector<PageReading>& pages) {
                return phonePhotoRead(pages);
            };
            auto server = loadScanServer(*session);
            if (!server)
                throwIo(IoText::FileNotFound);
            // Any free port: the phone finds it in the QR code.
            if (const QString failure = server->listen(QString(), 0); !failure.isEmpty())
                throw AppError(failure);
            const QStringList addresses = server->addresses();
            phoneAddress_ = addresses.value(0) + QLatin1Char('#') + session->code();
            if (!phoneWindow_)
                phoneWindow_ = new TFormTelefon(this);
            phoneWindow_->showAccess(addresses, session->code());
            phoneWindow_->showPhotoCount(0);
            phone_ = std::move(session);
            phoneServer_ = std::move(server);
        }
        phoneWindow_->show();
        phoneWindow_->raise();
    });
}

QString TFormBlanki::phoneAddress() const
{
    return phoneAddress_;
}

// Without a review or pages the phone gets a 422. A photo of several pages adds them all, but the
// reply describes only the last row added.
ClassReply TFormBlanki::phonePhotoRead(const std::vector<PageReading>& pages)
{
    if (!review_ || pages.empty())
        return {422,
                {{QStringLiteral("error"), QStringLiteral("Лист не прочитан.")},
                 {QStringLiteral("kind"), QStringLiteral("unread")}},
                0};
    review_->addReadings(pages);
    fillTable();
    if (phoneWindow_)
        phoneWindow_->showPhotoCount(phone_->photos());
    return phoneRowReply(*review_, review_->rowCount() - 1);
}

void TFormBlanki::stopPhone()
{
    // The server, built over the session, goes first.
    phoneServer_.reset();
    phone_.reset();
    phoneAddress_.clear();
    if (phoneWindow_)
        phoneWindow_->hide();
}

// accept and reject both end here, so every way of closing stops the phone.
void TFormBlanki::done(int result)
{
    stopPhone();
    QDialog::done(result);
}
