#pragma once

#include <QString>

class QTextStream;

// `zachet --scan-server [--port N] [--address A] --report FILE.csv`: the teacher's phone as
// the scanner without a window, for a lab. Prints the address and the code, reads every
// photo sent and keeps the report of all of them (as --read-sheets writes it) up to date;
// nothing goes into the journal. Ends on SIGINT or SIGTERM with the report written whole.
int scanServerCommand(const QString& port, const QString& address, const QString& report,
                      QTextStream& out, QTextStream& err);
