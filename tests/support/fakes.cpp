/*
 * Implements the test doubles: each records what the program asked of it in public lists or
 * counters, and answers from fields the test sets beforehand. Message boxes and file dialogs
 * answer from queues taken from the front, so a test queues answers in the order the program will
 * ask, and an empty queue gives No or a cancel. The print fakes check `accept` before `failure`,
 * so a cancelled dialog never throws, and they draw to a PDF only when `pdfFile` is set. The
 * launcher finds only the names listed in `installed`.
 */
#include "support/fakes.h"

#include "common/errors.h"
#include "common/print_module.h"

#include <QPdfWriter>
#include <QTextDocument>

void FakeMessageBoxes::error(const QString& text)
{
    shown.append({QStringLiteral("error"), text});
}

void FakeMessageBoxes::information(const QString& text)
{
    shown.append({QStringLiteral("information"), text});
}

bool FakeMessageBoxes::confirm(const QString& text)
{
    shown.append({QStringLiteral("confirm"), text});
    // takeFirst uses up each answer, so a queue of {true} met by two confirmations answers Yes and
    // then No.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

void FakeMessageBoxes::questionYesOnly(const QString& text)
{
    shown.append({QStringLiteral("yes"), text});
}

// Keeps the recorded boxes of one kind in the order they were shown; an unknown kind gives an
// empty list.
QStringList FakeMessageBoxes::texts(const QString& kind) const
{
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == kind)
            out.append(s.text);
    return out;
}

void FakeTone::play(int hertz, int milliseconds)
{
    ++count;
    lastHertz = hertz;
    lastMilliseconds = milliseconds;
}

QString FakeFileDialogs::openFileName(QWidget*, const QString& caption, const QString&)
{
    // The caption is recorded even when the queue is empty, so a test can see that a cancelled
    // dialog was still opened.
    captions.append(caption);
    return openNames.isEmpty() ? QString() : openNames.takeFirst();
}

QStringList FakeFileDialogs::openFileNames(QWidget*, const QString& caption, const QString&)
{
    captions.append(caption);
    return openNameLists.isEmpty() ? QStringList() : openNameLists.takeFirst();
}

QString FakeFileDialogs::saveFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    captions.append(caption);
    return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
}

QString FakeFileDialogs::existingFolder(QWidget*, const QString& caption)
{
    captions.append(caption);
    return folderNames.isEmpty() ? QString() : folderNames.takeFirst();
}

bool FakePrintDialogs::print(QWidget*, QTextDocument& document,
                             QPageLayout::Orientation orientation)
{
    // A cancel returns before the failure is thrown and before anything is recorded, so with
    // `accept` false and `failure` set the test sees neither a throw nor a printed text.
    if (!accept)
        return false;
    if (!failure.isEmpty())
        throw AppError(failure);
    // The text and the orientation are recorded whether or not a PDF is written.
    printed.append(document.toPlainText());
    orientations.append(orientation);
    if (!pdfFile.isEmpty()) {
        QPdfWriter writer(pdfFile);
        // Starts from the program's own page layout and changes only the orientation, so the PDF
        // shows the page the program would print.
        QPageLayout layout = programPageLayout();
        layout.setOrientation(orientation);
        writer.setPageLayout(layout);
        document.print(&writer);
    }
    return true;
}

bool FakePrintDialogs::printPages(QWidget*, const std::function<void(QPagedPaintDevice&)>& paint)
{
    if (!accept)
        return false;
    if (!failure.isEmpty())
        throw AppError(failure);
    ++pagePrints;
    if (!pdfFile.isEmpty()) {
        QPdfWriter writer(pdfFile);
        // Unlike print, the drawing gets a fixed A4 portrait page with no margins, and only the
        // number of drawings is kept, not what they hold.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        paint(writer);
    }
    return true;
}

QString FakeProgramLauncher::find(const QString& program)
{
    // An installed program is reported at a fixed /usr/bin/ path; any other name gives an empty
    // string.
    return installed.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
}

bool FakeProgramLauncher::start(const QString& program, const QStringList& arguments)
{
    // Every request is recorded, including one that `startSucceeds` then reports as failed.
    started.append({program, arguments});
    return startSucceeds;
}

bool FakeProgramLauncher::openWithDesktop(const QString& fileName)
{
    openedWithDesktop.append(fileName);
    return desktopSucceeds;
}
