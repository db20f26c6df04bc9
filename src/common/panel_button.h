#pragma once

#include <QFrame>
#include <QString>

// A panel used as a button: a captioned, raised panel that turns the tooltip colour
// while the mouse moves over it, sky blue again when the mouse leaves, and clicks on
// release. A disabled panel neither reacts nor highlights. From the keyboard it is reached
// with Tab and pressed with Enter or Space, and a screen reader names it by its caption.
class PanelButton : public QFrame
{
    Q_OBJECT
    // Set by the forms that place the panel.
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit PanelButton(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor panelColor() const;
    void setPanelColor(const QColor& color);

    // The highlight, as the panel's mouse-move and mouse-leave handlers set it.
    void highlight();
    void unhighlight();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString caption_;
    bool pressed_ = false;
};
