#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// An empty data folder in a temporary directory, made the current directory for the
// fixture's life. Needs Qt Core alone, so logic suites can use it.
class DataFolder
{
public:
    DataFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~DataFolder() { QDir::setCurrent(previous_); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    QString path(const QString& name) const { return dir_.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};
