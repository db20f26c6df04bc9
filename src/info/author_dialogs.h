#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
class AuthorGate;
class AuthorForm;
} // namespace Ui

// "Автор. Тема": behind the teacher's password, records who wrote the active test, at
// which school and on which topic in "danavt.dat". The program itself never opens it.
class TPasswordDlg12 : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg12(QWidget* parent = nullptr);
    ~TPasswordDlg12() override;

Q_SIGNALS:
    void wrongPassword();
    void passwordAccepted();
    // The record was written; the texts are as stored.
    void authorSaved(const QString& author, const QString& school, const QString& topic);

private:
    void OKBtnClick();

    std::unique_ptr<Ui::AuthorGate> ui;
};

// "   Автор.  Школа. Тема": the author's form as designed; its buttons only close it.
class Tdanavtora : public QDialog
{
    Q_OBJECT

public:
    explicit Tdanavtora(QWidget* parent = nullptr);
    ~Tdanavtora() override;

private:
    std::unique_ptr<Ui::AuthorForm> ui;
};
