#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

// Run as root, as in CI, no permission stops the test; then the actions run with the file
// rights of an ordinary user, so that a folder or a file without rights is what a teacher
// would meet.
class OrdinaryUser
{
public:
    static constexpr unsigned Nobody = 65534;

    // Root that may take the ordinary user's rights and give them back (a container may
    // forbid it; then the rows that need rights to bite are skipped).
    static bool needed()
    {
#ifdef Q_OS_LINUX
        static const bool switchable = ::geteuid() == 0 && switchAndBack();
        return switchable;
#else
        return false;
#endif
    }

    // Hands the folder and everything in it to the ordinary user.
    static void giveFolder(const QString& folder)
    {
#ifdef Q_OS_LINUX
        if (!needed())
            return;
        QVERIFY(::lchown(QFile::encodeName(folder).constData(), Nobody, Nobody) == 0);
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), Nobody, Nobody) == 0);
#else
        Q_UNUSED(folder);
#endif
    }

    // The real user changes too, since the program asks access() whether it may write; the
    // saved user stays root, so that the rights come back afterwards.
    OrdinaryUser()
    {
        if (needed())
            changed_ = become(Nobody);
    }
    ~OrdinaryUser()
    {
        if (changed_ && !become(0))
            qFatal("the test could not take its rights back");
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static bool become(unsigned user)
    {
#ifdef Q_OS_LINUX
        // The group goes first while the process may still choose it, and comes back last.
        if (user == 0)
            return ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0;
        if (::setresgid(user, user, 0) != 0)
            return false;
        if (::setresuid(user, user, 0) != 0) {
            if (::setresgid(0, 0, 0) != 0)
                qFatal("the test could not take its group back");
            return false;
        }
        return true;
#else
        Q_UNUSED(user);
        return false;
#endif
    }
    static bool switchAndBack()
    {
        if (!become(Nobody))
            return false;
        if (!become(0))
            qFatal("the test could not take its rights back");
        return true;
    }

    bool changed_ = false;
};
