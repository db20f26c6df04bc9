/*
 * Tests the class lists kept in "klassy.dat" and the reading of outside pupil lists. readPupilList
 * turns a list file in any of several encodings into pupil names, plus numbered reasons for the
 * lines it skipped. importClassList adds only the pupils a class lacks, and the ClassLists rules
 * govern class names, pupil names and aliases. The file's text format is checked both for round
 * trips and for refusing damage. In the cases shown, names compare after trimming and case
 * folding, so "7а " matches "7А" and "иванов иван" matches "Иванов Иван". Failures arrive as
 * AppError texts, and failureOf collects them so each can be compared as a string.
 */
#include "common/errors.h"
#include "common/short_text.h"
#include "pupils/class_lists.h"
#include "pupils/list_import.h"
#include "support/data_folder.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

const QString Lists = QStringLiteral("klassy.dat");

// Encoders for the data rows: each takes the list's text and returns the bytes a file in that
// encoding would hold.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray utf8Bom(const QString& text)
{
    // Prefixes the UTF-8 byte order mark.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray cp1251(const QString& text)
{
    return toCp1251(text);
}

QByteArray utf16Bom(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    // Little-endian UTF-16 after its byte order mark, as spreadsheets save Unicode text.
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

// Runs the work and returns the AppError's text, or an empty string when nothing was thrown; other
// exceptions pass through.
template <typename Work> QString failureOf(Work&& work)
{
    try {
        work();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// "3: why" for every skipped line, to compare as one list.
QStringList skippedLines(const std::vector<SkippedLine>& skipped)
{
    QStringList lines;
    for (const SkippedLine& s : skipped)
        lines.append(QStringLiteral("%1: %2").arg(s.number).arg(s.why));
    return lines;
}

// Keeps only the names, so a row's expected pupils can be a plain QStringList.
QStringList pupilNames(const std::vector<ListLine>& pupils)
{
    QStringList names;
    for (const ListLine& p : pupils)
        names.append(p.name);
    return names;
}

} // namespace

using Encode = QByteArray (*)(const QString&);
// Registered so that the function pointer can serve as a QTest data column.
Q_DECLARE_METATYPE(Encode)

class TestClassLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingAListFile_data();
    void readingAListFile();
    void importAddsOnlyWhatTheClassLacks();
    void changesAreCheckedByTheirNames();
    void theFileRoundTripsAndRefusesDamage_data();
    void theFileRoundTripsAndRefusesDamage();
    void aDamagedFileIsNeverWrittenOver();
};

void TestClassLists::readingAListFile_data()
{
    QTest::addColumn<Encode>("encode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pupils");
    QTest::addColumn<QStringList>("skipped");

    // The seven characters of "Иванов " plus 293 make 300, beyond the 255 a list line may have.
    const QString longLine = QStringLiteral("Иванов ") + QString(293, u'я');
    QTest::newRow("names, UTF-8, blank lines, a duplicate and a long line")
        << Encode(utf8)
        << QStringLiteral("Иванов Иван\n\n  петров  пётр  \r\nИВАНОВ иван\n%1\nСидорова Анна\n")
               .arg(longLine)
        << QStringList{"Иванов Иван", "петров пётр", "Сидорова Анна"}
        << QStringList{"4: «ИВАНОВ иван» — повтор строки 1",
                       "5: строка длиннее 255 знаков, это не строка списка"};
    // Patronymics are dropped and numbering such as "1.", "2)" and "3 " is stripped. The title is
    // refused for its digit 7, and "4." leaves no name at all.
    QTest::newRow("names with patronymics and numbering, Windows-1251")
        << Encode(cp1251)
        << QStringLiteral("Список учащихся 7А класса\r\n1. Иванов Иван Иванович\r\n"
                          "2) Петрова-Водкина Анна Сергеевна\r\n3 Ёлкин Семён\r\n4.\r\n")
        << QStringList{"Иванов Иван", "Петрова-Водкина Анна", "Ёлкин Семён"}
        << QStringList{"1: в «Список учащихся 7А класса» есть знаки, которых в имени не бывает: 7",
                       "5: нет фамилии и имени"};
    QTest::newRow("columns with a header, UTF-8 with its mark")
        << Encode(utf8Bom)
        << QStringLiteral("№;Фамилия;Имя;Отчество;Дата рождения\n1;Иванов;Иван;Иванович;"
                          "01.02.2013\n2;\"Петров\";\"Пётр\";;\n;;;;\n3;Иванов;Иван;;\n")
        << QStringList{"Иванов Иван", "Петров Пётр"}
        << QStringList{"1: заголовок таблицы", "5: «Иванов Иван» — повтор строки 2"};
    // A single ФИО column is split into surname and first name and the patronymic is dropped; the
    // apostrophe is accepted inside a name.
    QTest::newRow("№ and ФИО, commas and quotes")
        << Encode(utf8)
        << QStringLiteral("\"№\",\"Ф.И.О.\"\n\"1\",\"Иванов Иван Иванович\"\n"
                          "\"2\",\"Д'Артаньян Шарль\"\n")
        << QStringList{"Иванов Иван", "Д'Артаньян Шарль"} << QStringList{"1: заголовок таблицы"};
    // Without a header, the first column of numbers is still left out and the tab is taken as the
    // separator.
    QTest::newRow("columns without a header, tabs, UTF-16 as a spreadsheet saves it")
        << Encode(utf16Bom) << QStringLiteral("1\tИванов\tИван\tИванович\r\n2\tПетров\tПётр\r\n")
        << QStringList{"Иванов Иван", "Петров Пётр"} << QStringList{};
    // Names the journal cannot store are refused: those over 50 characters, and those with letters
    // Windows-1251 lacks, which the reason lists.
    QTest::newRow("a name the journal cannot keep")
        << Encode(utf8)
        << QStringLiteral("Иванов Иван\nАбдурахмангаджиевааааааааааааааааааааааа Шахерезадааааа\n"
                          "Øster Åse\n")
        << QStringList{"Иванов Иван"}
        << QStringList{"2: имя «Абдурахмангаджиевааааааааааааааааааааааа Шахерезадааааа» "
                       "длиннее 50 знаков: столько хранит журнал",
                       "3: имя «Øster Åse» содержит знаки, которых нет в кодировке журнала: ØÅ"};
}

void TestClassLists::readingAListFile()
{
    QFETCH(Encode, encode);
    QFETCH(QString, text);
    QFETCH(QStringList, pupils);
    QFETCH(QStringList, skipped);

    // Only bytes are passed, so the encoding has to be recognised from the bytes themselves.
    const PupilListReading reading = readPupilList(encode(text));
    QCOMPARE(pupilNames(reading.pupils), pupils);
    QCOMPARE(skippedLines(reading.skipped), skipped);
}

// The teacher imports the journal's list twice and then a longer one: only new pupils come
// in, and a file that holds nothing new leaves the lists' file as it was.
void TestClassLists::importAddsOnlyWhatTheClassLacks()
{
    const DataFolder folder;
    // Windows-1251 with a header row.
    folder.writeFile(QStringLiteral("7a.csv"),
                     cp1251(QStringLiteral("Фамилия;Имя\nИванов;Иван\nПетров;Пётр\n")));
    const ClassImport first = importClassList(folder.path(QStringLiteral("7a.csv")), u"7А"_s);
    // read counts the pupils found in the file; added counts those new to the class.
    QCOMPARE(first.read, 2);
    QCOMPARE(first.added, 2);
    // The report names the class as stored and lists each skipped line.
    QCOMPARE(first.text(), QStringLiteral("Класс «7А»: прочитано учеников — 2, добавлено — 2.\n"
                                          "Строка 1 пропущена: заголовок таблицы."));
    // Kept to show that an import adding nothing leaves the file unchanged byte for byte.
    const QByteArray stored = folder.readFile(Lists);

    // "7а " is the same class as "7А", and the skips name it in its stored spelling.
    const ClassImport again = importClassList(folder.path(QStringLiteral("7a.csv")), u"7а "_s);
    QCOMPARE(again.added, 0);
    QCOMPARE(skippedLines(again.skipped),
             (QStringList{"1: заголовок таблицы", "2: «Иванов Иван» уже в классе «7А»",
                          "3: «Петров Пётр» уже в классе «7А»"}));
    QCOMPARE(folder.readFile(Lists), stored);

    // "иванов иван" is already in the class in another case, so only Якин is added.
    folder.writeFile(QStringLiteral("more.txt"), utf8(QStringLiteral("иванов иван\nЯкин Яков\n")));
    const ClassImport more = importClassList(folder.path(QStringLiteral("more.txt")), u"7А"_s);
    QCOMPARE(more.added, 1);
    QCOMPARE(readClassLists().require(u"7А"_s).sortedNames(),
             (QStringList{"Иванов Иван", "Петров Пётр", "Якин Яков"}));

    folder.writeFile(QStringLiteral("empty.txt"), utf8(QStringLiteral("\n\n")));
    // A file with no pupils creates no class.
    QCOMPARE(importClassList(folder.path(QStringLiteral("empty.txt")), u"8Б"_s).read, 0);
    QVERIFY(!readClassLists().find(u"8Б"_s));
    // A missing file fails with the general file-not-found text.
    QVERIFY(failureOf([&] {
                importClassList(folder.path(u"missing.txt"_s), u"7А"_s);
            }).startsWith(QStringLiteral("File not found")));
}

void TestClassLists::changesAreCheckedByTheirNames()
{
    ClassLists lists;
    // Class names are trimmed when added.
    lists.addClass(u" 7А "_s);
    lists.addClass(u"10Б"_s);
    // Sorted by number first: "7А" comes before "10Б", though as plain strings "10Б" would lead.
    QCOMPARE(lists.sortedClassNames(), (QStringList{"7А", "10Б"}));
    // Duplicates are found regardless of case, and the message uses the stored spelling.
    QCOMPARE(failureOf([&] { lists.addClass(u"7а"_s); }), QStringLiteral("Класс «7А» уже есть."));
    QCOMPARE(failureOf([&] { lists.addClass(u"  "_s); }),
             QStringLiteral("Название класса не указано."));

    // A class may be named in any case when a pupil is added.
    lists.addPupil(u"7а"_s, u"Иванов Иван"_s);
    lists.addPupil(u"7А"_s, u"Петров Пётр"_s);
    // Gives Иванов a second name, which is matched the same way as his first.
    lists.assignAlias(u"7А"_s, u"иванов иван"_s, u"Иваноа Иван"_s);
    // pupilKey trims and folds case, so " иваноа ИВАН" finds him through the alias.
    QCOMPARE(lists.require(u"7А"_s).pupilOf(pupilKey(u" иваноа ИВАН"_s))->name, u"Иванов Иван"_s);
    // Adding, aliasing and renaming are all refused when the name already belongs to a pupil,
    // either as a name or as another pupil's alias.
    QCOMPARE(failureOf([&] { lists.addPupil(u"7А"_s, u"ИВАНОВ ИВАН"_s); }),
             QStringLiteral("«Иванов Иван» уже есть в классе «7А»."));
    QCOMPARE(failureOf([&] { lists.addPupil(u"7А"_s, u"иваноа иван"_s); }),
             QStringLiteral("«иваноа иван» в классе «7А» — уже другое имя ученика «Иванов Иван»."));
    QCOMPARE(failureOf([&] { lists.assignAlias(u"7А"_s, u"Петров Пётр"_s, u"Иваноа Иван"_s); }),
             QStringLiteral("«Иваноа Иван» в классе «7А» — уже другое имя ученика «Иванов Иван»."));
    QCOMPARE(failureOf([&] { lists.renamePupil(u"7А"_s, u"Петров Пётр"_s, u"Иванов Иван"_s); }),
             QStringLiteral("«Иванов Иван» уже есть в классе «7А»."));
    // A class missing from the lists is an error; it is not created on the fly.
    QCOMPARE(failureOf([&] { lists.addPupil(u"9В"_s, u"Якин Яков"_s); }),
             QStringLiteral("Класса «9В» нет в списках классов."));
    // A pupil renamed to one of his other names keeps the rest.
    lists.renamePupil(u"7А"_s, u"Иванов Иван"_s, u"Иваноа Иван"_s);
    // The alias became his name, so it is no longer kept among his aliases.
    QCOMPARE(lists.require(u"7А"_s).pupilOf(pupilKey(u"Иваноа Иван"_s))->aliases, QStringList());

    // The current class follows its renaming and goes with its deletion.
    lists.setCurrentClass(u"7а"_s);
    // The current class is stored under the class's own spelling, not under the one passed.
    QCOMPARE(lists.currentClass(), u"7А"_s);
    lists.renameClass(u"7А"_s, u"8А"_s);
    QCOMPARE(lists.currentClass(), u"8А"_s);
    // Both pupils moved along when 7А was renamed 8А, and their keys come back in lower case.
    QCOMPARE(lists.keysOutside(u"10Б"_s), (QStringList{"иваноа иван", "петров пётр"}));
    lists.removeClass(u"8А"_s);
    // Removing the current class leaves no class current.
    QCOMPARE(lists.currentClass(), QString());
    QCOMPARE(lists.classes().size(), size_t(1));
}

void TestClassLists::theFileRoundTripsAndRefusesDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");

    // Two classes, one pupil with an alias and a current class produce each line kind of the
    // expected text.
    ClassLists lists;
    lists.addClass(u"7А"_s);
    lists.addPupil(u"7А"_s, u"Иванов Иван"_s);
    lists.assignAlias(u"7А"_s, u"Иванов Иван"_s, u"Иваноа Иван"_s);
    lists.addClass(u"7Б"_s);
    lists.setCurrentClass(u"7Б"_s);
    const QByteArray good = lists.encode();
    // One record per line, split by a tab, starting with a versioned header and closed by "end";
    // "current" precedes the classes.
    QCOMPARE(good,
             utf8(QStringLiteral("Zachet class lists 1\ncurrent\t7Б\nclass\t7А\npupil\tИванов "
                                 "Иван\nalias\tИваноа Иван\nclass\t7Б\nend\n")));

    const QString damaged = QStringLiteral("Файл «klassy.dat» со списками классов повреждён "
                                           "(строка %1)");
    QTest::newRow("as written") << good << QString();
    QTest::newRow("edited by hand: a mark, CR LF, blank lines")
        << QByteArray("\xEF\xBB\xBF") + QByteArray(good).replace("\n", "\r\n\r\n") << QString();
    QTest::newRow("cut short") << good.left(good.size() - 4) << damaged.arg(7);
    QTest::newRow("a line not understood")
        << QByteArray(good).replace("alias\t", "alias ") << damaged.arg(5);
    QTest::newRow("a pupil before any class")
        << QByteArray("Zachet class lists 1\npupil\tИванов Иван\nend\n") << damaged.arg(2);
    QTest::newRow("not a list at all") << QByteArray("\x00\x01\x02", 3) << damaged.arg(1);
    // Version 2 is refused as newer, which is a different text from damage.
    QTest::newRow("a newer version")
        << QByteArray("Zachet class lists 2\nend\n")
        << QStringLiteral("Файл «klassy.dat» со списками классов записан более новой версией");
}

void TestClassLists::theFileRoundTripsAndRefusesDamage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);

    const DataFolder folder;
    folder.writeFile(Lists, bytes);
    ClassLists read;
    const QString error = failureOf([&] { read = readClassLists(); });
    // Failures are compared by their start; the good rows are then checked through the lists that
    // were read.
    QVERIFY2(error.startsWith(failure), qPrintable(error));
    if (failure.isEmpty()) {
        QCOMPARE(read.currentClass(), u"7Б"_s);
        QCOMPARE(read.require(u"7а"_s).pupils.front().aliases, QStringList{u"Иваноа Иван"_s});
    } else {
        // Each failure text's last line ends with the file name.
        QVERIFY(error.section(u'\n', -1).endsWith(Lists));
    }
}

