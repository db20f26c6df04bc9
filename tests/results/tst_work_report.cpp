/*
 * Tests the class work report against a planted answers log: building the report from the log, its
 * analysis and an optional class list, rendering it to HTML and a PDF, and remembering the heading
 * between runs. The PDF checks read the file back through Poppler and search the copied page text,
 * so expected strings are written as single-spaced text. The whole case runs with the temporary
 * directory as current directory, and each test starts with no remembered heading file.
 */
#include "planted_log.h"
#include "results/work_report.h"
#include "support/error_of.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include <memory>

namespace
{

// Passed as the third argument of workReportHtml; the expected figures such as 71,4 and 35,7 show
// numbers printed with a comma before the fraction.
const QString Comma = QStringLiteral(",");

// The text of each page of a PDF, as a reader would copy it.
QStringList pdfPages(const QByteArray& pdf)
{
    // A null document, for bytes that are not a PDF, yields an empty list, so the page-count
    // checks fail instead of the test crashing.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    QStringList pages;
    if (!document)
        return pages;
    for (int p = 0; p < document->numPages(); ++p)
        pages << document->page(p)->text(QRectF()).simplified();
    return pages;
}

// The longest report a class is likely to file: thirty pupils with long names, five least
// known questions and fifteen more whose key is to be checked, all long, five absent.
std::pair<AnswersLog, WorkReport> crowdedReport()
{
    AnswersLog log;
    WorkReport report;
    // The details run class, subject, teacher, date, title, the same order the page prints as
    // "Класс", "Предмет" and "Учитель".
    report.details = {QStringLiteral("11 «Б»"), QStringLiteral("Физика"),
                      QStringLiteral("Константинопольская Александра Владимировна"),
                      QDate(2026, 12, 16), QStringLiteral("Контрольная работа № 3. Оптика")};
    report.topic = report.details.title;
    report.attempts = 34;
    // Thirty pupils wrote and five are absent, so 35 on the class list.
    report.listed = 35;
    for (int i = 0; i < 5; ++i)
        report.absent << QStringLiteral("Преображенский Вячеслав %1").arg(i);
    for (int i = 0; i < 30; ++i)
        report.pupils.push_back(
            {QStringLiteral("Константинопольская Александра %1").arg(i, 2, 10, QChar(u'0')),
             QString::number(2 + i % 4), 100.0 * i / 30});
    report.summary.runs = 30;
    // The four counts add up to the 30 runs.
    report.summary.marks = {8, 7, 8, 7};
    for (quint32 k = 0; k < 20; ++k) {
        LoggedQuestion q;
        q.question.question = QStringLiteral("Вопрос %1. Какое из приведённых ниже утверждений о "
                                             "преломлении света на границе двух прозрачных сред "
                                             "с различными показателями преломления верно?")
                                  .arg(k + 1);
        log.questions.push_back(q);
        QuestionRow row;
        row.question = k;
        row.figures.runs = 30;
        // Facility rises with the question, from 0 for the first to 62.7 for the twentieth.
        row.figures.facility = 3.3 * k;
        // The first five questions fill the least known list and the other fifteen the key to
        // check, matching the header comment.
        if (k < 5) {
            row.advice.tooHard = true;
            row.advice.popularWrong = 2;
            row.advice.unchosen = 8;
            report.summary.leastKnown.push_back(row);
        } else {
            row.advice.strongAnswer = 3;
            row.advice.unchosen = 2 | 8;
            report.summary.checkKey.push_back(row);
        }
    }
    // Each row's question field indexes log.questions, so the log must hold all twenty questions.
    return {log, report};
}

} // namespace

