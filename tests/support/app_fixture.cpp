/*
 * Makes a temporary directory the current directory and replaces the message boxes, platform
 * services, file and print dialogs and modal dialogs with the fixture's fakes. The destructor
 * removes them and restores the previous directory. Only one fixture may be up at a time; the free
 * functions reach its program through the file-level pointer. The file helpers all resolve names
 * inside the temporary directory, which is the data folder the program sees.
 */
#include "support/app_fixture.h"

#include "common/messages.h"
#include "content/bank_files.h"
#include "password/password_store.h"
#include "settings/settings_records.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace
{
// The fixture whose fakes are installed; a fixture that outlives its successor must not
// take the successor's fakes away.
AppFixture* current = nullptr;

} // namespace

QWidget* programWindow(const QString& instanceName)
{
    // Asserts that a fixture is up, then asks its program for the window.
    Q_ASSERT_X(current, "programWindow", "a fixture is up");
    return current->program.window(instanceName);
}

QWidget* createdProgramWindow(const QString& instanceName)
{
    Q_ASSERT_X(current, "createdProgramWindow", "a fixture is up");
    return current->program.createdWindow(instanceName);
}

// The previous directory is saved before it is changed, so the destructor can go back to it.
AppFixture::AppFixture() : previousDir_(QDir::currentPath())
{
    Q_ASSERT_X(!current, "AppFixture", "one fixture at a time");
    current = this;
    // Relative names the program opens now land in the temporary directory.
    QDir::setCurrent(dir.path());
    setMessageBoxes(&boxes);
    platform() = Platform{&tone, &dates, &files, &programs};
    setFileDialogs(&fileDialogs);
    setPrintDialogs(&printing);
    modals.install();
}

AppFixture::~AppFixture()
{
    // The pointer is cleared and the windows destroyed before the fakes are taken away, since the
    // windows are built over them.
    current = nullptr;
    program.destroyWindows();
    modals.uninstall();
    setMessageBoxes(nullptr);
    setFileDialogs(nullptr);
    setPrintDialogs(nullptr);
    platform() = Platform{};
    QDir::setCurrent(previousDir_);
}

void AppFixture::installFreshData()
{
    // Each record file is made with no content.
    for (const auto* name :
         {"danye.dat", "fat.dat", "temy.dat", "fn.dat", "ocenka2.dat", "statistika2.dat"})
        writeFile(QString::fromLatin1(name), {});
    // The time-limit record holds the encoding of a default vremya.
    writeFile(QStringLiteral("timdat.dat"), vremya{}.encode());
    setPassword(QString());
    // A 4×4 white picture serves as both required bitmaps.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(path(QStringLiteral("clock.bmp")), "BMP");
    picture.save(path(QStringLiteral("sholl.bmp")), "BMP");
}

void AppFixture::start()
{
    program.start();
}

QString AppFixture::path(const QString& name) const
{
    return dir.filePath(name);
}

void AppFixture::copyFilesFrom(const QString& folder)
{
    const QDir source(folder);
    const QStringList names = source.entryList(QDir::Files);
    // A QVERIFY failure here returns only from this helper; the calling test goes on unless it
    // checks for the failure.
    QVERIFY2(!names.isEmpty(), qPrintable(folder));
    for (const QString& name : names)
        QVERIFY2(QFile::copy(source.filePath(name), path(name)), qPrintable(name));
}

void AppFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write fails the test as well as a failed open.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray AppFixture::readFile(const QString& name) const
{
    QFile file(path(name));
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool AppFixture::exists(const QString& name) const
{
    return QFile::exists(path(name));
}

void AppFixture::removeFile(const QString& name)
{
    QFile::remove(path(name));
}

void AppFixture::writeBank(const std::vector<vopros>& questions, const QString& name)
{
    // With no name, the questions go to danye.dat, the file installFreshData leaves empty.
    writeQuestions(name.isEmpty() ? QStringLiteral("danye.dat") : name, questions);
}

void AppFixture::setPassword(const QString& password)
{
    storePassword(password);
}

bool AppFixture::modalsAsScripted() const
{
    // Both lists are logged before the result, so a failing test shows which dialogs went wrong.
    if (!modals.unexpected.isEmpty())
        qWarning() << "unexpected dialogs:" << modals.unexpected;
    if (!modals.allAnswered())
        qWarning() << "dialogs that never appeared:" << modals.pending();
    return modals.unexpected.isEmpty() && modals.allAnswered();
}
