#pragma once

#include "app/program.h"
#include "common/platform.h"
#include "content/question_record.h"
#include "support/error_of.h"
#include "support/fakes.h"
#include "support/modal_script.h"
#include "support/program_windows.h"
#include "support/sample_questions.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class QWidget;

// A window of the current fixture's program by its designed instance name, made if the
// start-up has not made it yet (as the program makes it when first asked for); null for an
// unknown name. For helpers that are not handed the fixture.
QWidget* programWindow(const QString& instanceName);
// The window only if it has been made.
QWidget* createdProgramWindow(const QString& instanceName);

// A data folder in a temporary directory made the current directory, with the platform
// parts replaced by fakes. Windows are created only by start().
class AppFixture
{
public:
    AppFixture();
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // The files of a fresh installation: empty record files, a time-limit record with no
    // limit, no password, and the clock and school pictures.
    void installFreshData();
    // Copies every file of a folder, such as the installed template, into the data folder.
    void copyFilesFrom(const QString& folder);
    // The start-up of the program: creates the windows it shows or reads files for.
    void start();

    QString path(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes);
    QByteArray readFile(const QString& name) const;
    bool exists(const QString& name) const;
    void removeFile(const QString& name);

    void writeBank(const std::vector<vopros>& questions, const QString& name = {});
    void setPassword(const QString& password);

    // Fails the calling test when a dialog appeared that the test did not expect, or an
    // expected one never appeared.
    bool modalsAsScripted() const;

    QTemporaryDir dir;
    FakeMessageBoxes boxes;
    FakeTone tone;
    FakeDates dates;
    SystemFileOps files;
    FakeProgramLauncher programs;
    FakeFileDialogs fileDialogs;
    FakePrintDialogs printing;
    ModalScript modals;
    // Made empty with the fixture; its windows are destroyed before the fakes go.
    Program program;

private:
    QString previousDir_;
};
