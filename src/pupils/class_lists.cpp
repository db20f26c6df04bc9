/*
 * Keeps the school's class lists as a line-based UTF-8 text file: classes of pupils, each pupil
 * with a name and aliases, plus an optional current class. Names are compared through pupilKey, so
 * lookups, duplicate checks and the current class all go by key rather than by exact text. Each
 * editing method validates names through listNameProblem and refuses with an AppError before
 * changing anything. readClassLists loads the file and decode parses it strictly line by line.
 * changeClassLists takes a file lock, reads, applies a change to a copy and rewrites the file only
 * when the result differs.
 */
#include "pupils/class_lists.h"

#include "common/errors.h"
#include "common/file_lock.h"
#include "common/record_file.h"
#include "common/short_text.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

namespace
{

// The first line must be this text, a space and a version number; decode treats anything else as
// damage.
const QByteArray Header("Zachet class lists");
constexpr int Version = 1;
// A UTF-8 byte order mark in front of the text is skipped when reading; encode never writes one.
const QByteArray ByteOrderMark("\xEF\xBB\xBF");
// Far beyond the lists of a whole school; a larger file is damage, not lists.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
// A change waits this long for another computer's change to the lists.
constexpr int LockWaitMs = 5000;

QString shownName(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

// Each parse failure ends here with a one-based line number, and the lists are neither returned
// nor written.
[[noreturn]] void damaged(const QString& fileName, int line)
{
    throw AppError(QStringLiteral("Файл «%1» со списками классов повреждён (строка %2): списки "
                                  "не прочитаны и не изменены.\n\r"
                                  "Исправьте файл или верните его из резервной копии.")
                       .arg(shownName(fileName))
                       .arg(line),
                   fileName);
}

[[noreturn]] void refuse(const QString& reason)
{
    throw AppError(reason);
}

bool sameKey(const QString& a, const QString& b)
{
    // Used for class names as well as pupil names, so both are matched by pupilKey.
    return pupilKey(a) == pupilKey(b);
}

} // namespace

bool Pupil::answersTo(const QString& key) const
{
    // A pupil answers to its own name and to each alias by key, so a journal name stored as an
    // alias finds the same pupil.
    if (pupilKey(name) == key)
        return true;
    return std::any_of(aliases.begin(), aliases.end(),
                       [&](const QString& alias) { return pupilKey(alias) == key; });
}

const Pupil* SchoolClass::pupilOf(const QString& key) const
{
    // A pupil's own name comes before another pupil's alias of the same key, which a list
    // edited by hand may hold.
    for (const Pupil& p : pupils)
        if (pupilKey(p.name) == key)
            return &p;
    for (const Pupil& p : pupils)
        if (p.answersTo(key))
            return &p;
    return nullptr;
}

QStringList SchoolClass::sortedNames() const
{
    QStringList names;
    for (const Pupil& p : pupils)
        names.append(p.name);
    // Names are sorted with Russian collation; stable_sort keeps file order for names the collator
    // calls equal.
    QCollator russian(QLocale(QLocale::Russian, QLocale::Russia));
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return russian.compare(a, b) < 0; });
    return names;
}

