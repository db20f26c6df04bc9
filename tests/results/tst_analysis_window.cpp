#include "common/dialog_seams.h"
#include "common/messages.h"
#include "results/analysis_window.h"
#include "results/csv.h"
#include "support/fakes.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

vopros question(const QString& text)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, text + QStringLiteral(": ответ ") + QString::number(j));
    q.rightAnswerCode = 1;
    q.pictureFile = QStringLiteral("n");
    return q;
}

// A run of questions whose answer 1 is right; `chosen` holds an answer number per question.
void logRun(const QDate& day, const QString& topic, const QString& mark,
            const QList<QPair<QString, int>>& chosen)
{
    RunRecord run;
    run.finishedAt = QDateTime(day, QTime(9, 30));
    run.pupil = QStringLiteral("Ученик");
    run.topic = topic;
    run.mark = mark;
    for (const auto& [text, answer] : chosen)
        run.answers.push_back(
            AnsweredQuestion{question(text), AnswerSet(1u << (answer - 1)), answer == 1, 20});
    appendAnswersLog(run);
}

} // namespace

// The analysis window through its widgets, on a log of three runs of "Оптика" (A is known
// best, C is answered right only by the weakest pupil) and one of "Механика".
class TestAnalysisWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString previousDir;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    std::unique_ptr<TFormAnalysis> window;

    QTableWidget* table() const
    {
        return window->findChild<QTableWidget*>(QStringLiteral("Table"));
    }
    QStringList questionColumn() const
    {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r)
            texts << table()->item(r, 0)->text();
        return texts;
    }
    int rowOf(const QString& text) const { return int(questionColumn().indexOf(text)); }

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        setMessageBoxes(&boxes);
        setFileDialogs(&files);
        const QString optics = QStringLiteral("Оптика");
        logRun(QDate(2026, 12, 1), optics, QStringLiteral("4"), {{"A", 1}, {"B", 1}, {"C", 2}});
        logRun(QDate(2026, 12, 2), optics, QStringLiteral("3"), {{"A", 1}, {"B", 3}, {"C", 2}});
        logRun(QDate(2026, 12, 3), optics, QStringLiteral("3"), {{"A", 4}, {"B", 2}, {"C", 1}});
        logRun(QDate(2026, 12, 2), QStringLiteral("Механика"), QStringLiteral("5"), {{"M", 1}});
    }
    void cleanupTestCase()
    {
        setMessageBoxes(nullptr);
        setFileDialogs(nullptr);
        QDir::setCurrent(previousDir);
    }
    void init()
    {
        boxes.clear();
        window = std::make_unique<TFormAnalysis>();
        window->loadLog();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void showsEveryQuestionWithTheSummary()
    {
        QCOMPARE(table()->rowCount(), 4);
        QCOMPARE(boxes.shown.size(), 0);
        const QString summary = window->findChild<QLabel*>(QStringLiteral("SummaryLabel"))->text();
        QVERIFY2(summary.startsWith(QStringLiteral("Попыток: 4")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("разные вопросы")), qPrintable(summary));
        // The right answer's count is marked.
        const int a = rowOf(QStringLiteral("A"));
        QCOMPARE(table()->item(a, 4)->text(), QStringLiteral("2+"));
        QCOMPARE(table()->item(a, 7)->text(), QStringLiteral("1"));
    }

    void theFilterSelectsRuns_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("summary");
        QTest::newRow("one topic") << QStringLiteral("Механика") << QDate() << QDate()
                                   << QStringList{"M"} << QStringLiteral("Попыток: 1");
        QTest::newRow("one topic, from a day")
            << QStringLiteral("Оптика") << QDate(2026, 12, 2) << QDate()
            << QStringList{"A", "B", "C"} << QStringLiteral("Попыток: 2");
        QTest::newRow("up to a day, every topic")
            << QString() << QDate() << QDate(2026, 12, 1) << QStringList{"A", "B", "C"}
            << QStringLiteral("Попыток: 1");
        QTest::newRow("nothing in the range")
            << QStringLiteral("Механика") << QDate(2026, 12, 3) << QDate() << QStringList()
            << QStringLiteral("Попыток: 0");
    }
    void theFilterSelectsRuns()
    {
        QFETCH(QString, topic);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, questions);
        QFETCH(QString, summary);
        auto* topics = window->findChild<QComboBox*>(QStringLiteral("TopicBox"));
        QCOMPARE(topics->count(), 3); // every topic, then the log's topics
        if (!topic.isEmpty())
            topics->setCurrentIndex(topics->findText(topic));
        if (from.isValid())
            window->findChild<QDateEdit*>(QStringLiteral("FromDate"))->setDate(from);
        if (to.isValid())
            window->findChild<QDateEdit*>(QStringLiteral("ToDate"))->setDate(to);
        QStringList shown = questionColumn();
        shown.sort();
        QCOMPARE(shown, questions);
        const QString label = window->findChild<QLabel*>(QStringLiteral("SummaryLabel"))->text();
        QVERIFY2(label.startsWith(summary), qPrintable(label));
    }

    // A click on a column's header sorts by it, numbers as numbers, "—" below every figure;
    // a second click turns the order round.
    void sortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        for (int c = 0; c < 11; ++c)
            QTest::addRow("column %d", c) << c;
    }
    void sortsByAnyColumn()
    {
        QFETCH(int, column);
        QHeaderView* header = table()->horizontalHeader();
        for (int click = 0; click < 2; ++click) {
            const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(header->sortIndicatorSection(), column);
            const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
            for (int r = 1; r < table()->rowCount(); ++r) {
                const QTableWidgetItem* before = table()->item(r - 1, column);
                const QTableWidgetItem* after = table()->item(r, column);
                QVERIFY2(ascending ? !(*after < *before) : !(*before < *after),
                         qPrintable(before->text() + u' ' + after->text()));
            }
        }
    }

    void flaggedRowsAreColoured()
    {
        // C: right only in the weakest run; rest scores 1, 0.5, 0 against 0, 0, 1 give
        // r = −0.5 / √(1/3): "Весьма вероятно".
        const int c = rowOf(QStringLiteral("C"));
        QCOMPARE(table()->item(c, 10)->text(), QStringLiteral("Весьма вероятно"));
        QCOMPARE(table()->item(c, 3)->text(), QStringLiteral("-86,6"));
        QVERIFY(table()->item(c, 0)->background().color() != QColor(Qt::white));
        QCOMPARE(table()->item(c, 0)->background().style(), Qt::SolidPattern);
        // M: one run, nothing to correlate: a dash and no colour.
        const int m = rowOf(QStringLiteral("M"));
        QCOMPARE(table()->item(m, 10)->text(), QStringLiteral("—"));
        QCOMPARE(table()->item(m, 0)->background().style(), Qt::NoBrush);
    }

    void doubleClickShowsTheWholeQuestion()
    {
        const int b = rowOf(QStringLiteral("B"));
        const QRect cell = table()->visualItemRect(table()->item(b, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(boxes.shown.size(), 1);
        const QString text = boxes.shown[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("B")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("1) B: ответ 1  (верный)  — выбрали 1")));
        QVERIFY(text.contains(QStringLiteral("3) B: ответ 3  — выбрали 1")));
    }

    void savesTheTableAsCsv()
    {
        window->findChild<QComboBox*>(QStringLiteral("TopicBox"))->setCurrentIndex(2); // Оптика
        files.saveNames = {QStringLiteral("анализ")};
        window->findChild<QAction*>(QStringLiteral("SaveCsvAction"))->trigger();
        QCOMPARE(boxes.errors(), QStringList());
        QFile csv(QStringLiteral("анализ.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const CsvRows rows = parseCsv(csv.readAll());
        QCOMPARE(rows.value(0), (QStringList{"Попыток", "3"}));
        QCOMPARE(rows.value(6).value(0), QStringLiteral("Вопрос"));
        QCOMPARE(rows.size(), 10);
        QStringList questions;
        for (qsizetype r = 7; r < rows.size(); ++r)
            questions << rows[r][0];
        QCOMPARE(questions, (QStringList{"A", "B", "C"}));
        QCOMPARE(rows[7].mid(1, 2), (QStringList{"3", "66,7"}));
    }

    // The report of the selection: three runs of "Оптика" marked 4, 3, 3.
    void printsAndSavesTheWorkReport()
    {
        window->findChild<QComboBox*>(QStringLiteral("TopicBox"))->setCurrentIndex(2);
        FakePrintDialogs printer;
        setPrintDialogs(&printer);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PrintReportBtn")),
                          Qt::LeftButton);
        setPrintDialogs(nullptr);
        QCOMPARE(printer.printed.size(), 1);
        const QString text = printer.printed[0];
        for (const QString& expected :
             {QStringLiteral("Анализ контрольной работы"), QStringLiteral("Оптика"),
              QStringLiteral("Выполняли работу\n3"), QStringLiteral("Получили «3»\n2"),
              QStringLiteral("Успеваемость, %\n100,0"), QStringLiteral("Качество знаний, %\n33,3"),
              QStringLiteral("Средний балл\n3,33"),
              // (64 + 2 · 36) / 3
              QStringLiteral("Степень обученности (СОУ), %\n45,3")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        // The least known first: B and C (33 %), then A.
        QVERIFY(text.indexOf(QStringLiteral("\nA\n")) > text.indexOf(QStringLiteral("\nC\n")));

        files.saveNames = {QStringLiteral("отчёт")};
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PdfReportBtn")),
                          Qt::LeftButton);
        QCOMPARE(boxes.errors(), QStringList());
        QFile pdf(QStringLiteral("отчёт.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    void theClearButtonAsksForThePassword()
    {
        QSignalSpy asked(window.get(), &TFormAnalysis::clearRequested);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ClearBtn")),
                          Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QVERIFY(QFile(QStringLiteral("otvety.dat")).size() > 0);
    }
};

QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysis_window.moc"
