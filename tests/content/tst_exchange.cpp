/*
 * Tests how GIFT and Aiken question files are read into four-answer records, written back, and
 * filed as topics by the import and export commands. Fixtures and inline byte strings go through
 * readQuestionFile, readGift or readAiken. The tests compare the questions, start lines, skipped
 * notes and changed notes that come back, and read writer output back to prove round trips. Import
 * and export cases work on real files in a temporary folder made current in init, and compare
 * snapshots of that folder to show that a refusal leaves every file as it was. Error texts come
 * from AppError, caught by errorOf.
 */
#include "common/errors.h"
#include "common/file_names.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "content/exchange_aiken.h"
#include "content/exchange_gift.h"
#include "content/question_file.h"
#include "content/topic_exchange.h"
#include "content/topics.h"
#include "support/ordinary_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

using Codes = QList<qint32>;

namespace
{

// Reads a fixture from the ZACHET_TEST_DATA folder. A missing fixture stops the whole run through
// qFatal instead of failing one case.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZACHET_TEST_DATA "/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return file.readAll();
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Returns the right-answer codes in file order. The digits of a code name its correct slots, so 12
// means answers 1 and 2, as the GIFT export weights show.
Codes codesOf(const ReadQuestions& read)
{
    Codes codes;
    for (const auto& q : read.questions)
        codes.append(q.rightAnswerCode);
    return codes;
}

// Renders each skipped note as "line: reason", the form in which the expected lists are written.
QStringList skippedOf(const ReadQuestions& read)
{
    QStringList notes;
    for (const auto& n : read.skipped)
        notes.append(QStringLiteral("%1: %2").arg(n.where).arg(n.text));
    return notes;
}

// Builds a record whose four answers read "<text>: ответ N"; the GIFT export test expects that
// colon to be escaped. The default "n" is the picture value the readers give a question without a
// picture.
vopros question(const QString& text, qint32 code, const QString& picture = QStringLiteral("n"))
{
    vopros q;
    q.question = text;
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("%1: ответ %2").arg(text).arg(slot));
    q.rightAnswerCode = code;
    q.pictureFile = picture;
    return q;
}

// Runs the action and returns the text of any AppError. An empty string means nothing was thrown,
// so a comparison with an expected message then fails.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// Every file of the folder with its bytes, to show that an action changed nothing.
QMap<QString, QByteArray> snapshot(const QDir& dir)
{
    // Only regular files are taken, so subfolders are ignored; a file that cannot be opened is
    // left out of the map.
    QMap<QString, QByteArray> files;
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// On failure, QVERIFY and QCOMPARE return only from this helper. The failure is recorded, and the
// calling test goes on.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives empty bytes for a missing file, which compares equal to what QMap::value returns for a
// name absent from a snapshot.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot is one QtTest case, and a case with a _data twin runs once per row. QtTest
// calls init before every case and cleanup after it.
class TestExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void giftEveryConstruct();
    void giftWithoutBlankLines();
    void aikenFile();
    void rejectedKinds_data();
    void rejectedKinds();
    void badFiles_data();
    void badFiles();
    void encodings_data();
    void encodings();
    void longTextsAreCutAndReported();
    void roundTrip_data();
    void roundTrip();
    void giftExportMarksSeveralCorrectAnswersAlike();
    void aikenExportNamesWhatItCannotCarry();
    void readersSurviveArbitraryBytes();

    void importFilesANewTopicThatIsNotActive();
    void importNeverWritesOverAStrayTopicFile();
    void malformedImportChangesNoFile_data();
    void malformedImportChangesNoFile();
    void importRefusalNamesTheFileAndTheCause_data();
    void importRefusalNamesTheFileAndTheCause();
    void anOversizedFileIsRefusedBeforeItIsRead();
    void exportChoosesFormatAndReportsPictures();
    void exportRefusesDataFilesAndUnwritableTopics();
    void commandsReportAndExitCodes();
    void exportsNeverSplitAField();
    void longListsAreCutInTheBoxAndKeptWhole_data();
    void longListsAreCutInTheBoxAndKeptWhole();

private:
    // Created once with the test object, so all cases share one folder; init empties it each time.
    QTemporaryDir dir_;
    // The working directory from before init, restored by cleanup.
    QString previous_;
};

void TestExchange::init()
{
    QVERIFY(dir_.isValid());
    previous_ = QDir::currentPath();
    // Relative names such as Files::Topics, and the files written by writeFile, then land in the
    // temporary folder.
    QVERIFY(QDir::setCurrent(dir_.path()));
    // Removes the files left by the previous case, so no case sees another's topics or exports.
    for (const QString& name : QDir().entryList(QDir::Files))
        QFile::remove(name);
}

void TestExchange::cleanup()
{
    QDir::setCurrent(previous_);
}

