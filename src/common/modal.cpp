/*
 * Keeps one runner for the whole program; showModal hands the dialog to it when one is set, and
 * otherwise runs the dialog's own exec().
 */
#include "common/modal.h"

#include <QDialog>

namespace
{
ModalRunner& runner()
{
    static ModalRunner current;
    return current;
}
} // namespace

int showModal(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

void setModalRunner(ModalRunner newRunner)
{
    runner() = std::move(newRunner);
}
