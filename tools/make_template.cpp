// Writes the data folder a fresh installation starts with, through the program's own
// routines: the demo topic is saved and named as a teacher would, the empty password is
// stored as the password dialog stores it. Run it again after changing the demo text.
//
//     zachet_make_template <demo text> <output folder>

#include "common/errors.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "content/authoring.h"
#include "content/topics.h"
#include "password/password_store.h"
#include "pictures.h"
#include "settings/settings_records.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace
{

const QString DemoTopic = QStringLiteral("Физика. 7 класс");

void writeEmpty(const QString& name)
{
    replaceFileContents(name, QByteArray());
}

void savePicture(const QImage& image, const QString& name)
{
    if (!image.save(name, "BMP"))
        throw AppError(QStringLiteral("cannot write %1").arg(name));
}

void makeTemplate(const QString& demoText)
{
    for (const QString& name : {Files::Bank, Files::ActiveTopic, Files::Topics, Files::Journal,
                                Files::Statistics, Files::AnswersLog, Files::Settings})
        writeEmpty(name);

    // The program-wide values the naming leaves behind are of no use to the template.
    ActiveTopic program;
    const ParsedText saved = saveTestText(program, textLines(demoText), AuthoringMode::NewTest);
    if (saved.fault)
        throw AppError(textFaultMessage(*saved.fault));
    if (!saved.saved())
        throw AppError(QStringLiteral("the demo text is empty"));
    fileNewTopic(program, DemoTopic);

    nastroika settings;
    settings.questionCount = QStringLiteral("10");
    settings.range5 = QStringLiteral("9-10");
    settings.range4 = QStringLiteral("7-8");
    settings.range3 = QStringLiteral("5-6");
    settings.range2 = QStringLiteral("0-4");
    writeSettingsRecord(settings);
    writeTimeLimitRecord(vremya{});
    storePassword(QString());

    savePicture(drawClock(), Files::ClockPicture);
    savePicture(drawSchool(), Files::SchoolPicture);
    savePicture(drawBlockOnTable(), QStringLiteral("brusok.bmp"));
    savePicture(drawMeasuringCylinder(), QStringLiteral("menzurka.bmp"));
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zachet_make_template <demo text> <output folder>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString text = QString::fromUtf8(source.readAll());
    const QString out = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(out) || !QDir::setCurrent(out)) {
        std::fprintf(stderr, "cannot use %s\n", argv[2]);
        return 1;
    }
    try {
        makeTemplate(text);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
