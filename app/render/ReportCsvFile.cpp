#include "app/render/ReportCsvFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/records/LProfile.h"
#include "framework/core/LCsvWriter.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LUserFileMode.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr unsigned kCsvLockTimeoutMs = 1000;

bool BomIncluded(const LProfile* business) {
    if (!business || !business->dataFolder[0]) return true;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    if (!misc.OpenRecord(options, "Options")) return true;
    // A spreadsheet in Japanese reads a file without the mark as Shift_JIS: the mark is
    // written unless the business has turned it off.
    return options.GetBool("CSVBOMIncluded", 1);
}

void AppendLine(LStringLongTemplate<char>& file, LCsvLineWriter& line) {
    line.EndLine(-1);
    file.Append(line.GetText(), line.line.GetLength());
}

}  // namespace

bool WriteCsvFile(const ReportTable& table, const char* path, const LFileLockClock* clock) {
    if (!path || !path[0]) return false;
    // The whole text first, so the file is emptied only when there is something to put
    // in its place.
    LStringLongTemplate<char> text;
    if (BomIncluded(table.business)) text.Append("\xEF\xBB\xBF");
    {
        LCsvLineWriter header;
        for (const ReportColumn* column = table.columns; column && column->title; column++)
            header.AddCell(column->title);
        AppendLine(text, header);
    }
    for (const ReportRow* row = table.rows; row; row = row->next) {
        LCsvLineWriter line;
        for (const ReportCell* cell = row->cells; cell; cell = cell->next) line.AddCell(cell->text.GetText());
        AppendLine(text, line);
    }

    // A file made now is the user's document and takes their own mask's mode; one that
    // is there (a download's temp file, a file replaced) keeps its own.
    int fd = LUserFileOpen(path);
    if (fd < 0) return false;
    int locked = clock ? LFileLockWithRetry(fd, LOCK_EX, kCsvLockTimeoutMs, *clock)
                       : LFileLockWithRetry(fd, LOCK_EX, kCsvLockTimeoutMs);
    bool written = locked == 0 && ftruncate(fd, 0) == 0 && LWriteAll(fd, text.GetText(), text.GetLength());
    if (locked == 0) flock(fd, LOCK_UN);
    if (close(fd) != 0) written = false;
    return written;
}
