#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class EntriesDifferNotice;
class CurrentPasswordNotice;
} // namespace Ui

// "Совпадение паролей": the new password and its confirmation differ.
class TSovpadeniePar : public QDialog
{
    Q_OBJECT

public:
    explicit TSovpadeniePar(QWidget* parent = nullptr);
    ~TSovpadeniePar() override;

    // Shows the notice modally.
    void showNotice();

private:
    void FormCreate();

    std::unique_ptr<Ui::EntriesDifferNotice> ui;
};

// "Проверка текущего пароля": the current password was typed wrong.
class TProverkaTekPar : public QDialog
{
    Q_OBJECT

public:
    explicit TProverkaTekPar(QWidget* parent = nullptr);
    ~TProverkaTekPar() override;

    // Shows the notice modally.
    void showNotice();

private:
    void FormCreate();

    std::unique_ptr<Ui::CurrentPasswordNotice> ui;
};
