#pragma once

#include <QString>

class QTextStream;

// `zachet --serve [--port N] [--address A]`: a class without a window, for a lab's server.
// Prints the address to type and the class code, serves until SIGINT or SIGTERM, then ends
// the open runs as "Завершить" does. A class left on disk by an earlier serve is taken up.
int serveCommand(const QString& port, const QString& address, QTextStream& out, QTextStream& err);
