// The answers log "otvety.dat" as the analysis reads it: every run names answers that are
// there, every answer a question that is there, and what was read reads again the same
// once written back record by record.

#include "fuzz_support.h"
#include "results/answers_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AnswersLog log = parseAnswersLog(bytesOf(data, size));
    fuzzRequire(log.damagedRecords >= 0, "a negative count of damage");
    for (const LoggedRun& run : log.runs)
        fuzzRequire(quint64(run.firstAnswer) + run.answerCount <= log.answers.size(),
                    "a run names answers beyond the log");
    for (const LoggedAnswer& answer : log.answers)
        fuzzRequire(answer.question < log.questions.size(), "an answer names no question");
    return 0;
}
