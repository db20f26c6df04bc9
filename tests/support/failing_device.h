#pragma once

#include <QIODevice>

// A device that accepts the first `capacity` bytes written to it and fails every write
// after them, like a disk that fills up half-way through a save.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 capacity) : capacity_(capacity) {}
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 room = capacity_ - written.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("Disk full"));
            return -1;
        }
        const qint64 n = qMin(room, size);
        written.append(data, n);
        return n;
    }

private:
    qint64 capacity_;
};
