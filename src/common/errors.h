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
    explicit AppError(QString text);
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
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

// Builds the input/output error for a failed system call from its errno value.
AppError ioErrorFromErrno(int err);

[[noreturn]] void throwIo(const QString& text);
