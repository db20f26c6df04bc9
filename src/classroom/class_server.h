#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class ClassService;
class ScanService;

// The class's HTTP server. It needs Qt HTTP Server, which only the class server module
// links: the program loads the module when a class starts, so that the start-up does not.
class ClassServer
{
public:
    virtual ~ClassServer() = default;
    // Starts serving on the address ("" for all addresses) and port; the text of the
    // failure, or an empty text.
    virtual QString listen(const QString& address, quint16 port) = 0;
    virtual quint16 port() const = 0;
    // The addresses a pupil types, "http://A:P/", one for each network of the computer when
    // the server listens on all of them.
    virtual QStringList addresses() const = 0;
    // The first port from `port` on that takes a server on the address now, or 0.
    virtual quint16 nextFreePort(const QString& address, quint16 port) const = 0;
};

// The module's entry: a server for `service`, which outlives it.
using CreateClassServer = ClassServer* (*)(ClassService* service);
inline constexpr char CreateClassServerName[] = "zachetCreateClassServer";

// The server from the module found in the program's module folders, or null when there is
// no module.
std::unique_ptr<ClassServer> loadClassServer(ClassService& service);

// The module's second entry: a server of the teacher's phone, for `scans`, which outlives it.
using CreateScanServer = ClassServer* (*)(ScanService* scans);
inline constexpr char CreateScanServerName[] = "zachetCreateScanServer";

// The phone's server from the module, or null when there is no module.
std::unique_ptr<ClassServer> loadScanServer(ScanService& scans);
