// The grade journal entry and the statistics entry decoded from the given bytes, each as
// a whole file of its records.

#include "fuzz_support.h"
#include "results/result_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    requireStableRecords<ocenka>(bytes);
    requireStableRecords<statistika>(bytes);
    for (qsizetype at = 0; at + statistika::Size <= bytes.size(); at += statistika::Size) {
        const statistika s = statistika::decode(bytes.constData() + at);
        fuzzRequire(s.questionText.size() <= statistika::TextCapacity &&
                        s.outcome.size() <= statistika::OutcomeCapacity &&
                        s.date.size() <= statistika::DateCapacity,
                    "statistics field read beyond its capacity");
    }
    for (qsizetype at = 0; at + ocenka::Size <= bytes.size(); at += ocenka::Size) {
        const ocenka o = ocenka::decode(bytes.constData() + at);
        fuzzRequire(o.date.size() <= ocenka::DateCapacity &&
                        o.pupilName.size() <= ocenka::NameCapacity &&
                        o.mark.size() <= ocenka::MarkCapacity,
                    "journal field read beyond its capacity");
    }
    return 0;
}