void TestExchange::giftEveryConstruct()
{
    const ReadQuestions read = readQuestionFile(fixture("every_construct.gift"));
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(read.format, ExchangeFormat::Gift);

    // The fixture holds eleven constructs: four are four-choice questions and seven are skipped,
    // matching the "4 из 11" import report later.
    QCOMPARE(read.questions.size(), size_t(4));
    QCOMPARE(codesOf(read), (Codes{1, 12, 1, 3}));
    // Each entry is the line where a question starts, kept parallel to questions.
    QCOMPARE(read.lines, (std::vector<int>{5, 14, 21, 24}));

    // Title, [html] with its tags and entities, feedback and comments are gone.
    const vopros& html = read.questions[0];
    QCOMPARE(html.question, QStringLiteral("Единица скорости в СИ?"));
    QCOMPARE(html.answer1, QStringLiteral("м/с"));
    QCOMPARE(html.answer2, QStringLiteral("км/ч"));
    QCOMPARE(html.answer4, QStringLiteral("узел"));
    QCOMPARE(html.pictureFile, QStringLiteral("n"));

    QCOMPARE(read.questions[1].answer2, QStringLiteral("сила"));

    const vopros& escapes = read.questions[2];
    QCOMPARE(escapes.question, QStringLiteral("Знаки ~ = # { } : в тексте"));
    QCOMPARE(escapes.answer1, QStringLiteral("ответ = 1"));
    QCOMPARE(escapes.answer2, QStringLiteral("ответ ~ 2"));
    QCOMPARE(escapes.answer3, QStringLiteral("ответ # 3"));
    QCOMPARE(escapes.answer4, QStringLiteral("ответ {4}"));

    QCOMPARE(read.questions[3].question, QStringLiteral("Вопрос на двух строках"));

    // The skipped notes come in file order: five kinds that are not four-choice, one question with
    // three options and one with no correct mark.
    QCOMPARE(skippedOf(read), (QStringList{
                                  QStringLiteral("32: вопрос «верно/неверно»"),
                                  QStringLiteral("34: вопрос с кратким ответом"),
                                  QStringLiteral("36: вопрос на соответствие"),
                                  QStringLiteral("38: числовой вопрос"),
                                  QStringLiteral("40: эссе"),
                                  QStringLiteral("42: вариантов ответа 3, а нужно четыре"),
                                  QStringLiteral("44: ни один вариант не отмечен как верный"),
                              }));
    // changed would list texts altered on the way in; none of these questions needed cutting or
    // replacing.
    QVERIFY(read.changed.empty());

    // A question written wholly into its title keeps the title as its text.
    const ReadQuestions titled =
        readGift(utf8(QStringLiteral("::Сколько будет 2+2?:: {=4 ~3 ~5 ~6}")));
    QCOMPARE(titled.questions.size(), size_t(1));
    QCOMPARE(titled.questions[0].question, QStringLiteral("Сколько будет 2+2?"));
}

void TestExchange::giftWithoutBlankLines()
{
    const ReadQuestions read = readGift(
        utf8(QStringLiteral("Первый {=a ~b ~c ~d}\nВторой\n{\n=a\n~b\n~c\n~d\n}\nТретий {T}\n// c\n"
                            "Четвёртый {~a =b ~c ~d}")));
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(codesOf(read), (Codes{1, 1, 2}));
    QCOMPARE(read.lines, (std::vector<int>{1, 2, 11}));
    QCOMPARE(skippedOf(read), QStringList{QStringLiteral("9: вопрос «верно/неверно»")});
}

void TestExchange::aikenFile()
{
    const ReadQuestions read = readQuestionFile(fixture("questions.aiken"));
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(read.format, ExchangeFormat::Aiken);
    // ANSWER letters map to slots, so B becomes code 2 and C becomes code 3.
    QCOMPARE(codesOf(read), (Codes{2, 2, 3, 3}));
    QCOMPARE(read.lines, (std::vector<int>{1, 8, 15, 27}));
    QCOMPARE(read.questions[0].question,
             QStringLiteral("Какой газ преобладает в атмосфере Земли?"));
    QCOMPARE(read.questions[0].answer3, QStringLiteral("Углекислый газ"));
    QCOMPARE(read.questions[1].answer4, QStringLiteral("10"));
    QCOMPARE(read.questions[2].answer4, QStringLiteral("четвёртый"));
    QCOMPARE(skippedOf(read),
             QStringList{QStringLiteral("22: вариантов ответа 2, а нужно четыре")});
}

void TestExchange::rejectedKinds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("report");

    const QString ok = QStringLiteral("Верный вопрос {=a ~b ~c ~d}\n\n");
    QTest::newRow("true/false with feedback") << ok + QStringLiteral("Вода мокрая {TRUE#Да#Нет}")
                                              << QStringLiteral("3: вопрос «верно/неверно»");
    QTest::newRow("false") << ok + QStringLiteral("\nЛуна — звезда {F}")
                           << QStringLiteral("4: вопрос «верно/неверно»");
    QTest::newRow("short answer") << ok + QStringLiteral("Кто написал «Муму»? {=Тургенев}")
                                  << QStringLiteral("3: вопрос с кратким ответом");
    QTest::newRow("matching") << ok + QStringLiteral("Пары {\n=a -> 1\n=b -> 2\n=c -> 3\n}")
                              << QStringLiteral("3: вопрос на соответствие");
    QTest::newRow("numeric") << ok + QStringLiteral("Число пи {#3.14:0.01}")
                             << QStringLiteral("3: числовой вопрос");
    QTest::newRow("essay") << ok + QStringLiteral("::Эссе:: Опишите лето {}")
                           << QStringLiteral("3: эссе");
    QTest::newRow("five answers") << ok + QStringLiteral("Пять {=1 ~2 ~3 ~4 ~5}")
                                  << QStringLiteral("3: вариантов ответа 5, а нужно четыре");
    QTest::newRow("no text") << ok + QStringLiteral("  {=1 ~2 ~3 ~4}")
                             << QStringLiteral("3: нет текста вопроса");
    QTest::newRow("empty answer") << ok + QStringLiteral("Пустой {=1 ~ ~3 ~4}")
                                  << QStringLiteral("3: вариант ответа 2 пуст");
    QTest::newRow("text only") << ok + QStringLiteral("Просто описание")
                               << QStringLiteral("3: нет вариантов ответа в фигурных скобках { }");
    // A second brace group after a closed one on the same line is refused, not read as a second
    // question.
    QTest::newRow("two questions on one line")
        << ok + QStringLiteral("Один {=a ~b ~c ~d} Два {=a ~b ~c ~d}")
        << QStringLiteral("3: после } снова идёт {: два вопроса в одной строке или вопрос с "
                          "несколькими пропусками");

    const QString aikenOk = QStringLiteral("Верный\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: A\n\n");
    QTest::newRow("aiken three options")
        << aikenOk + QStringLiteral("Три\nA) 1\nB) 2\nC) 3\nANSWER: C")
        << QStringLiteral("8: вариантов ответа 3, а нужно четыре");
    QTest::newRow("aiken letter not among options")
        << aikenOk + QStringLiteral("Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: E")
        << QStringLiteral("8: буквы E из строки «ANSWER:» нет среди вариантов ответа");
    QTest::newRow("aiken two letters")
        << aikenOk + QStringLiteral("Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: A, C")
        << QStringLiteral("8: в строке «ANSWER:» должна быть одна буква, а стоит «A, C»");
    QTest::newRow("aiken no ANSWER before the next question")
        << QStringLiteral("Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\n\n") + aikenOk
        << QStringLiteral("1: нет строки «ANSWER:» с буквой верного ответа");
    QTest::newRow("aiken options without a question")
        << aikenOk + QStringLiteral("A) 1\nB) 2\nC) 3\nD) 4\nANSWER: B")
        << QStringLiteral("8: нет текста вопроса");
}

