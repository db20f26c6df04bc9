#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one kind of failure the program reports: a file operation or a number conversion
// that went wrong. It travels up to the handler boundary (see handler.h), which shows its
// text in the standard error box and drops the rest of the handler.
class AppError : public std::exception
{
public:
    // `file`, when known, is the file the operation failed on: the box keeps the designed
    // text on its first line and names the file on a second, so that a teacher with several
    // data folders knows which one to look in.
    explicit AppError(QString reason, const QString& file = {});
    // What the box and the command line show: the reason, then the file when there is one.
    const QString& text() const { return text_; }
    // The designed text alone.
    const QString& reason() const { return reason_; }
    // The file's absolute path in the system's own form; empty when no file is known.
    const QString& file() const { return file_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString reason_;
    QString file_;
    QString text_;
    QByteArray utf8_;
};

// The runtime's standard input/output error texts.
namespace IoText
{
inline const QString FileNotFound = QStringLiteral("File not found");
inline const QString ReadBeyondEnd = QStringLiteral("Read beyond end of file");
inline const QString AccessDenied = QStringLiteral("File access denied");
inline const QString DiskFull = QStringLiteral("Disk full");
} // namespace IoText

// A line of a message as the command line shows it: the runtime's standard texts above,
// and the conversion error, which the windows show as designed, put in Russian where the
// line is one of them or ends in one after ": ". Any other line is returned as it is.
QString consoleText(const QString& line);

// The box text of a failure on `file`: the reason, and the file on a line of its own.
QString fileErrorText(const QString& reason, const QString& file);

// Builds the input/output error for a failed system call from its errno value.
AppError ioErrorFromErrno(int err, const QString& file = {});

[[noreturn]] void throwIo(const QString& text, const QString& file = {});
