#include "sheets/sheets_commands.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"
#include "common/module_loader.h"
#include "common/random.h"
#include "common/record_file.h"
#include "content/bank_files.h"
#include "papertest/paper_tasks.h"
#include "papertest/rtf.h"
#include "results/answers_log.h"
#include "sheets/sheet_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace
{

nastroika settingsOrNone()
{
    try {
        return readSettingsRecord();
    } catch (const AppError&) {
        // Without settings every variant is marked by the usual shares.
        return {};
    }
}

} // namespace

namespace
{

// The bank's question a task was made of, and the circle of each of its answers: the same
// text and the same answers in another order, with the right answers moved with them.
std::optional<std::pair<vopros, std::array<qint8, 4>>> ownNumbering(const vopros& task,
                                                                    const std::vector<vopros>& bank)
{
    for (const vopros& own : bank) {
        if (own.question != task.question)
            continue;
        std::array<qint8, 4> circles{};
        std::array<bool, 4> taken{};
        bool all = true;
        for (int j = 1; j <= 4 && all; ++j) {
            all = false;
            for (int slot = 1; slot <= 4; ++slot) {
                if (!taken[size_t(slot - 1)] && task.answer(slot) == own.answer(j)) {
                    taken[size_t(slot - 1)] = true;
                    circles[size_t(j - 1)] = qint8(slot);
                    all = true;
                    break;
                }
            }
        }
        if (!all)
            continue;
        const std::array<int, 4> positions = {circles[0], circles[1], circles[2], circles[3]};
        try {
            if (renumberedCode(own.rightAnswerCode, positions) == task.rightAnswerCode)
                return std::pair{own, circles};
        } catch (const AppError&) {
            // A code that does not convert is no match.
        }
    }
    return std::nullopt;
}

} // namespace

PaperTest makePaperTest(const std::vector<std::vector<vopros>>& drawn, const QString& topic,
                        const QDate& made, const std::vector<PaperTest>& known,
                        const std::vector<vopros>& bank)
{
    PaperTest test;
    test.id = newPaperTestId(known);
    test.made = made;
    test.topic = topic;
    for (const auto& variant : drawn) {
        std::vector<PaperTask> tasks;
        for (const vopros& q : variant) {
            PaperTask task;
            task.question = q.question;
            task.rightCode = q.rightAnswerCode;
            vopros own = q;
            if (const auto found = ownNumbering(q, bank)) {
                own = found->first;
                task.circles = found->second;
            }
            for (int j = 1; j <= 4; ++j)
                task.answers.append(own.answer(j));
            // The answers log's identity, so that a marked sheet's answers join the
            // answers given at the computer to the same question.
            task.identity = QByteArray::number(questionIdentity(own), 16).rightJustified(16, '0');
            tasks.push_back(task);
        }
        test.variants.push_back(std::move(tasks));
    }
    return test;
}

int paperTestCommand(qint32 variants, qint32 tasks, bool withKey, const QString& rtf,
                     const QString& sheetsPdf, QTextStream& out, QTextStream& err)
{
    try {
        if (variants < 1 || tasks < 1 || (!sheetsPdf.isEmpty() && tasks > 1000)) {
            err << "The counts must be at least 1 (and at most 1000 tasks with answer sheets).\n";
            return 2;
        }
        // Neither file may replace one the data folder keeps: checked before any is written.
        requireExportTarget(rtf);
        if (!sheetsPdf.isEmpty())
            requireExportTarget(sheetsPdf);
        RandomSource random;
        random.seedFromCounter();
        const PaperTaskTable table = buildPaperTasks(Files::Bank, random);
        if (!paperTestFits(variants, tasks, table.count())) {
            err << QStringLiteral("У вас нет столько задач: без рисунка их %1.\n")
                       .arg(table.count());
            return 1;
        }
        std::vector<std::vector<vopros>> drawn;
        const QStringList lines = paperTestLines(table, variants, tasks, withKey, random, &drawn);
        QTextDocument document;
        QTextCursor cursor(&document);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(lines[i]);
        }
        writeExportFile(rtf, writeRtf(document));
        out << QStringLiteral("Варианты записаны в %1.\n").arg(rtf);
        if (!sheetsPdf.isEmpty()) {
            QString topic;
            try {
                topic = readActiveTopicName();
            } catch (const AppError&) {
                // A bank without an active topic still makes sheets; they name no topic.
            }
            const PaperTest test = makePaperTest(drawn, topic, QDate::currentDate(),
                                                 readPaperTests(), readQuestions(Files::Bank));
            writeAnswerSheetsPdf(sheetsPdf, test);
            addPaperTest(test);
            out << QStringLiteral("Бланки ответов записаны в %1 (контрольная %2).\n")
                       .arg(sheetsPdf, test.id);
        }
        return 0;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
}