void TestExchange::rejectedKinds()
{
    QFETCH(QString, file);
    QFETCH(QString, report);
    const ReadQuestions read = readQuestionFile(utf8(file));
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(read.questions.size(), size_t(1)); // the good one beside it still comes in
    QCOMPARE(skippedOf(read), QStringList{report});
}

void TestExchange::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");

    // A valid first question and a blank line are followed by sixteen non-text bytes. The failure
    // names the line where the reader judges the file not to be text.
    QByteArray binary = utf8(QStringLiteral("Вопрос {=a ~b ~c ~d}\n\n"));
    binary += QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("not text") << binary << QStringLiteral("Строка 5: это не текстовый файл");
    QTest::newRow("empty") << QByteArray("\n  \n") << QStringLiteral("Строка 1: файл пуст");
    QTest::newRow("neither format")
        << utf8(QStringLiteral("\nПросто письмо коллеге.\nБез вопросов."))
        << QStringLiteral("Строка 2: файл не похож ни на GIFT, ни на Aiken");
    QTest::newRow("unclosed brace")
        << utf8(QStringLiteral(
               "Первый {=a ~b ~c ~d}\n\nВторой\n{=a ~b\n~c ~d\n\nТретий {=a ~b ~c ~d}"))
        << QStringLiteral("Строка 4: фигурная скобка { не закрыта");
    QTest::newRow("brace opened twice") << utf8(QStringLiteral("Вопрос {=a ~b\nЕщё {=c ~d}"))
                                        << QStringLiteral("Строка 1: фигурная скобка { не закрыта");
    QTest::newRow("brace inside the answers")
        << utf8(QStringLiteral("Вопрос\n{=a {~b} ~c ~d}"))
        << QStringLiteral("Строка 2: внутри фигурных скобок { } открыта ещё одна скобка {. "
                          "Уберите её или напишите \\{, если это знак в тексте ответа.");

    // UTF-8 with one stray byte, or cut in the middle of its last letter, is not taken for
    // Windows-1251.
    QByteArray stray = utf8(QStringLiteral("Сколько?\n{=да ~нет ~№1 ~всё}\n\nЕщё? {=а ~б ~в ~г}"));
    stray.insert(stray.indexOf("\n\n") + 2, '\xA0');
    QTest::newRow("UTF-8 with a stray byte")
        << stray << QStringLiteral("Строка 4: файл записан в UTF-8, но в этой строке есть байт");
    QByteArray cut = utf8(QStringLiteral("Сколько?\n{=да ~нет ~№1 ~всё}\n\nЕщё? {=а ~б ~в ~г}"));
    cut.chop(2);
    cut += '\xD0';
    QTest::newRow("UTF-8 with its last letter cut")
        << cut << QStringLiteral("Строка 4: файл записан в UTF-8, но в этой строке есть байт");

    QByteArray longGift = "\n\nQ {=a ~b ~c ~d}\n";
    for (int i = 0; i < 10000; ++i)
        longGift += "line\n";
    QTest::newRow("10000-line GIFT question")
        << longGift
        << QStringLiteral("Строка 4: вопрос, который начинается в этой строке, длиннее 1000 строк");

    QByteArray longAiken = "Q\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: A\n\nQ2\n";
    for (int i = 0; i < 10000; ++i)
        longAiken += "A) more\n";
    longAiken += "ANSWER: A\n";
    QTest::newRow("10000-line Aiken question")
        << longAiken
        << QStringLiteral("Строка 8: вопрос, который начинается в этой строке, длиннее 1000 строк");

    // Skipped questions are kept to be listed: past the number a topic holds, the file is
    // refused where the reading stopped, before the list outgrows the file many times.
    QByteArray trueFalse;
    // Writes MaxQuestionsRead plus one true/false lines, one per line, so the limit is passed on
    // the last line. The expected message names that line, 100001, and the limit, 100000.
    for (qsizetype i = 0; i <= MaxQuestionsRead; ++i)
        trueFalse += "Yes? {T}\n";
    QTest::newRow("more skipped questions than a topic holds")
        << trueFalse
        << QStringLiteral("Строка 100001: в файле больше 100000 вопросов, которые нельзя "
                          "импортировать");
}

void TestExchange::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    const ReadQuestions read = readQuestionFile(bytes);
    // Only the start is compared, because messages may go on with advice after the cause.
    QVERIFY2(read.failure.startsWith(failure), qPrintable(read.failure));
}

void TestExchange::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("Ёжик в тумане — «сказка»? {=да ~нет ~№1 ~всё}\n");
    // Every row holds the same question in a different encoding, and all must read back alike.
    QTest::newRow("Windows-1251") << toCp1251(text);
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray utf16("\xFF\xFE");
    // Appends the string's UTF-16 code units as raw bytes after the BOM.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with BOM") << utf16;
    // Only CR separates the three lines here: a comment, the question text and its braces.
    QTest::newRow("Windows-1251, CR line ends") << toCp1251(
        QStringLiteral("// комментарий\rЁжик в тумане — «сказка»?\r{=да ~нет ~№1 ~всё}\r"));
}

void TestExchange::encodings()
{
    QFETCH(QByteArray, bytes);
    const ReadQuestions read = readQuestionFile(bytes);
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(read.questions.size(), size_t(1));
    QCOMPARE(read.questions[0].question, QStringLiteral("Ёжик в тумане — «сказка»?"));
    QCOMPARE(read.questions[0].answer3, QStringLiteral("№1"));
    QCOMPARE(read.questions[0].answer4, QStringLiteral("всё"));
    // An empty changed list shows that no text was cut or replaced in any of the encodings.
    QVERIFY(read.changed.empty());
}

