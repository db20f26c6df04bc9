#include "common/panel_button.h"

#include "common/widgets.h"

#include <QMouseEvent>
#include <QPainter>

PanelButton::PanelButton(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true);
    setColor(Colors::SkyBlue);
    setFont(tahoma(11));
}

void PanelButton::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

QColor PanelButton::color() const
{
    return palette().color(QPalette::Window);
}

void PanelButton::setColor(const QColor& color)
{
    setBackground(this, color);
}

void PanelButton::highlight()
{
    if (isEnabled())
        setColor(Colors::InfoBk);
}

void PanelButton::unhighlight()
{
    setColor(Colors::SkyBlue);
}

void PanelButton::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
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
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click && isEnabled())
        Q_EMIT clicked();
}

void PanelButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = false;
        unhighlight();
    }
    QFrame::changeEvent(event);
}
