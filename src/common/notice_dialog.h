#pragma once

#include <QColor>
#include <QDialog>

#include "common/widgets.h"

class QPlainTextEdit;
class QPushButton;

// The program's small notices: a text and "OK", shown modally and closed by "OK". Each
// notice is a Designer form deriving from this class; the form holds the geometry, the
// caption, the text's font and the hints, the base gives every notice the same frame.
class NoticeDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the notice modally and returns its modal result.
    int showNotice();

protected:
    explicit NoticeDialog(QWidget* parent = nullptr);

    // Call once the form is set up: the designed frame at the form's size and caption, the
    // designed fonts, and "OK" that closes the notice. A text without a frame sits on the
    // window colour, as a label would.
    void finishNotice(QPlainTextEdit* text, QPushButton* ok, const QColor& color = Colors::SkyBlue);

    // Runs on "OK" before the notice closes.
    virtual void okPressed() {}
    // Runs before every showing, for a notice whose text tells figures of the moment.
    virtual void aboutToShow() {}
};
