#include "common/messages.h"

#include "common/service_seam.h"

#include <QDebug>

namespace
{

// Used only when nothing else was installed, so that a missing set-up shows up in the
// output instead of crashing.
class StderrMessageBoxes : public MessageBoxes
{
public:
    void error(const QString& text) override { qWarning().noquote() << "error:" << text; }
    void information(const QString& text) override { qWarning().noquote() << text; }
    bool confirm(const QString& text) override
    {
        qWarning().noquote() << "confirm:" << text;
        return false;
    }
    void questionYesOnly(const QString& text) override { qWarning().noquote() << text; }
};

ServiceSeam<MessageBoxes, StderrMessageBoxes>& seam()
{
    static ServiceSeam<MessageBoxes, StderrMessageBoxes> boxes;
    return boxes;
}

} // namespace

MessageBoxes& messageBoxes()
{
    return seam().current();
}

void setMessageBoxes(MessageBoxes* boxes)
{
    seam().install(boxes);
}
