#include "common/gui_platform.h"

#include "common/platform.h"
#include "common/qt_message_boxes.h"
#include "common/tone.h"

#include <QApplication>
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
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const auto* name : {"qtbase_ru", "qt_ru"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLatin1StringView(name), dir))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}
