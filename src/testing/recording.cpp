#include "testing/recording.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "results/result_records.h"
#include "results/run_recorder.h"
#include "testing/mark.h"

#include <utility>

void requireRecordableTestRun(const std::array<QString, 4>& intervals)
{
    if (auto problem = markIntervalsProblem(intervals))
        throw AppError(*problem);
    for (const QString& file : {Files::Journal, Files::Statistics})
        if (auto problem = resultFileProblem(file))
            throw AppError(*problem);
    // A run whose result would wait for a lock nobody gives back is not started; results
    // an earlier finish could not append go in now.
    for (const auto& [file, size] :
         {std::pair{Files::Journal, ocenka::Size}, std::pair{Files::Statistics, statistika::Size}})
        if (!appendPendingRecords(file, size))
            throw AppError(QStringLiteral("%1\n\rРезультат тестирования нельзя записать, "
                                          "тестирование не начато.")
                               .arg(lockRefusal(file)));
    recordWaitingRuns();
}