std::vector<PageReading> readSheetPaths(const QStringList& paths, ReadSheetFile reader)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir folder(path);
            for (const QString& name :
                 folder.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
                files.append(folder.filePath(name));
        } else {
            files.append(path);
        }
    }
    // Files are read two at a time, or as many as there are cores; the order stays theirs.
    std::vector<std::vector<PageReading>> perFile(size_t(files.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            if (!QFileInfo::exists(files[i])) {
                PageReading missing;
                missing.file = files[i];
                missing.refusal = QStringLiteral("файл не найден");
                perFile[size_t(i)].push_back(missing);
                continue;
            }
            reader(&files[i], &perFile[size_t(i)]);
        }
    };
    const unsigned workers = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < std::min<unsigned>(workers, unsigned(files.size())); ++w)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    std::vector<PageReading> pages;
    for (auto& file : perFile)
        for (auto& page : file)
            pages.push_back(std::move(page));
    return pages;
}

CsvRows sheetReportRows(const std::vector<MarkedPage>& pages)
{
    CsvRows rows;
    rows.append({QStringLiteral("Файл"), QStringLiteral("Страница"), QStringLiteral("Вариант"),
                 QStringLiteral("Ответы"), QStringLiteral("Верно"), QStringLiteral("Задач"),
                 QStringLiteral("Оценка"), QStringLiteral("Примечание")});
    for (const MarkedPage& page : pages) {
        const PageReading& r = page.reading;
        const QString file = spreadsheetText(QFileInfo(r.file).fileName());
        const QString pageNumber = r.page > 0 ? QString::number(r.page) : QString();
        if (!page.refusal.isEmpty()) {
            rows.append(
                {file, pageNumber,
                 r.read() && r.code.variant > 0 ? QString::number(r.code.variant) : QString(),
                 QString(), QString(), QString(), QString(),
                 QStringLiteral("не прочитан: ") + page.refusal});
            continue;
        }
        QString note;
        if (!page.unsure.isEmpty())
            note = QStringLiteral("неясные кружки (задача: ответ): ") +
                   page.unsure.join(QStringLiteral("; "));
        else if (!page.marked())
            note = QStringLiteral("оценка на последнем листе варианта");
        rows.append({file, pageNumber, QString::number(r.code.variant), page.answers,
                     QString::number(page.right), QString::number(page.asked), page.mark, note});
    }
    return rows;
}

int readSheetsCommand(const QStringList& paths, const QString& report, QTextStream& out,
                      QTextStream& err)
{
    try {
        requireExportTarget(report);
        const auto reader = reinterpret_cast<ReadSheetFile>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
        if (!reader) {
            err << "The scanning module zachet_scan is not installed.\n";
            return 1;
        }
        const std::vector<MarkedPage> pages =
            markPages(readSheetPaths(paths, reader), readPaperTests(), settingsOrNone());
        writeExportFile(report, csvDocument(sheetReportRows(pages)));
        const auto read = std::count_if(pages.begin(), pages.end(),
                                        [](const MarkedPage& p) { return p.refusal.isEmpty(); });
        out << QStringLiteral("Прочитано листов: %1 из %2; отчёт в %3.\n")
                   .arg(read)
                   .arg(pages.size())
                   .arg(report);
        return read > 0 ? 0 : 1;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
}