void TestExchange::longTextsAreCutAndReported()
{
    const QString longText = QString(300, u'ж');
    const QString file = QStringLiteral("Первый {=a ~b ~c ~d}\n\n%1 {=a ~%2 ~c ~d ∑}")
                             .arg(longText, QString(256, u'б'));
    const ReadQuestions read = readGift(utf8(file));
    QCOMPARE(read.questions.size(), size_t(2));
    // 300 letters and 256 letters are both cut to 255, and the missing sign becomes "?".
    QCOMPARE(read.questions[1].question, QString(255, u'ж'));
    QCOMPARE(read.questions[1].answer2, QString(255, u'б'));
    QCOMPARE(read.questions[1].answer4, QStringLiteral("d ?"));
    // What is kept is what a record holds: it reads back unchanged.
    QCOMPARE(vopros::decode(read.questions[1].encode().constData()), read.questions[1]);
    QCOMPARE(read.changed,
             (std::vector<ExchangeNote>{
                 {3, QStringLiteral("обрезано до 255 знаков: текст вопроса, ответ 2")},
                 {3, QStringLiteral("знаки, которых нет в кодировке Windows-1251, "
                                    "заменены на «?»: ответ 4")},
             }));
}

void TestExchange::roundTrip_data()
{
    QTest::addColumn<bool>("aiken");
    QTest::addColumn<std::vector<vopros>>("questions");

    // These records are all single-answer, with every GIFT special sign and a backslash in their
    // text. Two more look like a comment and an [html] tag, and both must come back literally.
    std::vector<vopros> single;
    for (qint32 code : {1, 2, 3, 4})
        single.push_back(
            question(QStringLiteral("Вопрос %1 с {скобками}, = ~ # : и \\").arg(code), code));
    single.push_back(question(QStringLiteral("// не комментарий"), 2));
    single.push_back(question(QStringLiteral("[html]<b>буквально</b>"), 3));
    std::vector<vopros> several = single;
    // Codes with several digits mark several correct answers. Only the GIFT row carries them; the
    // Aiken row gets the single-answer records alone.
    for (qint32 code : {12, 134, 1234, 24})
        several.push_back(question(QStringLiteral("Несколько %1").arg(code), code));
    // An answer that begins like a GIFT percent weight must still read back as plain text.
    several[1].answer2 = QStringLiteral("%50% скидка");

    QTest::newRow("GIFT") << false << several;
    QTest::newRow("Aiken") << true << single;
}

void TestExchange::roundTrip()
{
    QFETCH(bool, aiken);
    QFETCH(std::vector<vopros>, questions);
    const WrittenQuestions written = aiken ? writeAiken(questions, QStringLiteral("Тема"))
                                           : writeGift(questions, QStringLiteral("Тема"));
    // Every record must be written and none skipped before the bytes are read back.
    QCOMPARE(written.written, int(questions.size()));
    QVERIFY(written.skipped.empty());

    const ReadQuestions read = readQuestionFile(written.bytes);
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(read.format, aiken ? ExchangeFormat::Aiken : ExchangeFormat::Gift);
    QCOMPARE(skippedOf(read), QStringList());
    // Whole records are compared, picture field included, so escapes, codes and the "n" picture
    // must survive both directions.
    QCOMPARE(read.questions, questions); // The program names itself in Russian, as everywhere else.
    // The GIFT writer opens with a comment naming the topic and the question count, with CRLF line
    // ends.
    if (!aiken)
        QVERIFY(written.bytes.startsWith(
            QStringLiteral("// Тема «Тема», вопросов: %1. Записано программой «Зачёт».\r\n")
                .arg(questions.size())
                .toUtf8()));
}

void TestExchange::giftExportMarksSeveralCorrectAnswersAlike()
{
    // The colon of each answer is escaped.
    const auto text = [](qint32 code) {
        // Exports one question with the given code and an empty topic name, decoded as UTF-8.
        return QString::fromUtf8(writeGift({question(QStringLiteral("В"), code)}, {}).bytes);
    };
    // With code 2, the right answer gets = and the others get ~.
    QVERIFY(
        text(2).contains(QStringLiteral("\t~В\\: ответ 1\r\n\t=В\\: ответ 2\r\n\t~В\\: ответ 3")));
    // With code 13, the two right answers share 100 at 50% each and the wrong ones get -100%. With
    // code 123, each right answer gets 33.33333%, and with code 1234 each gets 25%.
    QVERIFY(text(13).contains(QStringLiteral("\t~%50%В\\: ответ 1\r\n\t~%-100%В\\: ответ 2\r\n"
                                             "\t~%50%В\\: ответ 3\r\n\t~%-100%В\\: ответ 4\r\n")));
    QVERIFY(
        text(123).contains(QStringLiteral("\t~%33.33333%В\\: ответ 3\r\n\t~%-100%В\\: ответ 4")));
    QVERIFY(text(1234).contains(QStringLiteral("\t~%25%В\\: ответ 4")));

    // A code that names no existing answer cannot be marked the same way elsewhere.
    const WrittenQuestions broken = writeGift({question(QStringLiteral("В"), 15)}, {});
    QCOMPARE(broken.written, 0);
    QCOMPARE(broken.skipped.size(), size_t(1));
}

void TestExchange::aikenExportNamesWhatItCannotCarry()
{
    const WrittenQuestions written =
        writeAiken({question(QStringLiteral("Один"), 2), question(QStringLiteral("Два"), 13),
                    question(QStringLiteral("Три"), 4, QStringLiteral("schema.bmp"))},
                   {});
    // "Два" has code 13 and is skipped. Notes count questions from 1, so the third question's
    // picture is reported as 3 while the question itself is still written.
    QCOMPARE(written.written, 2);
    QCOMPARE(written.skipped,
             (std::vector<ExchangeNote>{
                 {2, QStringLiteral("несколько верных ответов, а Aiken передаёт только один")}}));
    QCOMPARE(written.pictures, (std::vector<ExchangeNote>{{3, QStringLiteral("schema.bmp")}}));
    // Letters follow the codes, so 2 gives B and 4 gives D. Lines end in CRLF, and a blank line
    // separates questions.
    QCOMPARE(
        QString::fromUtf8(written.bytes),
        QStringLiteral("Один\r\nA) Один: ответ 1\r\nB) Один: ответ 2\r\nC) Один: ответ 3\r\n"
                       "D) Один: ответ 4\r\nANSWER: B\r\n\r\nТри\r\nA) Три: ответ 1\r\n"
                       "B) Три: ответ 2\r\nC) Три: ответ 3\r\nD) Три: ответ 4\r\nANSWER: D\r\n"));
}

