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

    // Shows the notice modally with the reason of the refused request on a line of its own
    // below the designed text (see paperTestShortage); returns its modal result.
    int showShortage(const QString& reason);

private:
    void FormCreate();

    std::unique_ptr<Ui::TOKRightDlg123> ui;
};
