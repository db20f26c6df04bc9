#include "support/app_fixture.h"

#include "app/app_windows.h"
#include "app/main_window.h"
#include "common/messages.h"
#include "content/bank_files.h"
#include "content/name_dialog.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "info/about_window.h"
#include "info/author_dialogs.h"
#include "info/help_window.h"
#include "papertest/editor_window.h"
#include "papertest/generator_dialog.h"
#include "papertest/generator_gate.h"
#include "papertest/generator_notice.h"
#include "password/password_change_dialog.h"
#include "password/password_change_notices.h"
#include "password/password_gates.h"
#include "password/password_store.h"
#include "password/wrong_password_notice.h"
#include "results/analysis_window.h"
#include "results/diagram_window.h"
#include "results/journal_window.h"
#include "results/results_gates.h"
#include "results/statistics_window.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_notice.h"
#include "settings/settings_records.h"
#include "testing/count_notice.h"
#include "testing/pupil_name_dialog.h"
#include "testing/test_window.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <map>

namespace
{
// The fixture whose fakes are installed; a fixture that outlives its successor must not
// take the successor's fakes away.
AppFixture* current = nullptr;

QWidget* windowNamed(const QString& instanceName, bool make)
{
    static const std::map<QString, QWidget* (*)(bool)> windows{
        {QStringLiteral("Form1"),
         [](bool make) -> QWidget* { return make ? Form1.get() : Form1.created(); }},
        {QStringLiteral("PasswordDlg"),
         [](bool make) -> QWidget* { return make ? PasswordDlg.get() : PasswordDlg.created(); }},
        {QStringLiteral("PasswordDlg1"),
         [](bool make) -> QWidget* { return make ? PasswordDlg1.get() : PasswordDlg1.created(); }},
        {QStringLiteral("PasswordDlg2"),
         [](bool make) -> QWidget* { return make ? PasswordDlg2.get() : PasswordDlg2.created(); }},
        {QStringLiteral("Form2"),
         [](bool make) -> QWidget* { return make ? Form2.get() : Form2.created(); }},
        {QStringLiteral("OKRightDlg"),
         [](bool make) -> QWidget* { return make ? OKRightDlg.get() : OKRightDlg.created(); }},
        {QStringLiteral("Form3"),
         [](bool make) -> QWidget* { return make ? Form3.get() : Form3.created(); }},
        {QStringLiteral("OKRightDlg1"),
         [](bool make) -> QWidget* { return make ? OKRightDlg1.get() : OKRightDlg1.created(); }},
        {QStringLiteral("OKRightDlg3_1"),
         [](bool make) -> QWidget* {
             return make ? OKRightDlg3_1.get() : OKRightDlg3_1.created();
         }},
        {QStringLiteral("danavtora"),
         [](bool make) -> QWidget* { return make ? danavtora.get() : danavtora.created(); }},
        {QStringLiteral("PasswordDlg12"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlg12.get() : PasswordDlg12.created();
         }},
        {QStringLiteral("sootKvKvtes"),
         [](bool make) -> QWidget* { return make ? sootKvKvtes.get() : sootKvKvtes.created(); }},
        {QStringLiteral("Form5"),
         [](bool make) -> QWidget* { return make ? Form5.get() : Form5.created(); }},
        {QStringLiteral("PasswordDlg123"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlg123.get() : PasswordDlg123.created();
         }},
        {QStringLiteral("OkRightDlg2"),
         [](bool make) -> QWidget* { return make ? OkRightDlg2.get() : OkRightDlg2.created(); }},
        {QStringLiteral("OKRightDlg12"),
         [](bool make) -> QWidget* { return make ? OKRightDlg12.get() : OKRightDlg12.created(); }},
        {QStringLiteral("PasswordDlg1234"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlg1234.get() : PasswordDlg1234.created();
         }},
        {QStringLiteral("Form6"),
         [](bool make) -> QWidget* { return make ? Form6.get() : Form6.created(); }},
        {QStringLiteral("FormRedaktor"),
         [](bool make) -> QWidget* { return make ? FormRedaktor.get() : FormRedaktor.created(); }},
        {QStringLiteral("PasswordDlgTtxtRedak"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlgTtxtRedak.get() : PasswordDlgTtxtRedak.created();
         }},
        {QStringLiteral("OKRightDlg123"),
         [](bool make) -> QWidget* {
             return make ? OKRightDlg123.get() : OKRightDlg123.created();
         }},
        {QStringLiteral("Form7"),
         [](bool make) -> QWidget* { return make ? Form7.get() : Form7.created(); }},
        {QStringLiteral("ProverkaTekPar"),
         [](bool make) -> QWidget* {
             return make ? ProverkaTekPar.get() : ProverkaTekPar.created();
         }},
        {QStringLiteral("SovpadeniePar"),
         [](bool make) -> QWidget* {
             return make ? SovpadeniePar.get() : SovpadeniePar.created();
         }},
        {QStringLiteral("OkNameTestDlg"),
         [](bool make) -> QWidget* {
             return make ? OkNameTestDlg.get() : OkNameTestDlg.created();
         }},
        {QStringLiteral("FormTemy8"),
         [](bool make) -> QWidget* { return make ? FormTemy8.get() : FormTemy8.created(); }},
        {QStringLiteral("OkPasswordTemy"),
         [](bool make) -> QWidget* {
             return make ? OkPasswordTemy.get() : OkPasswordTemy.created();
         }},
        {QStringLiteral("FormDiagram"),
         [](bool make) -> QWidget* { return make ? FormDiagram.get() : FormDiagram.created(); }},
        {QStringLiteral("FormAnalysis"),
         [](bool make) -> QWidget* { return make ? FormAnalysis.get() : FormAnalysis.created(); }},
        {QStringLiteral("PasswordDlgAnalysis"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlgAnalysis.get() : PasswordDlgAnalysis.created();
         }},
        {QStringLiteral("PasswordDlgAnalysisClear"),
         [](bool make) -> QWidget* {
             return make ? PasswordDlgAnalysisClear.get() : PasswordDlgAnalysisClear.created();
         }},
    };
    const auto it = windows.find(instanceName);
    return it == windows.end() ? nullptr : it->second(make);
}

} // namespace