void TestExchange::readersSurviveArbitraryBytes()
{
    // Mutations of real files and plain noise: whatever comes in, the readers answer with
    // records a test can use or a failure, never with anything in between.
    const QList<QByteArray> seeds = {fixture("every_construct.gift"), fixture("questions.aiken"),
                                     QByteArray()};
    // A fixed seed makes every run try the same 3000 files, so a failure repeats.
    QRandomGenerator random(12);
    for (int round = 0; round < 3000; ++round) {
        // The rounds cycle through the two fixtures and an empty file.
        QByteArray bytes = seeds[round % seeds.size()];
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e) {
            // Picks one of sixteen bytes that the formats or decoders react to, by an index from 0
            // to 15, so the literal's terminating zero is never chosen.
            const char piece = "{}=~#\\:%\n\r\x00\xD0\xFF[A)"[random.bounded(16)];
            // Chooses a position inside the current bytes, or zero for an empty array, where an
            // insert still works.
            const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random.bounded(int(bytes.size())));
            switch (random.bounded(3)) {
            case 0:
                bytes.insert(at, piece);
                break;
            case 1:
                if (!bytes.isEmpty())
                    bytes[at] = piece;
                break;
            default:
                // Removes 0 to 5 bytes; QByteArray::remove truncates at the position when the
                // count runs past the end.
                bytes.remove(at, qsizetype(random.bounded(6)));
            }
        }
        // Each reader, whether it detects the format or is fixed to one, must keep these
        // properties whether or not it failed.
        for (const auto& read : {readQuestionFile(bytes), readGift(bytes), readAiken(bytes)}) {
            QCOMPARE(read.lines.size(), read.questions.size());
            for (const auto& q : read.questions) {
                // A non-empty correctSlots result means no record comes in without a right answer.
                QVERIFY(!correctSlots(q.rightAnswerCode).isEmpty());
                QVERIFY(q.question.size() <= vopros::TextCapacity);
                // The encode/decode round trip shows that every field fits the stored record.
                QCOMPARE(vopros::decode(q.encode().constData()), q);
            }
        }
    }
}

void TestExchange::importFilesANewTopicThatIsNotActive()
{
    // Sets up one old topic numbered 4 with its file, a 256-byte active-topic file and a working
    // bank, and snapshots them all before the import.
    writeFile(Files::Topics, tema{QStringLiteral("Старая"), topicFileName(4), 4}.encode());
    writeFile(topicFileName(4), question(QStringLiteral("Старый"), 1).encode());
    writeFile(Files::ActiveTopic, QByteArray(256, '\0'));
    writeFile(Files::Bank, question(QStringLiteral("Рабочий"), 1).encode());
    const auto before = snapshot(QDir());

    const ReadQuestions read = readQuestionFile(fixture("every_construct.gift"));
    const ImportReport report = importAsNewTopic(read, QStringLiteral("Физика из платформы"));

    // The new topic takes number 5, one past the existing 4, and its file is named with that
    // number.
    QCOMPARE(report.fileName, QStringLiteral("dannye5.dat"));
    QCOMPARE(readQuestions(QStringLiteral("dannye5.dat")), read.questions);
    const auto topics = readTopics();
    // The new topic is appended after the old one.
    QCOMPARE(topics.size(), size_t(2));
    QCOMPARE(topics[1],
             (tema{QStringLiteral("Физика из платформы"), QStringLiteral("dannye5.dat"), 5}));
    // Not active: the working bank, its line count and the active name are untouched.
    for (const QString& name : {Files::Bank, Files::ActiveTopic, topicFileName(4)})
        QCOMPARE(readFile(name), before.value(name));
    // The import does not create the bank's line-count file.
    QVERIFY(!QFile::exists(Files::BankLines));

    const QString text = report.text();
    // "4 из 11" means four questions were filed and seven skipped.
    QVERIFY(text.startsWith(QStringLiteral("Импортировано вопросов: 4 из 11 (формат GIFT).\n"
                                           "Новая тема «Физика из платформы» записана в файл "
                                           "dannye5.dat.")));
    QVERIFY(text.contains(QStringLiteral("строка 40: эссе\n")));
    const QString shortened = report.text(3);
    QVERIFY(shortened.contains(QStringLiteral("строка 36: вопрос на соответствие\n… и ещё 4")));
    QVERIFY(!shortened.contains(QStringLiteral("строка 38")));
}

void TestExchange::importNeverWritesOverAStrayTopicFile()
{
    // The topic list is empty, yet a file under number 1 already exists.
    writeFile(Files::Topics, {});
    const QByteArray stray = question(QStringLiteral("Чужой"), 1).encode();
    writeFile(topicFileName(1), stray);

    const ImportReport report =
        importAsNewTopic(readQuestionFile(fixture("questions.aiken")), QStringLiteral("Газы"));
    // Number 1 is passed over because its file exists, so the new topic takes 2 and the stray file
    // keeps its bytes.
    QCOMPARE(report.fileName, topicFileName(2));
    QCOMPARE(readFile(topicFileName(1)), stray);
    QCOMPARE(readTopics().front().fileName, topicFileName(2));
}

