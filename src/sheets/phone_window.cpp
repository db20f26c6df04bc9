/*
 * Shows in a dialog how the phone gets in: a QR code of the first address followed by '#' and the
 * session code, every address on its own line, the code as text and a running count of photos.
 */
#include "sheets/phone_window.h"
#include "ui_phone_window.h"

#include "classroom/qr_image.h"
#include "common/widgets.h"

TFormTelefon::TFormTelefon(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormTelefon>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormTelefon"), QStringLiteral("Бланки с телефона"), width(),
                 height());
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::hide);
}

TFormTelefon::~TFormTelefon() = default;

void TFormTelefon::showAccess(const QStringList& addresses, const QString& code)
{
    // The code rides after '#', which the browser keeps to the page and sends to no server.
    ui->QrLabel->setPixmap(
        QPixmap::fromImage(qrImage(addresses.value(0) + QLatin1Char('#') + code)));
    ui->AddressLabel->setText(addresses.join(QLatin1Char('\n')));
    ui->CodeLabel->setText(QStringLiteral("Код проверки: %1").arg(code));
}

void TFormTelefon::showPhotoCount(int photos)
{
    ui->CountLabel->setText(QStringLiteral("Получено снимков: %1").arg(photos));
}
