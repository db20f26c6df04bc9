// The question bank as a test start and a correction read it: "danye.dat" with the given
// bytes, "kv.dat" with the first four of them.

#include "common/errors.h"
#include "common/file_names.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "fuzz_support.h"
#include "testing/test_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    const QByteArray bytes = bytesOf(data, size);
    writeScratchFile(Files::Bank, bytes);
    writeScratchFile(Files::BankLines, bytes.left(4));

    requireStableRecords<vopros>(bytes);
    try {
        const TestBank bank = readTestBank();
        fuzzRequire(qint64(bank.records.size()) == qint64(size) / vopros::Size,
                    "bank read with another count");
        fuzzRequire(bank.drawable >= 0 && bank.drawable <= qint32(bank.records.size()),
                    "more questions to draw than the bank holds");
        for (const vopros& q : bank.records) {
            fuzzRequire(q.question.size() <= vopros::TextCapacity &&
                            q.pictureFile.size() <= vopros::PictureCapacity,
                        "field read beyond its capacity");
            for (int slot = 1; slot <= 4; ++slot)
                fuzzRequire(q.answer(slot).size() <= vopros::TextCapacity,
                            "answer read beyond its capacity");
        }
        // "Корректировать" shows the bank as text; that text always has seven lines a question.
        fuzzRequire(textLines(bankText(bank.records)).size() ==
                        qsizetype(bank.records.size()) * LinesPerQuestion,
                    "correction text with another line count");
        (void)testStartRefusal(30, bank);
    } catch (const AppError&) {
        // A damaged "kv.dat" or bank is reported; that is all a reader may do with it.
    }
    return 0;
}