void TestExchange::malformedImportChangesNoFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure");
    QTest::newRow("unclosed brace")
        << utf8(QStringLiteral("Хороший {=a ~b ~c ~d}\n\nПлохой {=a ~b")) << QStringLiteral("Тема")
        << QStringLiteral("Строка 3: фигурная скобка");
    // A file whose every question is skipped is refused as a whole, and the reasons are listed.
    QTest::newRow("only skipped questions")
        << utf8(QStringLiteral("Да? {T}\n\nКто? {=Я}")) << QStringLiteral("Тема")
        << QStringLiteral("В файле нет вопросов, которые можно импортировать (формат GIFT). "
                          "Импортируются вопросы с выбором из четырёх ответов.\n\n"
                          "Пропущены (номер строки в файле и причина):\n"
                          "строка 1: вопрос «верно/неверно»\nстрока 3: вопрос с кратким ответом");
    QTest::newRow("empty name") << fixture("questions.aiken") << QString()
                                << QStringLiteral("ВВедите имя темы");
    // A name is filed as given or refused: never cut, altered, or shared with a topic.
    QTest::newRow("name of an existing topic")
        << fixture("questions.aiken") << QStringLiteral("Старая")
        << QStringLiteral("Тема «Старая» уже есть. Выберите для новой темы другое имя.");
    QTest::newRow("name of 256 characters")
        << fixture("questions.aiken") << QString(256, u'я')
        << QStringLiteral("Имя темы длиннее 255 знаков (в нём 256). Сократите его.");
    QTest::newRow("name with an emoji")
        << fixture("questions.aiken") << QStringLiteral("Газы 😀")
        << QStringLiteral("В имени темы есть знаки, которые нельзя сохранить: 😀");
    // A name with a line break is refused outright, so no such name reaches a file.
    QTest::newRow("name with a line break")
        << fixture("questions.aiken") << QStringLiteral("Газы\n::Q:: {=a ~b ~c ~d}")
        << QStringLiteral("Имя темы не может содержать перевод строки или управляющие знаки.");
}

void TestExchange::malformedImportChangesNoFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, failure);
    // Every row starts from the same folder: one topic, its file, and the source saved as
    // bank.txt.
    writeFile(Files::Topics, tema{QStringLiteral("Старая"), topicFileName(1), 1}.encode());
    writeFile(topicFileName(1), question(QStringLiteral("Старый"), 1).encode());
    writeFile(QStringLiteral("bank.txt"), bytes);
    const auto before = snapshot(QDir());

    const QString error =
        errorOf([&] { importAsNewTopic(readImportFile(QStringLiteral("bank.txt")), name); });
    QVERIFY2(error.contains(failure), qPrintable(error));
    // Every file is compared byte for byte, so neither a partly written topic file nor a changed
    // list goes unnoticed.
    QCOMPARE(snapshot(QDir()), before);
}

void TestExchange::importRefusalNamesTheFileAndTheCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure"); // %1: the absolute path of "temy.dat"

    QTest::newRow("read-only temy.dat")
        << "read-only"
        << QStringLiteral("Файл «%1» открыт только для чтения: новая тема не записана.");
    // Linux allows any bytes in a name; the system hands such a name to the program with
    // a replacement character for the byte, and the file must not be called missing.
    QTest::newRow("name not UTF-8")
        << "bad name"
        << QStringLiteral("Имя «bank\uFFFD.txt» нельзя прочитать: в нём есть "
                          "байты, которые не составляют знаков в кодировке UTF-8");
}

