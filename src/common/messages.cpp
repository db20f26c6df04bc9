#include "common/messages.h"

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

MessageBoxes* installed = nullptr;

} // namespace

MessageBoxes& messageBoxes()
{
    static StderrMessageBoxes fallback;
    return installed ? *installed : fallback;
}

void setMessageBoxes(MessageBoxes* boxes)
{
    installed = boxes;
}
