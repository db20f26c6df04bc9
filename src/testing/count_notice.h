#pragma once

#include "common/notice_dialog.h"

#include <memory>

namespace Ui
{
class TsootKvKvtes;
}

// The notice that the active topic has fewer questions than the configured count.
class TsootKvKvtes : public NoticeDialog
{
    Q_OBJECT

public:
    explicit TsootKvKvtes(QWidget* parent = nullptr);
    ~TsootKvKvtes() override;

protected:
    void aboutToShow() override;

private:
    std::unique_ptr<Ui::TsootKvKvtes> ui;
};
