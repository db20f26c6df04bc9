// The class lists "klassy.dat" and a school's list file, both read from the given bytes.

#include "common/errors.h"
#include "common/short_text.h"
#include "fuzz_support.h"
#include "pupils/class_lists.h"
#include "pupils/list_import.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);

    // Lists read are stored and read back as the same lists.
    try {
        const ClassLists lists = ClassLists::decode(bytes, QStringLiteral("klassy.dat"));
        const ClassLists again = ClassLists::decode(lists.encode(), QStringLiteral("klassy.dat"));
        fuzzRequire(again == lists, "lists changed by a rewrite");
    } catch (const AppError&) {
    }

    // A list file gives pupils the journal can keep, each once, and accounts for its lines.
    const PupilListReading reading = readPupilList(bytes);
    QSet<QString> keys;
    int lastLine = 0;
    for (const ListLine& pupil : reading.pupils) {
        fuzzRequire(listNameProblem(pupil.name, PupilNameCapacity, QStringLiteral("Имя")).isEmpty(),
                    "a pupil the lists refuse");
        fuzzRequire(!keys.contains(pupilKey(pupil.name)), "a pupil twice");
        keys.insert(pupilKey(pupil.name));
        fuzzRequire(pupil.number > lastLine, "pupils out of the file's order");
        lastLine = pupil.number;
    }
    for (const SkippedLine& skipped : reading.skipped)
        fuzzRequire(skipped.number > 0 && !skipped.why.isEmpty(), "a line skipped without why");
    return 0;
}
