/*
 * Declares the wrong-password notice; its OK handling arrives through the okPressed override,
 * which forwards to OKBtnClick.
 */
#pragma once

#include "common/notice_dialog.h"

#include <memory>

namespace Ui
{
class TOKRightDlg1;
}

// The wrong-password notice every gate shows.
class TOKRightDlg1 : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg1(QWidget* parent = nullptr);
    ~TOKRightDlg1() override;

private:
    void FormCreate();
    void OKBtnClick();
    void okPressed() override { OKBtnClick(); }

    std::unique_ptr<Ui::TOKRightDlg1> ui;
};
