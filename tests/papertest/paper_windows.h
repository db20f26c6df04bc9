#pragma once

#include "papertest/format_dialogs.h"
#include "support/app_fixture.h"

#include <QList>
#include <QTextEdit>
#include <QWidget>

// The program's windows are known to the tests only by their instance names; asking for
// one makes it if the program has not yet.
template <typename Window = QWidget> Window* topLevel(const QString& objectName)
{
    return qobject_cast<Window*>(programWindow(objectName));
}

// The editor's paragraphs, one a line; none while the editor has not been made.
inline QStringList editorLines()
{
    auto* editor = createdProgramWindow(QStringLiteral("Form6"));
    return editor ? editor->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))
                        ->toPlainText()
                        .split(u'\n')
                  : QStringList();
}

// Font and colour dialogs answered from a queue; an empty queue answers as a cancel.
class FakeFormatDialogs : public FormatDialogs
{
public:
    FakeFormatDialogs() { setFormatDialogs(this); }
    ~FakeFormatDialogs() override { setFormatDialogs(nullptr); }
    FakeFormatDialogs(const FakeFormatDialogs&) = delete;
    FakeFormatDialogs& operator=(const FakeFormatDialogs&) = delete;

    std::optional<QFont> font(QWidget*, const QFont&) override
    {
        return fonts.isEmpty() ? std::nullopt : std::optional<QFont>(fonts.takeFirst());
    }
    std::optional<QColor> color(QWidget*, const QColor&) override
    {
        return colors.isEmpty() ? std::nullopt : std::optional<QColor>(colors.takeFirst());
    }

    QList<QFont> fonts;
    QList<QColor> colors;
};
