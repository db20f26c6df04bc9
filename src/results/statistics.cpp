#include "results/statistics.h"

#include "common/record_file.h"
#include "common/short_text.h"
#include "results/percent.h"
#include "results/result_records.h"

#include <QStringList>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace
{

constexpr qint64 RecordsPerRead = 4096; // about a megabyte a step
constexpr int SeparatorLength = 215;

using u64 = std::uint64_t;

u64 load64(const char* at)
{
    u64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// One multiplication a word: the lanes are mixed again at the end, and equal hashes are
// always checked against the whole text, so a weaker step costs nothing but time saved.
u64 mix(u64 state, u64 word)
{
    constexpr u64 K1 = 0x9E3779B97F4A7C15ull;
    return std::rotl((state ^ word) * K1, 29);
}

// The hash of a question's bytes. On a file of years of test runs, hashing every entry's
// text is most of the work, so four independent lanes take 32 bytes a step.
u64 textHash(std::string_view text)
{
    const char* p = text.data();
    const size_t n = text.size();
    u64 a = 0x243F6A8885A308D3ull ^ n, b = 0x13198A2E03707344ull, c = 0xA4093822299F31D0ull,
        d = 0x082EFA98EC4E6C89ull;
    size_t at = 0;
    for (; at + 32 <= n; at += 32) {
        a = mix(a, load64(p + at));
        b = mix(b, load64(p + at + 8));
        c = mix(c, load64(p + at + 16));
        d = mix(d, load64(p + at + 24));
    }
    for (; at + 8 <= n; at += 8)
        a = mix(a, load64(p + at));
    u64 tail = 0;
    std::memcpy(&tail, p + at, n - at);
    b = mix(b, tail);
    u64 h = a ^ std::rotl(b, 17) ^ std::rotl(c, 31) ^ std::rotl(d, 47);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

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

// The distinct questions in order of first appearance, found by their bytes through an
// open-addressing table of hashes. Memory grows with the distinct questions, not with the
// entries. The entries of a file come in batches: all their slots are fetched ahead first,
// then all their stored texts, and only then are they compared, so that the waits for
// memory overlap instead of following one another.
class QuestionTable
{
public:
    static constexpr int Batch = 64;

    QuestionTable() : slots_(1024) {}

    // Counts the outcomes of `count` records (at most Batch) that follow one another.
    void countBatch(const char* records, int count)
    {
        std::array<std::string_view, Batch> texts;
        std::array<u64, Batch> hashes;
        for (int i = 0; i < count; ++i) {
            texts[size_t(i)] =
                shortTextBytes(records + qsizetype(i) * statistika::Size + statistika::TextOffset,
                               statistika::TextCapacity);
            hashes[size_t(i)] = textHash(texts[size_t(i)]);
            __builtin_prefetch(&slots_[size_t(hashes[size_t(i)]) & (slots_.size() - 1)]);
        }
        for (int i = 0; i < count; ++i) {
            const Slot& slot = slots_[size_t(hashes[size_t(i)]) & (slots_.size() - 1)];
            if (slot.hash == hashes[size_t(i)] && slot.text)
                __builtin_prefetch(slot.text);
        }
        for (int i = 0; i < count; ++i) {
            const char* record = records + qsizetype(i) * statistika::Size;
            if (static_cast<unsigned char>(record[0]) != 1)
                continue; // counted by nobody
            Tally& tally = find(texts[size_t(i)], hashes[size_t(i)], record);
            const std::string_view outcome =
                shortTextBytes(record + statistika::OutcomeOffset, statistika::OutcomeCapacity);
            if (outcome == "y")
                ++tally.right;
            else if (outcome == "n")
                ++tally.wrong;
        }
    }

    std::vector<Tally>& tallies() { return tallies_; }

private:
    // The text's bytes are held in the slot itself, so that a lookup follows one pointer.
    struct Slot {
        u64 hash = 0;
        const char* text = nullptr; // null: a free slot
        size_t size = 0;
        size_t tally = 0;
    };

    Tally& find(std::string_view text, u64 hash, const char* record)
    {
        size_t at = size_t(hash) & (slots_.size() - 1);
        for (;; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (!slot.text)
                break;
            if (slot.hash == hash && std::string_view(slot.text, slot.size) == text)
                return tallies_[slot.tally];
        }
        texts_.push_back(std::make_unique<std::string>(text));
        tallies_.push_back(
            {getShortText(record + statistika::TextOffset, statistika::TextCapacity)});
        slots_[at] = {hash, texts_.back()->data(), texts_.back()->size(), tallies_.size() - 1};
        if (tallies_.size() * 4 > slots_.size())
            grow();
        return tallies_.back();
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (!slot.text)
                continue;
            size_t at = size_t(slot.hash) & (slots_.size() - 1);
            while (slots_[at].text)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    // Each text on a heap block of its own, so that its address holds while the lists grow.
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<Tally> tallies_;
};

} // namespace

StatisticsReport computeStatistics(const QString& fileName)
{
    StatisticsReport report;
    RecordFile file(fileName, statistika::Size);
    file.open();
    report.entryCount = file.count();

    QuestionTable table;
    QByteArray lastRecord;
    QByteArray block;
    while (file.readRecords(block, RecordsPerRead) > 0) {
        if (lastRecord.isEmpty())
            report.firstDate = statistika::decode(block.constData()).date;
        const qsizetype records = block.size() / statistika::Size;
        for (qsizetype at = 0; at < records; at += QuestionTable::Batch)
            table.countBatch(block.constData() + at * statistika::Size,
                             int(std::min<qsizetype>(QuestionTable::Batch, records - at)));
        lastRecord = block.right(statistika::Size);
    }
    file.close();
    if (!lastRecord.isEmpty())
        report.lastDate = statistika::decode(lastRecord.constData()).date;

    std::vector<Tally>& tallies = table.tallies();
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
