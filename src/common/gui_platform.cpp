#include "common/gui_platform.h"

#include "common/platform.h"
#include "common/qt_message_boxes.h"
#include "common/tone.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installSystemPlatform()
{
    static QtMessageBoxes boxes;
    static OnDemandTonePlayer tone;
    static SystemDateSource dates;
    static SystemFileOps files;
    setMessageBoxes(&boxes);
    static SystemProgramLauncher programs;
    platform() = Platform{&tone, &dates, &files, &programs};
}

void installRussianTranslations(QApplication& app)
{
    // Window captions and the desktop name the program by this name; without it the
    // platform falls back to the Latin name the user's data folder carries.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Зачёт"));
    // Every text the windows show is in qtbase; "qt_ru" would only load it a second time,
    // with the sound module's texts, which the program never shows.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
