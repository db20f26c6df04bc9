/*
 * Decides whether a test run may start and draws its questions. readTestBank weighs the record
 * count of the bank against the line count of "kv.dat". testStartRefusal turns the result into the
 * message to show, if any. PickQuestions draws distinct record numbers. ShuffleSlots and
 * shuffledForm move each drawn question's answers to random slots and rewrite its right-answer
 * code to match.
 */
#include "testing/draw.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"

#include <algorithm>

TestBank readTestBank()
{
    TestBank bank;
    // A "kv.dat" cut short is as damaged as one holding a negative count.
    const qint32 lines =
        countRecords(Files::BankLines, sizeof(qint32)) > 0 ? readBankLineCount() : -1;
    // Fails before any count is taken when the bank holds more than MaxBankQuestions records.
    RecordFile file(Files::Bank, vopros::Size);
    file.open();
    file.requireCountAtMost(MaxBankQuestions, QuestionsWord);
    bank.recordCount = file.count();
    // "kv.dat" counts the lines of the text last saved, stray lines included; only records
    // that are really in the bank may be drawn.
    bank.drawable = qint32(std::clamp<qint64>(lines / LinesPerQuestion, 0, bank.recordCount));
    // Suppose the lines make 12 questions over 10 records: drawable is 10 and the file is fine.
    // With 8 questions, drawable is 8 and the file counts as damaged. A missing or short file
    // gives -1, so drawable is 0 and the file counts as damaged.
    bank.lineCountDamaged = lines < 0 || lines / LinesPerQuestion < bank.recordCount;
    return bank;
}

std::optional<QString> testStartRefusal(qint32 questionsPerTest, qint32 drawable)
{
    // The range is checked first, so a count outside 1 to MaxQuestionsPerTest always gets this
    // message, whatever the bank holds.
    if (questionsPerTest < 1 || questionsPerTest > MaxQuestionsPerTest)
        return QStringLiteral("Количество вопросов для тестирования должно быть от 1 до 30.\n\r"
                              "Задайте его в меню \"Настройка\".");
    if (questionsPerTest > drawable)
        return QStringLiteral("В теме меньше вопросов, чем задано для тестирования.\n\r"
                              "Всего вопросов - %1\n\r"
                              "Количество вопросов - %2\n\r"
                              "Измените \"Количество вопросов\" в меню \"Настройка\".")
            .arg(drawable)
            .arg(questionsPerTest);
    return std::nullopt;
}

std::optional<QString> testStartRefusal(qint32 questionsPerTest, const TestBank& bank)
{
    auto refusal = testStartRefusal(questionsPerTest, bank.drawable);
    // Blames "kv.dat" only when the count would fit the records really in the bank, so the damaged
    // file is what stops the run; otherwise the topic truly has too few questions.
    if (refusal && bank.lineCountDamaged && questionsPerTest >= 1 &&
        questionsPerTest <= bank.recordCount)
        return QStringLiteral("Файл \"%1\" повреждён (вопросов по нему - %2, в теме - %3).\n\r"
                              "Сохраните тест заново (\"Корректировать \" и \"Сохранить\") "
                              "или выберите тему в окне \"Темы\": это исправит файл.")
            .arg(Files::BankLines)
            .arg(bank.drawable)
            .arg(bank.recordCount);
    return refusal;
}

std::vector<qint32> PickQuestions(RandomSource& random, qint32 drawable, qint32 count)
{
    // Drawing again until a number is new ends only while new numbers remain.
    count = std::min(count, drawable);
    std::vector<qint32> drawn;
    drawn.reserve(size_t(std::max(count, 0)));
    while (qint32(drawn.size()) < count) {
        const qint32 number = random.next(drawable) + 1;
        if (std::find(drawn.begin(), drawn.end(), number) == drawn.end())
            drawn.push_back(number);
    }
    return drawn;
}

std::array<int, 4> ShuffleSlots(RandomSource& random)
{
    return shuffledSlots(random);
}

qint32 remapCode(qint32 code, const std::array<int, 4>& perm)
{
    // Each digit names an answer. For code 13 with perm {3,1,4,2}, answer 1 goes to slot 3 and
    // answer 3 goes to slot 4, giving 34. Digits 0 and 5 to 9 are skipped.
    const QString s = QString::number(code);
    QString digits;
    for (const QChar c : s) {
        const int d = c.unicode() - u'0';
        if (d < 1 || d > 4)
            continue;
        const QChar slot = QChar(u'0' + perm[size_t(d - 1)]);
        if (!digits.contains(slot))
            digits.append(slot);
    }
    // The digits are sorted so a code with several answers reads in rising slot order.
    std::sort(digits.begin(), digits.end());
    return digits.isEmpty() ? 0 : digits.toInt();
}

vopros shuffledForm(const vopros& record, const std::array<int, 4>& perm)
{
    vopros shuffled = record;
    // Answer j is written into slot perm[j - 1], and every slot gets exactly one answer because
    // perm is an order of the four slots.
    for (int j = 1; j <= 4; ++j)
        shuffled.setAnswer(perm[size_t(j - 1)], record.answer(j));
    shuffled.rightAnswerCode = remapCode(record.rightAnswerCode, perm);
    return shuffled;
}
