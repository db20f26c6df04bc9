/*
 * Gives the editor its font and colour dialogs through a replaceable service. formatDialogs
 * returns whatever the function-static seam currently holds, which is by default a QtFormatDialogs
 * wrapping the standard Qt dialogs, and setFormatDialogs installs another.
 */
#include "papertest/format_dialogs.h"

#include "common/service_seam.h"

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
        // On cancel QColorDialog returns an invalid colour, which becomes nullopt here.
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }
};

ServiceSeam<FormatDialogs, QtFormatDialogs>& seam()
{
    static ServiceSeam<FormatDialogs, QtFormatDialogs> dialogs;
    return dialogs;
}

} // namespace

FormatDialogs& formatDialogs()
{
    return seam().current();
}

void setFormatDialogs(FormatDialogs* dialogs)
{
    seam().install(dialogs);
}
