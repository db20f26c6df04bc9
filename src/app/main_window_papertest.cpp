#include "app/main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/random.h"
#include "papertest/paper_tasks.h"

void TForm1::Panel12Click()
{
    guarded([this] {
        // One generator per press, seeded once: seeding again for every question from a
        // fast clock could give neighbouring questions the same answer order.
        RandomSource random;
        random.seedFromCounter();
        const PaperTaskTable tasks = buildPaperTasks(Files::Bank, random);
        Q_EMIT paperTasksBuilt(tasks);
    });
}
