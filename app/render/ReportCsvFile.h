#pragma once
// A report table as a CSV file: the column titles, then one line per row, every field
// quoted and guarded against formula reading (LCsvGuardCell), lines ended by CR LF, with
// a UTF-8 byte-order mark first unless the business's "CSVBOMIncluded" option is 0. The
// caller's thread.
#include "app/render/ReportTable.h"

struct LFileLockClock;

// The file is created 0600 and changed only under its exclusive lock: a file another
// program holds locked for more than about a second is left as it was. True when the
// whole file was written; clock replaces the lock retry's sleeps (tests).
bool WriteCsvFile(const ReportTable& table, const char* path, const LFileLockClock* clock = nullptr);
