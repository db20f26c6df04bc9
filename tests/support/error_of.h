#pragma once

#include "common/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <functional>

// The text of the failure an action throws, or an empty text when it succeeds.
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// The box of an input/output failure on `file`: the runtime's text, then the file's absolute
// path on a line of its own. Spelled out here rather than asked of the program, so that a box
// naming the wrong file, or none, fails the comparison.
inline QString fileError(const QString& reason, const QString& file)
{
    return reason + u'\n' + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}