QWidget* programWindow(const QString& instanceName)
{
    return windowNamed(instanceName, true);
}

QWidget* createdProgramWindow(const QString& instanceName)
{
    return windowNamed(instanceName, false);
}

AppFixture::AppFixture() : previousDir_(QDir::currentPath())
{
    Q_ASSERT_X(!current, "AppFixture", "one fixture at a time");
    current = this;
    QDir::setCurrent(dir.path());
    setMessageBoxes(&boxes);
    platform() = Platform{&tone, &dates, &files, &programs};
    setFileDialogs(&fileDialogs);
    setPrintDialogs(&printing);
    modals.install();
    resetProgramState();
}

AppFixture::~AppFixture()
{
    current = nullptr;
    destroyWindows();
    modals.uninstall();
    setMessageBoxes(nullptr);
    setFileDialogs(nullptr);
    setPrintDialogs(nullptr);
    platform() = Platform{};
    resetProgramState();
    QDir::setCurrent(previousDir_);
}

void AppFixture::installFreshData()
{
    for (const auto* name :
         {"danye.dat", "fat.dat", "temy.dat", "fn.dat", "ocenka2.dat", "statistika2.dat"})
        writeFile(QString::fromLatin1(name), {});
    writeFile(QStringLiteral("timdat.dat"), vremya{}.encode());
    setPassword(QString());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(path(QStringLiteral("clock.bmp")), "BMP");
    picture.save(path(QStringLiteral("sholl.bmp")), "BMP");
}

void AppFixture::start()
{
    createWindows();
}

QString AppFixture::path(const QString& name) const
{
    return dir.filePath(name);
}

void AppFixture::copyFilesFrom(const QString& folder)
{
    const QDir source(folder);
    const QStringList names = source.entryList(QDir::Files);
    QVERIFY2(!names.isEmpty(), qPrintable(folder));
    for (const QString& name : names)
        QVERIFY2(QFile::copy(source.filePath(name), path(name)), qPrintable(name));
}

void AppFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray AppFixture::readFile(const QString& name) const
{
    QFile file(path(name));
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
    writeQuestions(name.isEmpty() ? QStringLiteral("danye.dat") : name, questions);
}

void AppFixture::setPassword(const QString& password)
{
    storePassword(password);
}

bool AppFixture::modalsAsScripted() const
{
    if (!modals.unexpected.isEmpty())
        qWarning() << "unexpected dialogs:" << modals.unexpected;
    if (!modals.allAnswered())
        qWarning() << "dialogs that never appeared:" << modals.pending();
    return modals.unexpected.isEmpty() && modals.allAnswered();
}
