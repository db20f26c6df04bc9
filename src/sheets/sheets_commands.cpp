/*
 * Makes paper tests with their answer sheets and reads scanned sheets from the command line.
 * paperTestCommand draws variants from the bank and writes the RTF; when sheets are asked for,
 * makePaperTest ties each printed task back to its bank question through ownNumbering, then the
 * sheets PDF is written and the test stored. readSheetsCommand loads the scanning module, reads
 * every given file with readSheetPaths on several threads, marks the pages against the stored
 * paper tests and writes the CSV from sheetReportRows, plus a PDF of marked sheets on request.
 * Errors go to err: paperTestCommand returns 2 for bad arguments, both return 1 on failure.
 */
#include "sheets/sheets_commands.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_check.h"
#include "common/file_names.h"
#include "common/module_loader.h"
#include "common/random.h"
#include "common/record_file.h"
#include "content/bank_files.h"
#include "papertest/page_layout.h"
#include "papertest/paper_tasks.h"
#include "pupils/class_lists.h"
#include "results/answers_log.h"
#include "sheets/marked_sheets.h"
#include "sheets/sheet_notes.h"
#include "sheets/sheet_pdf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace
{

// The most tasks a variant's answer sheets are made for.
constexpr qint32 MaxSheetTasks = 1000;

// Any AppError from reading the settings gives default-constructed settings, so the sheets are
// still marked.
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
    // Bank questions are tried in order; the first with the same text, the same four answers and a
    // matching right code wins.
    for (const vopros& own : bank) {
        if (own.question != task.question)
            continue;
        std::array<qint8, 4> circles{};
        std::array<bool, 4> taken{};
        bool all = true;
        // Each bank answer j takes the first unused printed slot with the same text, so two equal
        // answers go to different circles: bank answers A B C D printed as C A D B give circles
        // {2, 4, 1, 3}.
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
        // A bank answer with no free equal slot means a different question with the same text.
        if (!all)
            continue;
        // The bank's right code renumbered to the printed slots must equal the task's right code,
        // or the search goes on.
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

// Each drawn variant becomes its tasks in drawn order. A task keeps the printed text and right
// code; its answers and identity come from the bank question when ownNumbering finds it, otherwise
// from the drawn question itself.
PaperTest makePaperTest(const std::vector<std::vector<vopros>>& drawn, const QString& topic,
                        const QDate& made, const std::vector<PaperTest>& known,
                        const std::vector<vopros>& bank)
{
    PaperTest test;
    // The id is chosen against the known tests.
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

SchoolClass classForSheets(const QString& className)
{
    const ClassLists lists = readClassLists();
    const SchoolClass& schoolClass = lists.require(className);
    // A class whose list has no pupils fails here, before the caller writes any file.
    if (schoolClass.pupils.empty())
        throw AppError(QStringLiteral("В списке класса «%1» нет учеников.").arg(schoolClass.name));
    return schoolClass;
}

void dealToClass(PaperTest& test, const SchoolClass& schoolClass)
{
    // The sheets then follow the class's names in sortedNames order.
    test.className = schoolClass.name;
    test.pupils = schoolClass.sortedNames();
}

int paperTestCommand(qint32 variants, qint32 tasks, bool withKey, const QString& rtf,
                     const QString& sheetsPdf, QTextStream& out, QTextStream& err,
                     const QString& className)
{
    try {
        // Argument checks return 2; failures after them return 1.
        if (!className.isEmpty() && sheetsPdf.isEmpty()) {
            err << QStringLiteral("--class задаёт бланки по списку класса: нужен и --sheets.\n");
            return 2;
        }
        // The task limit applies only when sheets are made.
        if (variants < 1 || tasks < 1 || (!sheetsPdf.isEmpty() && tasks > MaxSheetTasks)) {
            err << QStringLiteral("Вариантов и задач в варианте нужно не меньше 1 (с бланками "
                                  "ответов задач не больше %1).\n")
                       .arg(MaxSheetTasks);
            return 2;
        }
        // Neither file may replace one the data folder keeps, and the class must have a list:
        // checked before any file is written.
        requireExportTarget(rtf);
        if (!sheetsPdf.isEmpty())
            requireExportTarget(sheetsPdf);
        // Read before any writing, so a class that cannot be used stops the command with nothing
        // written.
        const std::optional<SchoolClass> sheetClass =
            className.isEmpty() ? std::nullopt : std::optional(classForSheets(className));
        // Seeded once; the same source builds the task table and draws the variants.
        RandomSource random;
        random.seedFromCounter();
        const PaperTaskTable table = buildPaperTasks(Files::Bank, random);
        // Too few tasks in the bank returns 1 with the shortage, before the RTF is written.
        if (!paperTestFits(variants, tasks, table.count())) {
            err << QStringLiteral("У вас нет столько задач: %1.\n")
                       .arg(paperTestShortage(variants, tasks, table.count()));
            return 1;
        }
        std::vector<std::vector<vopros>> drawn;
        // paperTestLines also fills drawn with each variant's questions as printed, which
        // makePaperTest needs to tie the sheets to the variants.
        const QStringList lines = paperTestLines(table, variants, tasks, withKey, random, &drawn);
        writeExportFile(rtf, paperTestRtf(lines));
        out << writtenFileLine(Written::Variants, variants, rtf) << '\n';
        if (!sheetsPdf.isEmpty()) {
            QString topic;
            try {
                topic = readActiveTopicName();
            } catch (const AppError&) {
                // A bank without an active topic still makes sheets; they name no topic.
            }
            // The sheets PDF is written before the test is stored, so a failure writing it leaves
            // no stored test, though the RTF already exists.
            PaperTest test = makePaperTest(drawn, topic, QDate::currentDate(), readPaperTests(),
                                           readQuestions(Files::Bank));
            if (sheetClass)
                dealToClass(test, *sheetClass);
            writeAnswerSheetsPdf(sheetsPdf, test);
            addPaperTest(test);
            // Without a class the line counts variants; with one it counts the pupils' sheets.
            if (test.pupils.isEmpty())
                out << writtenFileLine(Written::Variants, variants, sheetsPdf);
            else
                out << writtenFileLine(QStringLiteral("бланков по списку %1").arg(test.className),
                                       test.pupils.size(), sheetsPdf);
            out << QStringLiteral(" Это бланки ответов контрольной %1.\n").arg(test.id);
        }
        return 0;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
}

namespace
{

// The same bytes are the same scan, whatever the file is called or wherever it lies. Only
// a file the reader took is hashed, opened as it was: a pipe or a device in its place would
// never end.
QByteArray fileHash(const QString& path)
{
    // An empty result means the file could not be opened or read; readSheetPaths then gives its
    // pages no scan.
    QFile file(path);
    if (!tryOpenChecked(file, path, QIODevice::ReadOnly, {.place = FilePlace::Given}))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    // The trailing slash separates the digest from the page number readSheetPaths appends:
    // "<digest>/2" for page 2 of a PDF, "<digest>/0" for a picture.
    return hash.result().toHex() + '/';
}

} // namespace

std::vector<PageReading> readSheetPaths(const QStringList& paths, ReadSheetFile reader)
{
    QStringList files;
    // A folder adds its readable files, not its subfolders, sorted by name ignoring case; any
    // other path is taken as given.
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
    // Each worker claims the next file index from the atomic counter and writes only perFile at
    // that index, so no lock is needed and the output keeps the list's order.
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            // A path gone by the time it is read becomes one refused page, without calling the
            // reader.
            if (!QFileInfo::exists(files[i])) {
                PageReading missing;
                missing.file = files[i];
                missing.refusal = QStringLiteral("файл не найден");
                perFile[size_t(i)].push_back(missing);
                continue;
            }
            // The reader may be called from several threads at once.
            reader(&files[i], &perFile[size_t(i)]);
            const bool taken =
                std::any_of(perFile[size_t(i)].begin(), perFile[size_t(i)].end(),
                            [](const PageReading& p) { return p.refusal.isEmpty(); });
            // A file all of whose pages were refused is not opened again for hashing.
            const QByteArray file = taken ? fileHash(files[i]) : QByteArray();
            for (PageReading& page : perFile[size_t(i)])
                if (!file.isEmpty())
                    page.scan = file + QByteArray::number(page.page);
        }
    };
    // hardware_concurrency may report 0; the clamp keeps 1 to 8 workers, the calling thread among
    // them: 4 workers and 10 files start 3 threads, 2 files start 1, no files start none.
    const unsigned workers = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < std::min<unsigned>(workers, unsigned(files.size())); ++w)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    // Pages are joined file by file in the order of the files.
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
        // Only the file name is shown, passed through spreadsheetText.
        const QString file = spreadsheetText(QFileInfo(r.file).fileName());
        const QString pageNumber = r.page > 0 ? QString::number(r.page) : QString();
        if (!page.refusal.isEmpty()) {
            // A refused page shows its variant only when its reading succeeded and had one, as for
            // a page refused in marking; the answer and mark columns stay empty.
            rows.append(
                {file, pageNumber,
                 r.read() && r.code.variant > 0 ? QString::number(r.code.variant) : QString(),
                 QString(), QString(), QString(), QString(),
                 QStringLiteral("не прочитан: ") + page.refusal});
            continue;
        }
        QStringList note;
        // The note joins markedPageNote's text and any suspected repeat with "; ", leaving out
        // empty parts.
        if (const QString marking = markedPageNote(page); !marking.isEmpty())
            note.append(marking);
        if (!page.suspectedRepeat.isEmpty())
            note.append(page.suspectedRepeat);
        rows.append({file, pageNumber, QString::number(r.code.variant), page.answers,
                     QString::number(page.right), QString::number(page.asked), page.mark,
                     note.join(QStringLiteral("; "))});
    }
    return rows;
}

