#pragma once

#include "common/notice_dialog.h"

#include <memory>

namespace Ui
{
class TOKRightDlg12;
}

// The notice of refused settings: whatever the cause, the same six lines.
class TOKRightDlg12 : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg12(QWidget* parent = nullptr);
    ~TOKRightDlg12() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TOKRightDlg12> ui;
};
