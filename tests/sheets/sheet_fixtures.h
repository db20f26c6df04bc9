#pragma once

// Paper tests and read pages made up by the sheets' suites.

#include "sheets/paper_test_file.h"
#include "sheets/sheet_reading.h"

#include <QStringList>

#include <array>
#include <vector>

namespace sheetFixtures
{

// A paper test of 16 December 2026 whose variants' tasks have the right answers `codes`,
// questions "Вопрос 1", "Вопрос 2"… and, for every task, the answers `answers`.
inline PaperTest paperTest(const QString& id, const std::vector<std::vector<qint32>>& codes,
                           const QStringList& answers = {})
{
    PaperTest test;
    test.id = id;
    test.made = QDate(2026, 12, 16);
    test.topic = QStringLiteral("Физика. 7 класс");
    for (const auto& variant : codes) {
        std::vector<PaperTask> tasks;
        for (const qint32 code : variant)
            tasks.push_back({QStringLiteral("Вопрос %1").arg(tasks.size() + 1), code,
                             QByteArray::number(code), answers});
        test.variants.push_back(tasks);
    }
    return test;
}

// Page `pageNumber` of `variant` of paper test `id`, read from "scan.pdf" with these
// circles and a name box of one shade.
inline PageReading page(const QString& id, int variant, int pageNumber,
                        std::vector<std::array<CircleState, 4>> rows, float name = 0.2f)
{
    PageReading reading;
    reading.file = QStringLiteral("scan.pdf");
    reading.page = pageNumber;
    reading.code = {id, variant, pageNumber, int(rows.size())};
    reading.rows = std::move(rows);
    reading.nameBox.assign(288, name);
    return reading;
}

} // namespace sheetFixtures