int readSheetsCommand(const QStringList& paths, const QString& report, QTextStream& out,
                      QTextStream& err, const QString& marked)
{
    try {
        // Both output paths are checked before the module is loaded or any page is read.
        requireExportTarget(report);
        if (!marked.isEmpty())
            requireExportTarget(marked);
        // The scanning module is looked up in the program's module folders; a null function means
        // it is not installed.
        const auto reader = reinterpret_cast<ReadSheetFile>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
        if (!reader) {
            err << "Модуль чтения бланков (zachet_scan) не установлен.\n";
            return 1;
        }
        const std::vector<PaperTest> tests = readPaperTests();
        const std::vector<MarkedPage> pages =
            markPages(readSheetPaths(paths, reader), tests, settingsOrNone());
        writeExportFile(report, csvDocument(sheetReportRows(pages)));
        if (!marked.isEmpty()) {
            const std::vector<MarkedSheet> sheets = markedSheets(pages);
            writeMarkedSheetsPdf(marked, sheets, tests);
            out << QStringLiteral("Проверенных бланков: %1, в файл «%2».\n")
                       .arg(sheets.size())
                       .arg(shownFileName(marked));
        }
        // A page counts as read when markPages left it unrefused.
        const auto read = std::count_if(pages.begin(), pages.end(),
                                        [](const MarkedPage& p) { return p.refusal.isEmpty(); });
        out << QStringLiteral("Прочитано листов: %1 из %2.\n").arg(read).arg(pages.size())
            << writtenFileLine(Written::Rows, qint64(pages.size()), report) << '\n';
        // Exit code 1 when not a single page was read, also with no files at all; the report is
        // written either way.
        return read > 0 ? 0 : 1;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
}
