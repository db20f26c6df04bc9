// Appends journal and statistics entries to a data folder, as one program's finishes
// would. Started several times at once by tst_result_files.
#include "common/errors.h"
#include "results/result_records.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Expects exactly three arguments after the program name: the data folder, an id and a run count.
// Any other count exits with 2 before a file is touched.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    QDir::setCurrent(args[1]);
    const QString id = args[2];
    // A count that is not a number reads as 0, so the loop writes nothing and the program exits
    // with 0.
    const int runs = args[3].toInt();
    try {
        for (int run = 0; run < runs; ++run) {
            const QString tag = id + u'-' + QString::number(run);
            ocenka entry;
            entry.date = QStringLiteral("01.02.2026");
            entry.pupilName = tag;
            entry.mark = QStringLiteral("4");
            appendRecordsLocked(QStringLiteral("ocenka2.dat"), ocenka::Size, entry.encode());

            QByteArray batch;
            for (int k = 0; k < 5; ++k) {
                statistika s;
                s.questionText = tag + u'-' + QString::number(k);
                s.outcome = QStringLiteral("y");
                s.date = QStringLiteral("01.02.2026");
                batch.append(s.encode());
            }
            // With id "a" and 2 runs, the journal gains records tagged a-0 and a-1, one append
            // each, and statistics gains ten records, a-0-0 to a-1-4, five per append.
            appendRecordsLocked(QStringLiteral("statistika2.dat"), statistika::Size, batch);
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
