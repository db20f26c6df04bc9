/*
 * Draws a raised, captioned panel that acts as a button: mouse movement highlights it and leaving
 * restores sky blue, a left press then a left release inside the panel emits clicked(), and Enter,
 * Return or Space do the same from the keyboard. The pressed_ flag links press to release, and
 * focus changes repaint so the dotted focus frame comes and goes.
 */
#include "common/panel_button.h"

#include "common/widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PanelButton::PanelButton(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true);
    setPanelColor(Colors::SkyBlue);
    setFont(tahoma(11));
    // Tab only: a mouse click leaves the focus where the teacher was typing.
    setFocusPolicy(Qt::TabFocus);
}

void PanelButton::setCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(caption.trimmed());
    update();
}

QColor PanelButton::panelColor() const
{
    return palette().color(QPalette::Window);
}

void PanelButton::setPanelColor(const QColor& color)
{
    setBackground(this, color);
}

void PanelButton::highlight()
{
    // A disabled panel is not highlighted; unhighlight() has no such check, so a panel disabled
    // while lit can still return to sky blue.
    if (isEnabled())
        setPanelColor(Colors::InfoBk);
}

void PanelButton::unhighlight()
{
    setPanelColor(Colors::SkyBlue);
}

void PanelButton::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
    // The panel the keyboard is on shows a dotted frame, as a button does.
    if (hasFocus()) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
    }
}

void PanelButton::mouseMoveEvent(QMouseEvent* event)
{
    highlight();
    QFrame::mouseMoveEvent(event);
}

void PanelButton::leaveEvent(QEvent* event)
{
    unhighlight();
    QFrame::leaveEvent(event);
}

void PanelButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QFrame::mousePressEvent(event);
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press that began on this panel and a left release still inside it, so
    // dragging off before releasing cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click && isEnabled())
        Q_EMIT clicked();
}

void PanelButton::changeEvent(QEvent* event)
{
    // Disabling clears pressed_, so a release after re-enabling cannot complete a press begun
    // earlier, and it drops the highlight.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = false;
        unhighlight();
    }
    QFrame::changeEvent(event);
}

void PanelButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is masked out, so the keypad's Enter counts; with any other modifier,
    // such as Ctrl+Space, the key goes on to QFrame.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (isEnabled())
            Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PanelButton::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}
