/*
 * Lays out a vertical pair of auto-repeating arrow buttons whose clicks step a position clamped to
 * a range. The position is kept in position_ but is read again from the buddy line edit whenever
 * it is asked for. Every set writes the position back to the buddy and emits positionChanged.
 */
#include "common/up_down.h"

#include "common/convert.h"

#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    connect(up_, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(down_, &QToolButton::clicked, this, &UpDown::stepDown);
    // NoFocus leaves keyboard focus in the buddy while the arrows are clicked.
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
}

void UpDown::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An odd height gives the extra pixel to the down button: a height of 21 splits into 10 and
    // 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    // Re-clamps the current position, rewrites the buddy and emits the signal, even when nothing
    // changed.
    setPosition(position_);
}

int UpDown::position()
{
    if (buddy_) {
        const QString text = buddy_->text().trimmed();
        if (isValidInt(text)) {
            // With a range of 0 to 100, the text "250" gives 100.
            position_ = std::clamp(strToInt(text), minimum_, maximum_);
        } else {
            // A whole number too long for 32 bits still lies past one end of the range.
            const bool signed_ = text.startsWith(u'+') || text.startsWith(u'-');
            const QStringView digits = QStringView(text).mid(signed_ ? 1 : 0);
            const bool whole =
                !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                 [](QChar c) { return c >= u'0' && c <= u'9'; });
            // "99999999999" gives the maximum and "-99999999999" the minimum. Text such as "12a"
            // or a lone "+" leaves the position unchanged.
            if (whole)
                position_ = text.startsWith(u'-') ? minimum_ : maximum_;
        }
    }
    return position_;
}

void UpDown::setPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
    // Emitted on every call, even when the clamped value is the same as before.
    Q_EMIT positionChanged(position_);
}