// Lists that cannot be read are reported by every change and kept as they are; so is a link
// planted in their place in a shared folder.
void TestClassLists::aDamagedFileIsNeverWrittenOver()
{
    const DataFolder folder;
    // The file has no "end" line, so it reads as damaged.
    const QByteArray damaged("Zachet class lists 1\nclass\t7А\npupil\tИванов Иван\n");
    folder.writeFile(Lists, damaged);
    QVERIFY(
        !failureOf([] { changeClassLists([](ClassLists& l) { l.addClass(u"7Б"_s); }); }).isEmpty());
    QCOMPARE(folder.readFile(Lists), damaged);

    // The file is replaced by a symbolic link to a sound lists file elsewhere in the folder.
    QFile::remove(folder.path(Lists));
    folder.writeFile(QStringLiteral("elsewhere"), ClassLists().encode());
    QVERIFY(QFile::link(folder.path(QStringLiteral("elsewhere")), folder.path(Lists)));
    // The link is refused by name, and nothing is written through it to its target.
    QVERIFY(failureOf([] {
                changeClassLists([](ClassLists& l) { l.addClass(u"7Б"_s); });
            }).contains(QStringLiteral("символическая ссылка")));
    QCOMPARE(folder.readFile(QStringLiteral("elsewhere")), ClassLists().encode());

    // A change that fails leaves the file as it was.
    QFile::remove(folder.path(Lists));
    // Starts from no file: a change made when the file is missing creates it.
    changeClassLists([](ClassLists& l) { l.addClass(u"7А"_s); });
    const QByteArray stored = folder.readFile(Lists);
    // The second addClass collides with the first in case only. The whole change fails, the first
    // addition included, so the file keeps its earlier contents.
    QVERIFY(!failureOf([] {
                 changeClassLists([](ClassLists& l) {
                     l.addClass(u"7Б"_s);
                     l.addClass(u"7б"_s);
                 });
             }).isEmpty());
    QCOMPARE(folder.readFile(Lists), stored);
}

QTEST_GUILESS_MAIN(TestClassLists)
#include "tst_class_lists.moc"
