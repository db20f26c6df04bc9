// What "OK" of the settings dialog makes of its five fields: the input's lines are the
// count, the four intervals and the bank size.

#include "common/errors.h"
#include "fuzz_support.h"
#include "settings/normalize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList fields = QString::fromUtf8(bytesOf(data, size)).split(u'\n');
    const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields[i] : QString(); };
    const QString ranges[4] = {field(1), field(2), field(3), field(4)};
    const qint64 bankSize = field(5).toLongLong();

    nastroika settings;
    try {
        const bool saved = normalizeSettings(settings, field(0), ranges, bankSize);
        for (const QString& f : {settings.questionCount, settings.range5, settings.range4,
                                 settings.range3, settings.range2})
            fuzzRequire(f.size() <= nastroika::FieldCapacity, "setting beyond its field");
        if (saved) {
            const int count = settings.questionCount.toInt();
            fuzzRequire(count >= 1 && count <= 30 && count <= bankSize, "count out of range");
            // Each interval lies wholly below the one above it, within the count.
            int above = count + 1;
            for (const QString& r :
                 {settings.range5, settings.range4, settings.range3, settings.range2}) {
                const QStringList bounds = r.split(u'-');
                fuzzRequire(bounds.size() == 2, "interval without two bounds");
                const int low = bounds[0].toInt();
                const int high = bounds[1].toInt();
                fuzzRequire(low <= high && high < above, "intervals out of order");
                above = low;
            }
            // A saved record reads back as saved.
            fuzzRequire(nastroika::decode(settings.encode().constData()) == settings,
                        "settings changed by storing");
        }
    } catch (const AppError& e) {
        fuzzRequire(e.text().endsWith(QStringLiteral("is not a valid integer value")),
                    "settings failure other than a conversion");
    }
    return 0;
}
