#pragma once

#include "common/dialog_seams.h"
#include "common/messages.h"
#include "common/platform.h"

#include <QList>
#include <QString>

// Message boxes that record what the program said and answer confirmations from a queue.
class FakeMessageBoxes : public MessageBoxes
{
public:
    struct Shown {
        QString kind; // "error", "information", "confirm", "yes"
        QString text;
    };

    void error(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    void questionYesOnly(const QString& text) override;

    // The answers of the next confirmations; with none queued a confirmation says No.
    QList<bool> confirmAnswers;
    QList<Shown> shown;

    QStringList texts(const QString& kind) const;
    QStringList errors() const { return texts(QStringLiteral("error")); }
    void clear() { shown.clear(); }
};

class FakeTone : public TonePlayer
{
public:
    void play(int hertz, int milliseconds) override;
    int count = 0;
    int lastHertz = 0;
    int lastMilliseconds = 0;
};

class FakeDates : public DateSource
{
public:
    QString shortDate() override { return date; }
    QString date = QStringLiteral("16.12.2026");
};

// File dialogs answered from queues: each open or save takes the next name, and an empty
// queue answers as a cancelled dialog.
class FakeFileDialogs : public FileDialogs
{
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption,
                              const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override;
    QString existingFolder(QWidget* parent, const QString& caption) override;

    QStringList openNames;
    // Each answer of a dialog that takes several files; none left is a cancel.
    QList<QStringList> openNameLists;
    QStringList saveNames;
    QStringList folderNames;
    QStringList captions; // every dialog's caption, in order
};

// The print dialog: records the printed text, or prints to the PDF file in `pdfFile` when
// it is set; `accept` false plays a cancelled dialog, a `failure` text a printer that fails
// with it.
class FakePrintDialogs : public PrintDialogs
{
public:
    using PrintDialogs::print;
    bool print(QWidget* parent, QTextDocument& document,
               QPageLayout::Orientation orientation) override;
    bool printPages(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& paint) override;

    bool accept = true;
    QString failure;
    QString pdfFile;
    QStringList printed;                          // the plain text of every printed document
    QList<QPageLayout::Orientation> orientations; // of every printed document
    int pagePrints = 0;                           // the drawings printed by printPages
};

// Finds only the programs listed in `installed` and records what it was asked to start.
class FakeProgramLauncher : public ProgramLauncher
{
public:
    QString find(const QString& program) override;
    bool start(const QString& program, const QStringList& arguments) override;
    bool openWithDesktop(const QString& fileName) override;

    QStringList installed;
    bool startSucceeds = true;
    bool desktopSucceeds = true;
    struct Started {
        QString program;
        QStringList arguments;
    };
    QList<Started> started;
    QStringList openedWithDesktop;
};