// Checks run in a fixed order and report only the first problem: empty, control characters, longer
// than capacity, then characters missing from the journal's encoding. Length is measured after
// trimming, so surrounding spaces never count. An empty result means the name is acceptable.
QString listNameProblem(const QString& name, int capacity, const QString& what)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("%1 не указано.").arg(what);
    if (std::any_of(trimmed.begin(), trimmed.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("%1 содержит управляющие знаки (табуляцию, перевод строки).")
            .arg(what);
    if (trimmed.size() > capacity)
        return QStringLiteral("%1 «%2» длиннее %3 знаков: столько хранит журнал.")
            .arg(what, trimmed)
            .arg(capacity);
    if (const QString lost = unstorableCharacters(trimmed); !lost.isEmpty())
        return QStringLiteral("%1 «%2» содержит знаки, которых нет в кодировке журнала: %3")
            .arg(what, trimmed, lost);
    return {};
}

namespace
{

QString checkedName(const QString& name, int capacity, const QString& what)
{
    if (const QString problem = listNameProblem(name, capacity, what); !problem.isEmpty())
        refuse(problem);
    // The stored name is the trimmed one, the same text the checks judged.
    return name.trimmed();
}

QString checkedPupilName(const QString& name)
{
    return checkedName(name, PupilNameCapacity, QStringLiteral("Имя ученика"));
}

QString checkedClassName(const QString& name)
{
    return checkedName(name, ClassNameCapacity, QStringLiteral("Название класса"));
}

// Refuses a name that is already somebody's in the class, other than `except`'s.
void requireFreeName(const SchoolClass& schoolClass, const QString& name, const Pupil* except)
{
    const QString key = pupilKey(name);
    for (const Pupil& p : schoolClass.pupils) {
        // Example: adding a name that another pupil holds as an alias fails with the second
        // message, which names that pupil; a match on that pupil's own name gives the first
        // message.
        if (&p == except || !p.answersTo(key))
            continue;
        if (pupilKey(p.name) == key)
            refuse(QStringLiteral("«%1» уже есть в классе «%2».").arg(p.name, schoolClass.name));
        refuse(QStringLiteral("«%1» в классе «%2» — уже другое имя ученика «%3».")
                   .arg(name, schoolClass.name, p.name));
    }
}

} // namespace

QStringList ClassLists::sortedClassNames() const
{
    QStringList names;
    for (const SchoolClass& c : classes_)
        names.append(c.name);
    QCollator russian(QLocale(QLocale::Russian, QLocale::Russia));
    // Numeric mode compares digit runs as numbers, so 9А sorts before 10А.
    russian.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return russian.compare(a, b) < 0; });
    return names;
}

const SchoolClass* ClassLists::find(const QString& className) const
{
    const auto found = std::find_if(classes_.begin(), classes_.end(), [&](const SchoolClass& c) {
        return sameKey(c.name, className);
    });
    return found == classes_.end() ? nullptr : &*found;
}

const SchoolClass& ClassLists::require(const QString& className) const
{
    if (const SchoolClass* found = find(className))
        return *found;
    // refuse never returns, so no value is needed after it.
    refuse(QStringLiteral("Класса «%1» нет в списках классов.").arg(className.trimmed()));
}

SchoolClass& ClassLists::classOf(const QString& className)
{
    // require's pointer leads into classes_, which this non-const member is allowed to change.
    return const_cast<SchoolClass&>(require(className));
}

Pupil& ClassLists::pupilIn(SchoolClass& schoolClass, const QString& name)
{
    // Only the pupils' own names are searched, not their aliases, so edits must address a pupil by
    // its name.
    const auto found = std::find_if(schoolClass.pupils.begin(), schoolClass.pupils.end(),
                                    [&](const Pupil& p) { return sameKey(p.name, name); });
    if (found == schoolClass.pupils.end())
        refuse(QStringLiteral("Ученика «%1» нет в классе «%2».")
                   .arg(name.trimmed(), schoolClass.name));
    return *found;
}

void ClassLists::setCurrentClass(const QString& className)
{
    // An empty or blank argument clears the current class; otherwise the found class's stored
    // spelling is kept, not the caller's.
    current_ = className.trimmed().isEmpty() ? QString() : require(className).name;
}

void ClassLists::addClass(const QString& name)
{
    const QString checked = checkedClassName(name);
    // find compares by key, so a name whose key matches an existing class counts as taken.
    if (const SchoolClass* existing = find(checked))
        refuse(QStringLiteral("Класс «%1» уже есть.").arg(existing->name));
    classes_.push_back(SchoolClass{checked, {}});
}

void ClassLists::renameClass(const QString& name, const QString& newName)
{
    SchoolClass& renamed = classOf(name);
    const QString checked = checkedClassName(newName);
    // The renamed class itself is excluded, so a rename that keeps the same key is allowed.
    if (const SchoolClass* other = find(checked); other && other != &renamed)
        refuse(QStringLiteral("Класс «%1» уже есть.").arg(other->name));
    // Compared before renamed.name changes, so the current class follows the rename.
    if (sameKey(current_, renamed.name))
        current_ = checked;
    renamed.name = checked;
}

