#include "results/statistics.h"

#include "common/record_file.h"
#include "common/short_text.h"
#include "results/percent.h"
#include "results/result_records.h"

#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>

namespace
{

constexpr qint64 RecordsPerRead = 4096; // about a megabyte a step
constexpr int SeparatorLength = 215;

// Looks texts up by a view of the record's bytes, so that only a question seen for the
// first time costs a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

std::string_view shortTextBytes(const char* field, int capacity)
{
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
    return {field + 1, size_t(length)};
}

struct Tally {
    QString text;
    qint64 right = 0;
    qint64 wrong = 0;
};

} // namespace

StatisticsReport computeStatistics(const QString& fileName)
{
    StatisticsReport report;
    RecordFile file(fileName, statistika::Size);
    file.open();
    report.entryCount = file.count();

    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index;
    std::vector<Tally> tallies;
    QByteArray lastRecord;
    for (;;) {
        const QByteArray block = file.readRecords(RecordsPerRead);
        if (block.isEmpty())
            break;
        if (lastRecord.isEmpty())
            report.firstDate = statistika::decode(block.constData()).date; // the file's first entry
        for (qsizetype at = 0; at < block.size(); at += statistika::Size) {
            const char* record = block.constData() + at;
            if (static_cast<unsigned char>(record[0]) != 1)
                continue;
            const std::string_view text =
                shortTextBytes(record + statistika::TextOffset, statistika::TextCapacity);
            auto found = index.find(text);
            if (found == index.end()) {
                found = index.emplace(std::string(text), tallies.size()).first;
                tallies.push_back(
                    {getShortText(record + statistika::TextOffset, statistika::TextCapacity)});
            }
            Tally& tally = tallies[found->second];
            const std::string_view outcome =
                shortTextBytes(record + statistika::OutcomeOffset, statistika::OutcomeCapacity);
            if (outcome == "y")
                ++tally.right;
            else if (outcome == "n")
                ++tally.wrong;
        }
        lastRecord = block.right(statistika::Size);
    }
    file.close();
    if (!lastRecord.isEmpty())
        report.lastDate = statistika::decode(lastRecord.constData()).date;

    report.results.reserve(tallies.size());
    for (Tally& tally : tallies) {
        const qint64 whole = tally.right + tally.wrong;
        if (whole == 0)
            continue; // no share to give: neither "y" nor "n" was ever recorded
        report.results.push_back({std::move(tally.text), qint32(tally.right), qint32(tally.wrong),
                                  percentRule(tally.right, whole)});
    }
    return report;
}

QString statisticsHeading(const StatisticsReport& report)
{
    return QStringLiteral("Статистика ответов на вопросы с  ") + report.firstDate +
           QStringLiteral("  ") + QStringLiteral("по  ") + report.lastDate;
}

void orderByPercent(std::vector<QuestionResult>& results)
{
    const size_t n = results.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (results[i].percent > results[j].percent)
                std::swap(results[i], results[j]);
}

QStringList listingLines(const std::vector<QuestionResult>& results)
{
    static const QString separator(SeparatorLength, u'_');
    QStringList lines;
    for (const QuestionResult& result : results) {
        if (result.wrongCount == 0)
            continue;
        lines.append(result.questionText);
        lines.append(QStringLiteral("Ответили  ") + QString::number(result.percent) + u'%');
        lines.append(separator);
    }
    return lines;
}
