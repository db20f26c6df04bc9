#include "papertest/format_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace
{

class QtFormatDialogs : public FormatDialogs
{
public:
    std::optional<QFont> font(QWidget* parent, const QFont& initial) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }
    std::optional<QColor> color(QWidget* parent, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }
};

FormatDialogs* installed = nullptr;

} // namespace

FormatDialogs& formatDialogs()
{
    static QtFormatDialogs real;
    return installed ? *installed : real;
}

void setFormatDialogs(FormatDialogs* dialogs)
{
    installed = dialogs;
}
