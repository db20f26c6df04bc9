#pragma once

#include <QtGlobal>

// The most files and connections the process may hold open at once, after raising the soft
// limit as far as the hard one allows: a class keeps a connection per pupil, and the usual
// soft limit of 1,024 is below what a large school's class may need. 0 where the system sets
// no such limit per process.
qint64 raiseOpenFilesLimit();
