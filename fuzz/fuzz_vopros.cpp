// The question bank as a test start and a correction read it: "danye.dat" with the given
// bytes, "kv.dat" with the first four of them.

#include "common/errors.h"
#include "common/file_names.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "fuzz_support.h"
#include "testing/draw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    const QByteArray bytes = bytesOf(data, size);
    writeScratchFile(Files::Bank, bytes);
    writeScratchFile(Files::BankLines, bytes.left(4));

    requireStableRecords<vopros>(bytes);
    try {
        const TestBank bank = readTestBank();
        fuzzRequire(bank.recordCount == qint64(size) / vopros::Size,
                    "bank counted with another number of records");
        fuzzRequire(bank.drawable >= 0 && bank.drawable <= bank.recordCount,
                    "more questions to draw than the bank holds");
        const std::vector<vopros> records = readQuestions(Files::Bank);
        fuzzRequire(qint64(records.size()) == bank.recordCount, "bank read with another count");
        for (const vopros& q : records) {
            fuzzRequire(q.question.size() <= vopros::TextCapacity &&
                            q.pictureFile.size() <= vopros::PictureCapacity,
                        "field read beyond its capacity");
            for (int slot = 1; slot <= 4; ++slot)
                fuzzRequire(q.answer(slot).size() <= vopros::TextCapacity,
                            "answer read beyond its capacity");
        }
        // A test start reads the drawn records one by one: each must be the record read whole.
        std::vector<qint32> positions;
        for (qint32 p = qint32(records.size()); p >= 1; --p)
            positions.push_back(p);
        const std::vector<vopros> drawn = readQuestionsAt(Files::Bank, positions);
        for (size_t k = 0; k < drawn.size(); ++k)
            fuzzRequire(drawn[k].encode() == records[records.size() - 1 - k].encode(),
                        "a record read alone differs from the record read with the bank");
        // "Корректировать" shows the bank as text; that text always has seven lines a question.
        fuzzRequire(textLines(bankText(records)).size() ==
                        qsizetype(records.size()) * LinesPerQuestion,
                    "correction text with another line count");
        (void)testStartRefusal(30, bank);
    } catch (const AppError&) {
        // A damaged "kv.dat" or bank is reported; that is all a reader may do with it.
    }
    return 0;
}
