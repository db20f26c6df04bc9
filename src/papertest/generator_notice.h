#pragma once

#include "common/notice_dialog.h"

#include <memory>

namespace Ui
{
class TOKRightDlg123;
}

// The generator's notice that more tasks were asked for than the bank has without a
// picture.
class TOKRightDlg123 : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg123(QWidget* parent = nullptr);
    ~TOKRightDlg123() override;

protected:
    void aboutToShow() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TOKRightDlg123> ui;
};
