#include "testing/test_run.h"

const vopros& TestRunState::bankQuestion(qint32 position) const
{
    return ShuffledBank.at(position);
}

qint32 TestRunState::drawnQuestion(qint32 k) const
{
    return DrawnQuestions.at(size_t(k - 1));
}

prav_otvet& TestRunState::wrongEntry(qint32 position)
{
    if (WrongList.size() < size_t(position))
        WrongList.resize(size_t(position));
    return WrongList[size_t(position - 1)];
}
