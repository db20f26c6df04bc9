#pragma once

// A data folder holding one topic of a given size, made the current directory, with the
// windows up, every box silent and every dialog answered with "OK" (the gate with the empty
// password).
#include "app/main_window.h"
#include "app/program.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/panel_button.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "password/password_store.h"
#include "settings/settings_records.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "sample_bank.h"

// The panel's click, whether or not the panel is enabled at that moment.
inline void pressPanel(Program& program, int number)
{
    Q_EMIT program.Form1()
        ->findChild<PanelButton*>(QStringLiteral("Panel%1").arg(number))
        ->clicked();
}

class SilentBoxes : public MessageBoxes
{
public:
    void error(const QString&) override {}
    void information(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void questionYesOnly(const QString&) override {}
};

struct BenchApp {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    SilentBoxes boxes;
    Program program;

    explicit BenchApp(int bankSize)
    {
        QDir::setCurrent(dir.path());
        setMessageBoxes(&boxes);
        writeSampleBank(QStringLiteral("danye.dat"), bankSize, true);
        QFile::copy(QStringLiteral("danye.dat"), QStringLiteral("dannye1.dat"));
        writeActiveTopicName(QStringLiteral("Bench"));
        writeBankLineCount(7 * bankSize);
        QFile topics(QStringLiteral("temy.dat"));
        topics.open(QIODevice::WriteOnly);
        topics.write(tema{QStringLiteral("Bench"), QStringLiteral("dannye1.dat"), 1}.encode());
        topics.close();
        storePassword(QString());
        writeSettingsRecord(nastroika{});
        writeTimeLimitRecord(vremya{});
        setModalRunner([](QDialog& dialog) {
            if (auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Password")))
                password->clear();
            if (auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("OKBtn")))
                ok->click();
            return dialog.result();
        });
        program.start();
        program.Form1()->show();
    }
    ~BenchApp()
    {
        program.destroyWindows();
        setModalRunner({});
        setMessageBoxes(nullptr);
        QDir::setCurrent(previous);
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
};
