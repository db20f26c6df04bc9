#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui
{
class TFormTelefon;
}

// "Бланки с телефона": the QR code and the address the teacher's phone opens, and how many
// photos came. Hiding it leaves the phone's page working while the review is open.
class TFormTelefon : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTelefon(QWidget* parent = nullptr);
    ~TFormTelefon() override;

    // `addresses` as the phone types them; the QR code carries the first with the code.
    void showAccess(const QStringList& addresses, const QString& code);
    void showPhotoCount(int photos);

private:
    std::unique_ptr<Ui::TFormTelefon> ui;
};
