#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A spinner of two arrow buttons tied to an edit field (its buddy): every change of the
// position writes the position into the field, and the position is read back from the
// field's text when asked for.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy) { buddy_ = buddy; }
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The position, taken from the buddy's text first: a whole number is clamped to the
    // range, any other text leaves the position as it was.
    int position();
    void setPosition(int position);

    void stepUp() { setPosition(position() + 1); }
    void stepDown() { setPosition(position() - 1); }

Q_SIGNALS:
    void positionChanged(int position);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};
