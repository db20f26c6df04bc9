#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

// The standard font and colour dialogs. The editor asks through here, so that a test
// answers them without a display.
class FormatDialogs
{
public:
    virtual ~FormatDialogs() = default;
    // The chosen font, or nothing when the user cancelled.
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial) = 0;
};

FormatDialogs& formatDialogs();
void setFormatDialogs(FormatDialogs* dialogs);
