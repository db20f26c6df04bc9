// libFuzzer entry for the question file readers. Built three times, once for each way in:
// the GIFT reader, the Aiken reader and the recognising reader that the import uses.

#include "content/question_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const ReadQuestions read = ZACHET_FUZZ_READER(bytes);

    // Whatever comes in, what comes out is either a failure or records a test can use.
    if (read.lines.size() != read.questions.size())
        std::abort();
    if (read.failed() && read.failure.left(7) != QStringLiteral("Строка "))
        std::abort();
    for (const vopros& q : read.questions) {
        if (correctSlots(q.rightAnswerCode).isEmpty() || q.question.isEmpty())
            std::abort();
        if (!(vopros::decode(q.encode().constData()) == q))
            std::abort();
    }
    return 0;
}