void TestExchange::importRefusalNamesTheFileAndTheCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    writeFile(Files::Topics, tema{QStringLiteral("Старая"), topicFileName(1), 1}.encode());
    writeFile(topicFileName(1), question(QStringLiteral("Старый"), 1).encode());
    const QByteArray bank = utf8(QStringLiteral("Сколько? {=1 ~2 ~3 ~4}\n"));
    QString source = QStringLiteral("bank.txt");
    // A file name holding a byte that is not UTF-8. Its removal is guarded, so the file goes even
    // when a QVERIFY or QSKIP leaves early.
    const QByteArray raw("bank\xFF.txt");
    const auto removeRaw = qScopeGuard([&raw] { std::remove(raw.constData()); });
    if (kind == u"bad name") {
        {
            // Made through the raw bytes: Qt's own names are always UTF-8.
            std::FILE* made = std::fopen(raw.constData(), "wb");
            QVERIFY(made);
            QCOMPARE(std::fwrite(bank.constData(), 1, size_t(bank.size()), made),
                     size_t(bank.size()));
            std::fclose(made);
        }
        QVERIFY(!QFile::exists(QStringLiteral("bank.txt")));
        // The name as Qt decodes it, with the replacement character, is what the import is given.
        source = QFile::decodeName(raw);
        QVERIFY(source.contains(QChar::ReplacementCharacter));
    } else {
        writeFile(source, bank);
        // Makes temy.dat read-only for everyone; whether that stops writing depends on the user
        // who runs the test.
        QVERIFY(QFile(Files::Topics)
                    .setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const auto before = snapshot(QDir());

    QString error;
    if (kind == u"read-only") {
        // The folder is handed over and an OrdinaryUser is created before the import. If temy.dat
        // is still writable after that, permissions cannot produce the refusal and the case is
        // skipped.
        OrdinaryUser::giveFolder(dir_.path());
        const OrdinaryUser user;
        if (QFileInfo(Files::Topics).isWritable())
            QSKIP("file permissions do not stop this user");
        error = errorOf([&] { importAsNewTopic(readImportFile(source), QStringLiteral("Новая")); });
    } else {
        error = errorOf([&] { importAsNewTopic(readImportFile(source), QStringLiteral("Новая")); });
    }
    // Gives the owner read and write on temy.dat again in both rows, before the results are
    // checked.
    QFile(Files::Topics).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Only the read-only message carries %1, filled with the absolute path of temy.dat in the
    // current folder.
    const QString expected = failure.contains(u"%1")
                                 ? failure.arg(QDir::current().absoluteFilePath(Files::Topics))
                                 : failure;
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    QCOMPARE(snapshot(QDir()), before);
}

// A file larger than any question bank is refused by its size, with the limit named: its
// reading would cost memory and time before any refusal.
void TestExchange::anOversizedFileIsRefusedBeforeItIsRead()
{
    QFile big(QStringLiteral("big.gift"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Sparse: the size without the disk space.
    QVERIFY(big.resize(MaxImportFileSize + 1));
    big.close();
    // One byte over MaxImportFileSize is refused on its size alone, and the message names the
    // limit.
    QCOMPARE(errorOf([] { readImportFile(QStringLiteral("big.gift")); }),
             QStringLiteral("Файл «big.gift» слишком велик для файла вопросов (больше 64 МБ)."));
    // A file of exactly that size passes the size check and is read, so the limit itself is
    // allowed.
    QVERIFY(big.resize(MaxImportFileSize));
    // At the limit the file is read: these zero bytes are no text.
    QVERIFY(errorOf([] {
                readImportFile(QStringLiteral("big.gift"));
            }).contains(QStringLiteral("это не текстовый файл")));
}

void TestExchange::exportChoosesFormatAndReportsPictures()
{
    writeFile(Files::Topics, tema{QStringLiteral("Оптика"), topicFileName(3), 3}.encode());
    const std::vector<vopros> questions = {
        question(QStringLiteral("Линза"), 2),
        question(QStringLiteral("Призма"), 14, QStringLiteral("prism.bmp"))};
    writeQuestions(topicFileName(3), questions);

    // With no format name, the extension decides regardless of case, and any extension other than
    // aiken gives GIFT.
    QCOMPARE(exportFormatFor(QStringLiteral("x.AIKEN")), ExchangeFormat::Aiken);
    QCOMPARE(exportFormatFor(QStringLiteral("x.txt")), ExchangeFormat::Gift);
    // A format name, when given, overrides the extension, also regardless of case.
    QCOMPARE(exportFormatFor(QStringLiteral("x.txt"), QStringLiteral("aiken")),
             ExchangeFormat::Aiken);
    QCOMPARE(exportFormatFor(QStringLiteral("x.aiken"), QStringLiteral("GIFT")),
             ExchangeFormat::Gift);
    // An unknown format name is refused, and the message lists the accepted names.
    QCOMPARE(errorOf([] { exportFormatFor(QStringLiteral("x"), QStringLiteral("xml")); }),
             QStringLiteral("Неизвестный формат «xml»: укажите gift или aiken."));

    const ExportReport gift =
        exportTopic(QStringLiteral("Оптика"), QStringLiteral("out.gift"), ExchangeFormat::Gift);
    std::vector<vopros> expected = questions;
    // Export leaves pictures behind, so the read-back holds "n" where the record had prism.bmp,
    // and the report names that file to copy by hand.
    expected[1].pictureFile = QStringLiteral("n"); // the picture stays behind
    QCOMPARE(readQuestionFile(readFile(QStringLiteral("out.gift"))).questions, expected);
    QCOMPARE(gift.text(),
             QStringLiteral("Записано вопросов: 2 из 2 (формат GIFT) в файл «out.gift».\n\n"
                            "Записаны без рисунков; перенесите эти файлы рисунков вручную:\n"
                            "вопрос 2 («Призма»): prism.bmp"));

    const ExportReport aiken =
        exportTopic(QStringLiteral("Оптика"), QStringLiteral("out.aiken"), ExchangeFormat::Aiken);
    // Code 14 means two right answers, so Aiken writes only the first question and lists the
    // second as not written.
    QCOMPARE(aiken.written.written, 1);
    QVERIFY(aiken.text().contains(
        QStringLiteral("Не записаны:\nвопрос 2 («Призма»): несколько верных ответов")));
}

void TestExchange::exportRefusesDataFilesAndUnwritableTopics()
{
    // Topic 1 has two questions, each with two right answers; topic 2 is empty.
    writeFile(Files::Topics, tema{QStringLiteral("Много"), topicFileName(1), 1}.encode() +
                                 tema{QStringLiteral("Пусто"), topicFileName(2), 2}.encode());
    writeQuestions(topicFileName(1),
                   {question(QStringLiteral("А"), 12), question(QStringLiteral("Б"), 34)});
    writeQuestions(topicFileName(2), {});
    writeFile(Files::Bank, QByteArray());
    const auto before = snapshot(QDir());

    // The output path is the program's own bank file, so the export is refused and the file is
    // named.
    QCOMPARE(
        errorOf([] { exportTopic(QStringLiteral("Много"), Files::Bank, ExchangeFormat::Gift); }),
        QStringLiteral("Файл «danye.dat» не записан:\n\rэто файл папки данных программы, его "
                       "нельзя заменить. Выберите другое имя или другую папку."));
    // Data-file names are recognized whatever their case and number.
    QVERIFY(errorOf([] {
                exportTopic(QStringLiteral("Много"), QStringLiteral("DANNYE7.DAT"),
                            ExchangeFormat::Gift);
            }).contains(QStringLiteral("файл папки данных программы")));
    // When no question fits the format, the export is refused with every reason instead of writing
    // an empty file.
    QCOMPARE(
        errorOf([] {
            exportTopic(QStringLiteral("Много"), QStringLiteral("a.aiken"), ExchangeFormat::Aiken);
        }),
        QStringLiteral("Ни один вопрос темы «Много» нельзя записать в формате Aiken.\n\n"
                       "Причины:\n"
                       "вопрос 1 («А»): несколько верных ответов, а Aiken передаёт только один\n"
                       "вопрос 2 («Б»): несколько верных ответов, а Aiken передаёт только один"));
    QCOMPARE(errorOf([] {
                 exportTopic(QStringLiteral("Пусто"), QStringLiteral("p.gift"),
                             ExchangeFormat::Gift);
             }),
             QStringLiteral("В теме «Пусто» нет вопросов."));
    QCOMPARE(errorOf([] {
                 exportTopic(QStringLiteral("Нет такой"), QStringLiteral("p.gift"),
                             ExchangeFormat::Gift);
             }),
             QStringLiteral("Тема \"Нет такой\" не найдена в \"temy.dat\""));
    // None of these refusals created or changed a file.
    QCOMPARE(snapshot(QDir()), before);
}

void TestExchange::commandsReportAndExitCodes()
{
    writeFile(Files::Topics, {});
    writeFile(QStringLiteral("bank.gift"), fixture("every_construct.gift"));
    writeFile(QStringLiteral("broken.gift"), "Q {=a\n");
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);

    // A failure returns 1 and writes only to err.
    QCOMPARE(importCommand(QStringLiteral("broken.gift"), QStringLiteral("Т"), out, err), 1);
    QCOMPARE(errText, QStringLiteral("Файл «broken.gift» нельзя импортировать.\nСтрока 1: "
                                     "фигурная скобка { не закрыта. Закройте её знаком } перед "
                                     "пустой строкой, которая отделяет следующий вопрос.\n"));
    QVERIFY(outText.isEmpty());
    // err keeps both messages, so only its end is checked.
    QCOMPARE(importCommand(QStringLiteral("missing.gift"), QStringLiteral("Т"), out, err), 1);
    QVERIFY(errText.endsWith(QStringLiteral("Файл «missing.gift» не найден.\n")));

    // Success returns 0 and files the topic.
    QCOMPARE(importCommand(QStringLiteral("bank.gift"), QStringLiteral("Физика"), out, err), 0);
    QVERIFY(outText.startsWith(QStringLiteral("Импортировано вопросов: 4 из 11")));
    QCOMPARE(readTopics().size(), size_t(1));

    outText.clear();
    // The format name overrides the .txt extension. "3 из 4" follows from codes 1, 12, 1 and 3:
    // code 12 has two right answers, so Aiken cannot carry it.
    QCOMPARE(exportCommand(QStringLiteral("Физика"), QStringLiteral("back.txt"),
                           QStringLiteral("aiken"), out, err),
             0);
    QVERIFY(outText.startsWith(QStringLiteral("Записано вопросов: 3 из 4 (формат Aiken)")));
    QCOMPARE(readQuestionFile(readFile(QStringLiteral("back.txt"))).format, ExchangeFormat::Aiken);
    // An unknown format returns 1 and creates no output file.
    QCOMPARE(exportCommand(QStringLiteral("Физика"), QStringLiteral("x.gift"),
                           QStringLiteral("csv"), out, err),
             1);
    QVERIFY(!QFile::exists(QStringLiteral("x.gift")));
}

// A line break in a topic's name or in a stored field becomes a blank: the export reads
// back as the same questions, and nothing in it starts a question of its own.
void TestExchange::exportsNeverSplitAField()
{
    // Line breaks appear in a question, in an answer that is followed by a GIFT question, and in
    // the topic name that goes into the header.
    std::vector<vopros> questions{question(QStringLiteral("Первая\n\nвторая строка"), 2),
                                  question(QStringLiteral("Обычный"), 3)};
    questions[1].answer4 = QStringLiteral("ответ\r\n\r\n::Q:: {=a ~b ~c ~d}");
    const WrittenQuestions written =
        writeGift(questions, QStringLiteral("Тема\n\n::Внедрённый:: Вопрос? {=a ~b ~c ~d}\n"));
    // Neither field, nor the header, splits off into a question of its own.
    QCOMPARE(written.written, 2);
    const ReadQuestions read = readQuestionFile(written.bytes);
    QVERIFY2(!read.failed(), qPrintable(read.failure));
    QCOMPARE(skippedOf(read), QStringList());
    QCOMPARE(read.questions.size(), size_t(2));
    // The reader takes runs of blanks as one, as a platform does.
    QCOMPARE(read.questions[0].question, QStringLiteral("Первая вторая строка"));
    // The CRLF pairs in the answer collapse into a single blank.
    QCOMPARE(read.questions[1].answer4, QStringLiteral("ответ ::Q:: {=a ~b ~c ~d}"));
}

// Thousands of refused questions make a box of twenty lines that says how many more there
// are and where the whole list is.
void TestExchange::longListsAreCutInTheBoxAndKeptWhole_data()
{
    // When import is set, the case reads tf.gift; otherwise it exports the topic to Aiken.
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("count");
    QTest::newRow("import of true/false questions") << true << 3000;
    QTest::newRow("Aiken export of several correct answers") << false << 2000;
    // Exactly twenty notes fit in the box, with no summary line and no report file.
    QTest::newRow("twenty fit") << true << 20;
}

void TestExchange::longListsAreCutInTheBoxAndKeptWhole()
{
    QFETCH(bool, import);
    QFETCH(int, count);
    writeFile(Files::Topics, tema{QStringLiteral("Много"), topicFileName(1), 1}.encode());
    QByteArray gift;
    std::vector<vopros> questions;
    // Each row builds both inputs: count true/false questions for the import and count two-answer
    // records for the export. Either way, nothing can be accepted.
    for (int i = 1; i <= count; ++i) {
        gift += QStringLiteral("Верно %1? {T}\n\n").arg(i).toUtf8();
        questions.push_back(question(QStringLiteral("В%1").arg(i), 12));
    }
    writeFile(QStringLiteral("tf.gift"), gift);
    writeQuestions(topicFileName(1), questions);

    // Both paths must refuse everything, and the error message is the box.
    const QString box = errorOf([&] {
        if (import)
            readImportFile(QStringLiteral("tf.gift"));
        else
            exportTopic(QStringLiteral("Много"), QStringLiteral("x.aiken"), ExchangeFormat::Aiken);
    });
    const QStringList lines = box.split(u'\n');
    // The full list is expected in отчёт.txt in the current folder.
    const QString report = QFileInfo(QStringLiteral("отчёт.txt")).absoluteFilePath();
    if (count <= 20) {
        // Three lines come before the notes, then one line per note.
        QCOMPARE(lines.size(), 2 + 1 + count);
        QVERIFY(!QFile::exists(report));
        return;
    }
    // Past twenty, the box shows the first twenty notes, then a count of the rest and the path of
    // the full list. For 3000 notes the count line reads "… и ещё 2980".
    QCOMPARE(lines.size(), 2 + 1 + 20 + 2);
    QCOMPARE(lines[lines.size() - 2], QStringLiteral("… и ещё %1").arg(count - 20));
    QCOMPARE(lines.last(), QStringLiteral("Полный список — в файле «%1».").arg(report));
    // The report holds the same three opening lines and every note, and its first 23 lines match
    // the box.
    const QStringList full = QString::fromUtf8(readFile(report)).trimmed().split(u'\n');
    QCOMPARE(full.size(), 2 + 1 + count);
    QCOMPARE(full.mid(0, 23), lines.mid(0, 23));
}

// Runs the cases without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
