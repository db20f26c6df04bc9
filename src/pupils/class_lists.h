#pragma once

#include "common/file_names.h"
#include "common/pupil_name.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The teacher's classes and their pupils, kept in "klassy.dat", a file of our own beside the
// record files: UTF-8 text, one line a fact ("class 7А", "pupil Иванов Иван", "alias …"),
// a versioned first line and an "end" line, so that a file cut short or damaged is told
// from an empty one and is never taken for fewer pupils.

// The journal keeps 50 characters of a pupil's name; a longer name in a list would match
// no run.
inline constexpr int PupilNameCapacity = 50;
inline constexpr int ClassNameCapacity = 50;

// Class names are told apart as pupils are: "7а" and "7А " are one class.
inline QString classKey(const QString& name)
{
    return pupilKey(name);
}

struct Pupil {
    QString name; // "Фамилия Имя", as typed
    // Journal names the teacher assigned to this pupil: a name typed otherwise on the day.
    QStringList aliases;

    // True when a journal name of this key is this pupil: the name itself or an alias.
    bool answersTo(const QString& key) const;
    bool operator==(const Pupil&) const = default;
};

struct SchoolClass {
    QString name;
    std::vector<Pupil> pupils;

    // The pupil a journal name of this key is, or null.
    const Pupil* pupilOf(const QString& key) const;
    // The pupils' names in the order of a class register: by surname, as Russian sorts.
    QStringList sortedNames() const;
    bool operator==(const SchoolClass&) const = default;
};

// The lists as one value: the windows and the commands change a copy and store it whole.
// Each change checks its names and fails with the reason for the teacher.
class ClassLists
{
public:
    const std::vector<SchoolClass>& classes() const { return classes_; }
    // The classes' names as a school orders them: "5А" before "10Б".
    QStringList sortedClassNames() const;
    const SchoolClass* find(const QString& className) const;
    // The class of this name; fails when there is none.
    const SchoolClass& require(const QString& className) const;

    // The class now testing, or an empty text.
    const QString& currentClass() const { return current_; }
    void setCurrentClass(const QString& className);

    void addClass(const QString& name);
    void renameClass(const QString& name, const QString& newName);
    void removeClass(const QString& name);

    void addPupil(const QString& className, const QString& name);
    void renamePupil(const QString& className, const QString& name, const QString& newName);
    void removePupil(const QString& className, const QString& name);
    // Keeps a journal name as another name of the pupil; the journal itself is not touched.
    void assignAlias(const QString& className, const QString& pupil, const QString& journalName);

    // The keys of every name and alias of the other classes: a name of another class's list
    // is not a stranger to this one's mark sheet.
    QStringList keysOutside(const QString& className) const;

    QByteArray encode() const;
    // Fails, naming `fileName`, on a file that is not such lists or is damaged.
    static ClassLists decode(const QByteArray& bytes, const QString& fileName);

    bool operator==(const ClassLists&) const = default;

private:
    SchoolClass& classOf(const QString& className);
    Pupil& pupilIn(SchoolClass& schoolClass, const QString& name);

    std::vector<SchoolClass> classes_;
    QString current_;
};

// What is wrong with a name for a class list, or an empty text: empty, longer than the
// capacity, a control character, or characters the journal cannot store. `what` names it in
// the reason ("Имя ученика", "Название класса").
QString listNameProblem(const QString& name, int capacity, const QString& what);

// The lists in the file; a missing file holds none. A damaged file, one too large or one
// that is not a regular file fails, naming the file; nothing is emptied.
ClassLists readClassLists(const QString& fileName = Files::ClassLists);

// One change as one step: under the file's lock the lists are read afresh, changed and
// written whole through a temporary file, so that two computers sharing the folder never
// undo each other's change and a failure leaves the old file. Unchanged lists are not
// written. Gives the lists as stored.
ClassLists changeClassLists(const std::function<void(ClassLists&)>& change,
                            const QString& fileName = Files::ClassLists);
