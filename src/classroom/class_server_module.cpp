// The program's class server module: the HTTP side of a class and of the teacher's phone, on
// Qt HTTP Server.
#include "classroom/class_http_server.h"

extern "C" Q_DECL_EXPORT ClassServer* zachetCreateClassServer(ClassService* service)
{
    return new ClassHttpServer(*service);
}

extern "C" Q_DECL_EXPORT ClassServer* zachetCreateScanServer(ScanService* scans)
{
    return new ClassHttpServer(*scans);
}