void ClassLists::removeClass(const QString& name)
{
    const SchoolClass& removed = require(name);
    if (sameKey(current_, removed.name))
        current_.clear();
    // The index comes from the element's address within classes_.data(); current_ is cleared
    // first, while removed still refers to a live element.
    classes_.erase(classes_.begin() + (&removed - classes_.data()));
}

void ClassLists::addPupil(const QString& className, const QString& name)
{
    SchoolClass& schoolClass = classOf(className);
    const QString checked = checkedPupilName(name);
    requireFreeName(schoolClass, checked, nullptr);
    schoolClass.pupils.push_back(Pupil{checked, {}});
}

void ClassLists::renamePupil(const QString& className, const QString& name, const QString& newName)
{
    SchoolClass& schoolClass = classOf(className);
    Pupil& pupil = pupilIn(schoolClass, name);
    const QString checked = checkedPupilName(newName);
    requireFreeName(schoolClass, checked, &pupil);
    // The new name may be one of the pupil's own aliases: it is the name now.
    pupil.aliases.removeIf([&](const QString& alias) { return sameKey(alias, checked); });
    pupil.name = checked;
}

void ClassLists::removePupil(const QString& className, const QString& name)
{
    SchoolClass& schoolClass = classOf(className);
    const Pupil& pupil = pupilIn(schoolClass, name);
    // Same index recovery as in removeClass; aliases go with the pupil.
    schoolClass.pupils.erase(schoolClass.pupils.begin() + (&pupil - schoolClass.pupils.data()));
}

void ClassLists::assignAlias(const QString& className, const QString& pupilName,
                             const QString& journalName)
{
    SchoolClass& schoolClass = classOf(className);
    Pupil& pupil = pupilIn(schoolClass, pupilName);
    const QString alias = checkedName(journalName, PupilNameCapacity, QStringLiteral("Имя"));
    // An alias the pupil already answers to, as name or alias, is accepted silently without adding
    // a duplicate.
    if (pupil.answersTo(pupilKey(alias)))
        return;
    // Other pupils' names and aliases are checked against the alias; the pupil itself is skipped.
    requireFreeName(schoolClass, alias, &pupil);
    pupil.aliases.append(alias);
}

// Collects the keys of every name and alias in every class whose key differs from className's; a
// class name found nowhere yields the keys of all classes.
QStringList ClassLists::keysOutside(const QString& className) const
{
    QStringList keys;
    for (const SchoolClass& c : classes_) {
        if (sameKey(c.name, className))
            continue;
        for (const Pupil& p : c.pupils) {
            keys.append(pupilKey(p.name));
            for (const QString& alias : p.aliases)
                keys.append(pupilKey(alias));
        }
    }
    return keys;
}

// Writes the format decode reads: the header with its version, an optional current line, then
// class, pupil and alias lines with a tab after the keyword, and a closing end line.
QByteArray ClassLists::encode() const
{
    QString text = QString::fromLatin1(Header) + u' ' + QString::number(Version) + u'\n';
    if (!current_.isEmpty())
        text += QStringLiteral("current\t") + current_ + u'\n';
    for (const SchoolClass& c : classes_) {
        text += QStringLiteral("class\t") + c.name + u'\n';
        for (const Pupil& p : c.pupils) {
            text += QStringLiteral("pupil\t") + p.name + u'\n';
            for (const QString& alias : p.aliases)
                text += QStringLiteral("alias\t") + alias + u'\n';
        }
    }
    text += QStringLiteral("end\n");
    return text.toUtf8();
}

