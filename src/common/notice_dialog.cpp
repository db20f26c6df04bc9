/*
 * Shared behaviour of the notices: showNotice() calls the aboutToShow() hook and then shows the
 * dialog modally, and finishNotice() styles the finished form and wires OK.
 */
#include "common/notice_dialog.h"

#include "common/modal.h"

#include <QPlainTextEdit>
#include <QPushButton>

NoticeDialog::NoticeDialog(QWidget* parent) : QDialog(parent)
{
}

int NoticeDialog::showNotice()
{
    aboutToShow();
    return showModal(*this);
}

void NoticeDialog::finishNotice(QPlainTextEdit* text, QPushButton* ok, const QColor& color)
{
    designDialog(this, objectName(), windowTitle(), width(), height(), color);
    applyDesignedFonts(this);
    // Only a text with no frame is made transparent; a framed text keeps its own background.
    if (text->frameShape() == QFrame::NoFrame) {
        text->viewport()->setAutoFillBackground(false);
        text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        // okPressed() runs before accept(), so its work is done while the notice is still open.
        okPressed();
        accept();
    });
}
