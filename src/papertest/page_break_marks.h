#pragma once

#include <QWidget>

class QTextEdit;

// A dashed line across the editor above every paragraph that starts a page, drawn over
// the text without taking its clicks, so that the teacher sees where a printed page ends.
class PageBreakMarks : public QWidget
{
public:
    explicit PageBreakMarks(QTextEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextEdit* editor_;
};
