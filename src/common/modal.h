#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the program is shown through here. The program runs the dialog's
// own event loop; a test installs a runner that answers the dialog at once, so no test
// ever waits on a modal window.
using ModalRunner = std::function<int(QDialog&)>;

int showModal(QDialog& dialog);
void setModalRunner(ModalRunner runner);
