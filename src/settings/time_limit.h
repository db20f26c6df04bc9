#pragma once

#include "settings/settings_records.h"

// The time limit in force: the stored record with the switches the teacher changed in the
// settings dialog since, applied or not. The settings dialog edits it; a test start reads
// the stored record into it and counts down by it. The program owns the one both are given.
struct TimeLimit {
    vremya record;
};
