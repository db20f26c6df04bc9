#include "papertest/paper_tasks.h"

#include "common/random.h"

PaperTaskTable buildPaperTasks(const QString&, RandomSource&)
{
    return {};
}

qint32 renumberedCode(qint32 code, const std::array<int, 4>&)
{
    return code;
}

QStringList paperTestLines(const PaperTaskTable&, qint64, qint64, bool, RandomSource&)
{
    return {};
}
