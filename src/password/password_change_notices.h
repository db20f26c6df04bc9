#pragma once

#include "common/notice_dialog.h"

#include <memory>

namespace Ui
{
class TSovpadeniePar;
class TProverkaTekPar;
} // namespace Ui

// "Совпадение паролей": the new password and its confirmation differ.
class TSovpadeniePar : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TSovpadeniePar(QWidget* parent = nullptr);
    ~TSovpadeniePar() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TSovpadeniePar> ui;
};

// "Проверка текущего пароля": the current password was typed wrong.
class TProverkaTekPar : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TProverkaTekPar(QWidget* parent = nullptr);
    ~TProverkaTekPar() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TProverkaTekPar> ui;
};
