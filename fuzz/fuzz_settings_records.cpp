// "fn.dat" and "timdat.dat" with the given bytes, as the settings button and the test start
// read them.

#include "common/errors.h"
#include "common/file_names.h"
#include "fuzz_support.h"
#include "settings/normalize.h"
#include "settings/settings_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    const QByteArray bytes = bytesOf(data, size);
    writeScratchFile(Files::Settings, bytes);
    writeScratchFile(Files::TimeLimit, bytes);

    requireStableRecords<nastroika>(bytes);
    requireStableRecords<vremya>(bytes);
    try {
        fuzzRequire(countSettingsRecords() == qint64(size) / nastroika::Size, "settings count");
        const nastroika settings = readSettingsRecord();
        for (const QString& field : {settings.questionCount, settings.range5, settings.range4,
                                     settings.range3, settings.range2})
            fuzzRequire(field.size() <= nastroika::FieldCapacity, "setting beyond its capacity");
        fuzzRequire(previousSettingsLines(settings).size() == 6, "settings memo lines");
    } catch (const AppError&) {
    }
    try {
        const vremya limit = readTimeLimitRecord();
        fuzzRequire(vremya::decode(limit.encode().constData()) == limit, "time limit changed");
    } catch (const AppError&) {
    }
    return 0;
}
