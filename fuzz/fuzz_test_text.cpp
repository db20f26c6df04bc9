// The test text the teacher types, as "Сохранить" parses it, and the bank shown back as
// text by "Корректировать".

#include "content/authoring.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));
    const QStringList lines = textLines(text);
    const ParsedText parsed = parseTestText(lines);

    fuzzRequire(!(parsed.empty && parsed.fault), "empty text with a fault");
    if (parsed.fault) {
        fuzzRequire(parsed.questions.empty(), "questions kept from a faulty text");
        fuzzRequire(parsed.fault->line >= 1 && parsed.fault->question >= 1, "fault not located");
        fuzzRequire(parsed.fault->question == (parsed.fault->line - 1) / LinesPerQuestion + 1,
                    "fault named in another question");
        fuzzRequire(!textFaultMessage(*parsed.fault).isEmpty(), "fault without a message");
        return 0;
    }
    if (!parsed.saved())
        return 0;
    fuzzRequire(qsizetype(parsed.questions.size()) ==
                    (lines.size() + LinesPerQuestion - 1) / LinesPerQuestion,
                "a block lost or added");

    // Corrected and saved again, the bank settles after one round and keeps its size.
    const ParsedText once = parseTestText(textLines(bankText(parsed.questions)));
    fuzzRequire(once.saved(), "the bank's own text does not save");
    fuzzRequire(once.questions.size() == parsed.questions.size(), "correction changes the count");
    for (size_t i = 0; i < once.questions.size(); ++i)
        fuzzRequire(once.questions[i].rightAnswerCode == parsed.questions[i].rightAnswerCode,
                    "correction changes a code");
    const ParsedText twice = parseTestText(textLines(bankText(once.questions)));
    fuzzRequire(twice.questions == once.questions, "a second correction changes questions");
    return 0;
}