class TestWorkReport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Restored in cleanupTestCase so the process leaves the temporary directory before it is
    // deleted.
    QString previousDir;

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        // Switching first puts every relative file the tests touch, the details file, the link
        // target and "отчёт.pdf", inside the temporary directory.
        QDir::setCurrent(dir.path());
        planted::writeLog();
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    // Tests save and damage this file, so it is removed before each one to keep the remembered
    // heading from leaking between them.
    void init() { QFile::remove(Files::ReportDetails); }

    // The pupils who wrote, once each, in the order of the alphabet; with a class list (its
    // names typed otherwise) "по списку" and who did not write.
    void pupilsAndTheClassList_data()
    {
        QTest::addColumn<bool>("withRoster");
        QTest::newRow("no class list") << false;
        QTest::newRow("a class list") << true;
    }
    void pupilsAndTheClassList()
    {
        QFETCH(bool, withRoster);
        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        std::optional<QStringList> roster;
        if (withRoster) {
            // The leading blank and the capitals still match the writer "Петров Пётр", so names
            // are compared ignoring case and outer blanks; "Кузнецова Мария" and "Сидоров Иван"
            // match no writer.
            roster = QStringList{QStringLiteral("Кузнецова Мария"), QStringLiteral(" ПЕТРОВ ПЁТР")};
            for (int s = 1; s <= 13; ++s)
                *roster << planted::pupilName(s).toUpper();
            *roster << QStringLiteral("Сидоров Иван");
        }
        // 2 + 13 + 1 gives 16 listed names; 14 of them wrote, leaving the two absent ones checked
        // below.
        const WorkReport report = makeWorkReport(log, analysis, {}, roster);
        QCOMPARE(report.pupils.size(), size_t(14));
        // Sorted by name, Петров comes first and planted pupil 1 last.
        QCOMPARE(report.pupils.front().pupil, QStringLiteral("Петров Пётр"));
        QCOMPARE(report.pupils.front().mark, QStringLiteral("2"));
        QCOMPARE(report.pupils.back().pupil, planted::pupilName(1));
        // Fifteen attempts for fourteen pupils: one pupil repeated, yet appears once in the table.
        QCOMPARE(report.attempts, 15);
        // The day of the counted runs; the repeat of the next day does not count.
        QCOMPARE(report.details.date, planted::Day);
        QCOMPARE(report.details.title, planted::Topic);
        // Without a class list there is no listed count at all, not zero.
        QCOMPARE(report.listed, withRoster ? std::optional<qint64>(16) : std::nullopt);
        const QStringList absent = {QStringLiteral("Кузнецова Мария"),
                                    QStringLiteral("Сидоров Иван")};
        QCOMPARE(report.absent, withRoster ? absent : QStringList());

        const QString html = workReportHtml(log, report, Comma);
        QCOMPARE(html.contains(QStringLiteral("По списку")), withRoster);
        QCOMPARE(html.contains(QStringLiteral("Не писали: Кузнецова Мария, Сидоров Иван")),
                 withRoster);
        QVERIFY(html.contains(QStringLiteral("Писали: <b>14</b>")));
    }

    // The administration's page: the heading typed in the dialog, the figures over pupils,
    // the pupils' table, the least known questions and, apart, the key to check.
    void thePdfHoldsTheReport()
    {
        const AnswersLog log = readAnswersLog();
        // The title is left empty; the page still shows "Работа: Физика. 9 класс", as the report
        // falls back to the log's topic, the same fallback the first test checks against
        // planted::Topic.
        const WorkDetails details{QStringLiteral("9 «А»"),
                                  QStringLiteral("Физика"),
                                  QStringLiteral("Иванова И. И."),
                                  QDate(2026, 12, 16),
                                  {}};
        const QStringList pages = pdfPages(workReportPdf(
            workReportHtml(log, makeWorkReport(log, analyseLog(log), details), Comma)));
        // Everything, tables included, must fit on a single page.
        QCOMPARE(pages.size(), 1);
        const QString& page = pages[0];
        for (const char* expected :
             {"Анализ контрольной работы", "Класс: 9 «А»", "Предмет: Физика",
              "Учитель: Иванова И. И.", "Дата проведения: 16.12.2026", "Работа: Физика. 9 класс",
              "Писали: 14", "Попыток: 15", "71,4 50,0 3,43 52,0", "Результаты учеников",
              "Петров Пётр", "Ученик М", "Наименее усвоенные вопросы", "Проверьте ключ",
              "сильные ученики выбрали ответ 3"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
        // Rows as a reader copies them: the least known first, the miskeyed one apart.
        const qsizetype least = page.indexOf(QStringLiteral("Наименее усвоенные вопросы"));
        const qsizetype check = page.indexOf(QStringLiteral("Проверьте ключ"));
        // indexOf gives -1 for a missing row, so least < hardest also fails the test when the row
        // is absent.
        const qsizetype hardest = page.indexOf(
            QStringLiteral("1 Ноль 0,0 Слишком трудный: больше половины выбрали ответ 2"));
        QVERIFY(least < hardest && hardest < check);
        // The miskeyed question's row must come after the "Проверьте ключ" heading, apart from the
        // least known ones.
        QVERIFY(page.indexOf(QStringLiteral("1 Ключ 35,7 Ключ, вероятно, неверен: сильные ученики "
                                            "выбрали ответ 3")) > check);
    }

    void aCrowdedClassFitsOnePage()
    {
        const auto [log, report] = crowdedReport();
        const QByteArray pdf = workReportPdf(workReportHtml(log, report, Comma));
        const QStringList pages = pdfPages(pdf);
        // The crowded report still fits on one page; the three checks below confirm the last
        // pupil, the last question and the last absent name reached it rather than being cut.
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Александра 29")));
        QVERIFY(pages[0].contains(QStringLiteral("Вопрос 20.")));
        QVERIFY(pages[0].contains(QStringLiteral("Вячеслав 4")));
    }

    // The class, the subject, the teacher and the date are remembered; a damaged file is
    // no heading at all, and a link in its place is refused.
    void theDetailsAreRemembered()
    {
        const WorkDetails typed{QStringLiteral("7 «В»"), QStringLiteral("Химия"),
                                QStringLiteral("Петрова А. А."), QDate(2026, 12, 1),
                                QStringLiteral("Не запоминается")};
        // The title "Не запоминается" is dropped on save, so the loaded details equal the typed
        // ones with an empty title.
        saveWorkDetails(typed);
        WorkDetails expected = typed;
        expected.title.clear();
        QCOMPARE(loadWorkDetails(), expected);

        QFile file(Files::ReportDetails);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cutting three bytes damages the file; loading then gives empty details instead of an
        // error.
        file.resize(file.size() - 3);
        file.close();
        QCOMPARE(loadWorkDetails(), WorkDetails());

        QFile::remove(Files::ReportDetails);
        // A symbolic link in place of the details file makes both loading and saving fail with an
        // error mentioning a link; the link target need not exist.
        QVERIFY(QFile::link(QStringLiteral("otvety.dat"), Files::ReportDetails));
        QVERIFY(errorOf([] { loadWorkDetails(); }).contains(QStringLiteral("ссылка")));
        QVERIFY(errorOf([] { saveWorkDetails({}); }).contains(QStringLiteral("ссылка")));
    }

    // The dialog offers the remembered date again for the same work, and the work's own
    // day for another.
    void theOfferedDate_data()
    {
        QTest::addColumn<QDate>("remembered");
        QTest::addColumn<QDate>("offered");
        // Every row expects planted::Day: with no date, the same day or an earlier one remembered,
        // the work's own day is offered.
        QTest::newRow("none") << QDate() << planted::Day;
        QTest::newRow("the work's day") << planted::Day << planted::Day;
        QTest::newRow("an earlier work") << QDate(2026, 11, 20) << planted::Day;
    }
    void theOfferedDate()
    {
        QFETCH(QDate, remembered);
        QFETCH(QDate, offered);
        const AnswersLog log = readAnswersLog();
        WorkDetails details;
        details.className = QStringLiteral("9 «А»");
        details.date = remembered;
        const WorkDetails shown = offeredWorkDetails(details, log, analyseLog(log));
        QCOMPARE(shown.date, offered);
        // Only the date is replaced; the class typed earlier passes through unchanged.
        QCOMPARE(shown.className, details.className);
    }

    // Headless: the remembered heading, the class and the title given for this report alone.
    void theReportIsWrittenHeadless()
    {
        // The remembered date, 1 November, must not reach the page; the printed date is the work's
        // own.
        saveWorkDetails({QStringLiteral("7 «В»"),
                         QStringLiteral("Химия"),
                         QStringLiteral("Петрова А. А."),
                         QDate(2026, 11, 1),
                         {}});
        // The class and title given here override the remembered ones for this PDF only, and the
        // planted log reads with no damaged records.
        QCOMPARE(exportWorkReportPdf(QStringLiteral("отчёт.pdf"), {}, AttemptChoice::First,
                                     QStringLiteral("9 «А»"), QStringLiteral("Контрольная № 2"))
                     .damagedRecords,
                 0);
        QFile file(QStringLiteral("отчёт.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList pages = pdfPages(file.readAll());
        QCOMPARE(pages.size(), 1);
        for (const char* expected : {"Класс: 9 «А»", "Предмет: Химия", "Учитель: Петрова А. А.",
                                     "Работа: Контрольная № 2", "Дата проведения: 15.12.2026"})
            QVERIFY2(pages[0].contains(QString::fromUtf8(expected)), expected);
        // The override was not saved: the remembered class is still "7 «В»".
        QCOMPARE(loadWorkDetails().className, QStringLiteral("7 «В»"));
    }
};

QTEST_MAIN(TestWorkReport)
#include "tst_work_report.moc"
