/*
 * Tests prepareDataFolder, which is given a DataFolderSituation and returns the canonical path of
 * the folder it chose, copying the template's files into a new folder. init gives each test a
 * fresh temporary root holding a start folder, a home folder and a template of three files.
 * situation() points every place of the DataFolderSituation into that root, with the user folder
 * under home/.local/share/Zachet. The cases cover the order of choice, filling only what is
 * missing, and the errors for a missing template and for a file where a folder should be.
 */
#include "common/data_folder.h"
#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Every folder of a case lives in one temporary directory: the template, the place the
// program was started from, the user's own folder and the folders named by option or
// environment.
class TestDataFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;

    // Absolute path of name inside the temporary root.
    QString path(const QString& name) const { return root->filePath(name); }

    // Creates missing parent folders and replaces any earlier content.
    void write(const QString& file, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // The marker differs from every content written here, so a missing file fails a comparison
        // instead of passing as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    DataFolderSituation situation(const QString& option = {}, const QString& environment = {})
    {
        // Fields in order: option, environment, the start folder as the current directory, the
        // home folder, the user folder, and the template as the place to copy from.
        return {option,
                environment,
                path(QStringLiteral("start")),
                path(QStringLiteral("home")),
                path(QStringLiteral("home/.local/share/Zachet")),
                path(QStringLiteral("template"))};
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its files, so
        // no test sees another's.
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("start"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("home"))));
        write(path(QStringLiteral("template/danye.dat")), "template bank");
        write(path(QStringLiteral("template/par.dat")), "template password");
        write(path(QStringLiteral("template/clock.bmp")), "template picture");
    }

    void choice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("startHoldsBank");
        QTest::addColumn<bool>("templateInstalled");
        // chosen is relative to the root; a leading slash marks a path that the case turns into an
        // absolute one inside the root.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("filled");

        const QString user = QStringLiteral("home/.local/share/Zachet");
        QTest::newRow("first start") << ""
                                     << "" << false << true << user << true;
        QTest::newRow("started in a data folder") << ""
                                                  << "" << true << true << "start" << false;
        // The environment names a folder relative to the start folder: "class" gives start/class,
        // which is new and so gets filled.
        QTest::newRow("environment over the current folder")
            << ""
            << "class" << true << true << "start/class" << true;
        QTest::newRow("option over environment") << "/shared"
                                                 << "class" << false << true << "/shared" << true;
        // "../shared" from root/start resolves to root/shared.
        QTest::newRow("option relative to the start") << "../shared"
                                                      << "" << true << true << "shared" << true;
        // An option leading back to a folder that holds a bank uses that folder without filling
        // it.
        QTest::newRow("option naming a data folder") << "../start"
                                                     << "" << true << true << "start" << false;
    }

    void choice()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(bool, startHoldsBank);
        QFETCH(bool, templateInstalled);
        QFETCH(QString, chosen);
        QFETCH(bool, filled);

        // "/shared" becomes root/shared, which keeps absolute options inside the temporary root.
        if (option.startsWith(u'/'))
            option = path(option.mid(1));
        if (startHoldsBank)
            write(path(QStringLiteral("start/danye.dat")), "teacher's bank");
        if (!templateInstalled)
            QVERIFY(QDir(path(QStringLiteral("template"))).removeRecursively());
        const QString expected = path(chosen.startsWith(u'/') ? chosen.mid(1) : chosen);

        const QString prepared = prepareDataFolder(situation(option, environment));
        // Compared with the canonical path, the form in which the result is expected.
        QCOMPARE(prepared, QDir(expected).canonicalPath());
        QVERIFY(QFileInfo(expected).isDir());
        const QDir folder(expected);
        // Only the template has par.dat, so its presence shows the template was copied; the bank
        // the test puts in the start folder comes without it.
        QCOMPARE(folder.exists(QStringLiteral("par.dat")), filled);
        if (filled)
            QCOMPARE(read(folder.filePath(QStringLiteral("danye.dat"))), "template bank");
        if (startHoldsBank)
            QCOMPARE(read(path(QStringLiteral("start/danye.dat"))), "teacher's bank");
        // A bank never appears in the home folder in any of these cases.
        QVERIFY(!QDir(path(QStringLiteral("home"))).exists(QStringLiteral("danye.dat")));
    }

    // A new folder without the template to fill it is refused with one box that names the
    // places looked in; nothing is copied.
    void aNewFolderWithoutTheTemplateIsRefusedByName()
    {
        QVERIFY(QDir(path(QStringLiteral("template"))).removeRecursively());
        auto s = situation();
        // Two places, so the message must list both, each followed by the line break pair.
        s.templatePlaces = {path(QStringLiteral("template")), path(QStringLiteral("usr/share"))};
        try {
            prepareDataFolder(s);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Не найден шаблон новой папки данных; "
                                                        "искали здесь:\n\r%1\n\r%2\n\r")
                                             .arg(s.templatePlaces[0], s.templatePlaces[1])),
                     qPrintable(e.text()));
            // The user folder that would have been made is named too.
            QVERIFY2(e.text().contains(s.userFolder), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(s.userFolder + QStringLiteral("/danye.dat")));
    }

    // Started in a folder that holds record files but lost its bank: that folder is used as
    // it is, and no bank is brought in from elsewhere.
    void aFolderThatLostItsBankIsStillTheDataFolder()
    {
        write(path(QStringLiteral("start/temy.dat")), "topics");
        write(path(QStringLiteral("start/ocenka2.dat")), "journal");
        const QString prepared = prepareDataFolder(situation());
        QCOMPARE(prepared, QDir(path(QStringLiteral("start"))).canonicalPath());
        QVERIFY(!QFile::exists(path(QStringLiteral("start/danye.dat"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("start/par.dat"))));
        // The user folder is not even created.
        QVERIFY(!QDir(path(QStringLiteral("home/.local/share/Zachet"))).exists());
    }

    // A desktop menu starts programs in the home folder: a stray bank there does not make
    // the home folder the data folder.
    void theHomeFolderIsNeverTakenUnasked()
    {
        write(path(QStringLiteral("home/danye.dat")), "stray");
        auto s = situation();
        // Started from the home folder, as a desktop menu does.
        s.currentDirectory = s.homeFolder;
        const QString prepared = prepareDataFolder(s);
        QCOMPARE(prepared, QDir(s.userFolder).canonicalPath());
        QCOMPARE(read(path(QStringLiteral("home/danye.dat"))), "stray");
        // When the option names it, the home folder is accepted.
        QCOMPARE(prepareDataFolder(situation(s.homeFolder)), QDir(s.homeFolder).canonicalPath());
    }

    // A folder begun by hand, or a first start cut short, gets only what it lacks.
    void fillingKeepsTheFilesAlreadyThere()
    {
        const auto s = situation();
        write(s.userFolder + QStringLiteral("/par.dat"), "teacher's password");
        prepareDataFolder(s);
        QCOMPARE(read(s.userFolder + QStringLiteral("/par.dat")), "teacher's password");
        QCOMPARE(read(s.userFolder + QStringLiteral("/clock.bmp")), "template picture");
        QCOMPARE(read(s.userFolder + QStringLiteral("/danye.dat")), "template bank");
        // Three files: the teacher's par.dat is kept, and clock.bmp and danye.dat are copied.
        QCOMPARE(QDir(s.userFolder).entryList(QDir::Files).size(), 3);
    }

    // Once it holds a bank, a folder is used as it is: a file the teacher removed is not
    // brought back, a changed one is not replaced.
    void aDataFolderIsUsedAsItIs()
    {
        const auto s = situation();
        prepareDataFolder(s);
        QVERIFY(QFile::remove(s.userFolder + QStringLiteral("/clock.bmp")));
        write(s.userFolder + QStringLiteral("/danye.dat"), "teacher's bank");
        // The second run finds the bank and leaves the folder as it is.
        prepareDataFolder(s);
        QVERIFY(!QFile::exists(s.userFolder + QStringLiteral("/clock.bmp")));
        QCOMPARE(read(s.userFolder + QStringLiteral("/danye.dat")), "teacher's bank");
    }

    // The installed template is the system's, read-only for the user.
    void theCopiesAreTheUsersToChange()
    {
        const QString bank = path(QStringLiteral("template/danye.dat"));
        // The template bank is made read-only for everyone.
        QVERIFY(
            QFile::setPermissions(bank, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString folder = prepareDataFolder(situation());
        QFile copy(folder + QStringLiteral("/danye.dat"));
        // The copy must still open for writing, so the template's permissions do not carry over.
        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Append));
    }

    void aFileInPlaceOfTheFolderIsReported()
    {
        write(path(QStringLiteral("start/notes.txt")), "text");
        try {
            // notes.txt, taken relative to the start folder, is a file; the error says it is not a
            // folder, and the file is left unchanged.
            prepareDataFolder(situation(QStringLiteral("notes.txt")));
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("не папка")), qPrintable(e.text()));
        }
        QCOMPARE(read(path(QStringLiteral("start/notes.txt"))), "text");
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
