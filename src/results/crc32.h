#pragma once

#include <QtGlobal>

// CRC-32 with the polynomial of zip and PNG. The answers log checks every record with it,
// millions of answers at each analysis, so where the processor multiplies without carries
// it folds sixteen bytes a step; elsewhere a table takes eight.
quint32 crc32(const char* data, qsizetype size);