ClassLists ClassLists::decode(const QByteArray& bytes, const QString& fileName)
{
    QByteArrayView data(bytes);
    if (data.startsWith(ByteOrderMark))
        data = data.sliced(ByteOrderMark.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (utf8.hasError())
        damaged(fileName, 1);
    // Lines ending in CR LF are accepted as well as lines ending in LF.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    const QString header = lines.value(0);
    const QString prefix = QString::fromLatin1(Header) + u' ';
    bool numbered = false;
    // Example: a header of "Zachet class lists 1" gives version 1, while a missing number,
    // trailing text after it, or 0 is treated as damage.
    const int version = header.startsWith(prefix) ? header.mid(prefix.size()).toInt(&numbered) : 0;
    if (!numbered || version < 1)
        damaged(fileName, 1);
    // A higher version gets its own message instead of being reported as damage.
    if (version > Version)
        throw AppError(QStringLiteral("Файл «%1» со списками классов записан более новой версией "
                                      "программы: списки не прочитаны и не изменены.")
                           .arg(shownName(fileName)),
                       fileName);

    ClassLists lists;
    QString current;
    bool ended = false;
    // Parsing starts after the header; the index plus one is the one-based line number used in
    // messages.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = int(i + 1);
        // Blank lines, which an edit by hand may leave, say nothing.
        if (line.trimmed().isEmpty())
            continue;
        // After end, any line that is not blank is damage.
        if (ended)
            damaged(fileName, number);
        if (line == u"end") {
            ended = true;
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        const QString key = line.left(tab);
        // The keyword is the exact text before the first tab; the value is trimmed and must not be
        // empty.
        const QString value = tab < 0 ? QString() : line.mid(tab + 1).trimmed();
        if (tab < 0 || value.isEmpty())
            damaged(fileName, number);
        // current is taken only once and only before the first class line; a second or a late
        // current line falls through to damage.
        if (key == u"current" && lists.classes_.empty() && current.isEmpty()) {
            current = value;
        } else if (key == u"class") {
            // Names read from the file are taken as they stand, without listNameProblem or
            // duplicate checks.
            lists.classes_.push_back(SchoolClass{value, {}});
        } else if (key == u"pupil" && !lists.classes_.empty()) {
            lists.classes_.back().pupils.push_back(Pupil{value, {}});
        } else if (key == u"alias" && !lists.classes_.empty() &&
                   !lists.classes_.back().pupils.empty()) {
            lists.classes_.back().pupils.back().aliases.append(value);
        } else {
            damaged(fileName, number);
        }
    }
    // The last line is "end": a file without it was cut short.
    if (!ended)
        damaged(fileName, int(lines.size()));
    // A current class the lists no longer hold is no current class.
    if (const SchoolClass* found = lists.find(current))
        lists.current_ = found->name;
    return lists;
}

ClassLists readClassLists(const QString& fileName)
{
    requireRegularFile(fileName);
    QFile file(fileName);
    // A missing file means there are no lists yet, so the result is empty lists rather than an
    // error.
    if (!file.exists())
        return {};
    // errno is cleared first so a stale value is not reported; if open leaves it at zero, the
    // error is reported as EACCES.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : EACCES, fileName);
    // The size is checked before readAll, so a file over 4 MB (4194304 bytes) is never loaded.
    if (file.size() > MaxFileBytes)
        throw AppError(QStringLiteral("Файл «%1» со списками классов слишком велик (больше 4 МБ): "
                                      "вероятно, он повреждён. Списки не прочитаны.")
                           .arg(shownName(fileName)),
                       fileName);
    const QByteArray bytes = file.readAll();
    // A read whose length differs from the file's size is refused.
    if (bytes.size() != file.size())
        throw AppError(IoText::ReadBeyondEnd, fileName);
    return ClassLists::decode(bytes, fileName);
}

ClassLists changeClassLists(const std::function<void(ClassLists&)>& change, const QString& fileName)
{
    // The lock is held across the read, the change and the write, so two changes through this
    // function cannot interleave.
    const FileLock lock(fileName, LockWaitMs);
    const ClassLists before = readClassLists(fileName);
    ClassLists lists = before;
    // The change works on a copy; if it throws, nothing is written.
    change(lists);
    // An unchanged result skips the write, so a change that does nothing leaves the file
    // untouched.
    if (!(lists == before))
        replaceFileContents(fileName, lists.encode());
    return lists;
}
