// The program's class server module: the pupils' HTTP side of a class, on Qt HTTP Server.
#include "classroom/class_http_server.h"

extern "C" Q_DECL_EXPORT ClassServer* zachetCreateClassServer(ClassService* service)
{
    return new ClassHttpServer(*service);
}
