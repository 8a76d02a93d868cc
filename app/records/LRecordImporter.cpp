/*
 * Cuts CSV text into lines and feeds each to the subclass hooks, counting stored and refused
 * records.
 */
#include "app/records/LRecordImporter.h"

#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"

int LRecordImporter::RunImport(LTaskMonitor& monitor, const char* csv, const int* columnFields, int columnCount,
                               int* failed) {
    monitor.SetStatusText("作業をインポートしています", 0);
    int imported = 0;
    int refused = 0;
    LStringLongTemplate<char> line;
    const char* cursor = csv ? csv : "";
    while (*cursor) {
        if (monitor.IsStopRequested()) break;
        const char* end = cursor;
        while (*end && *end != '\r' && *end != '\n') end++;
        line.SetText("");
        line.Append(cursor, uint64_t(end - cursor));
        // Skips a whole run of line ends, so CR LF counts once and blank lines count neither as
        // imported nor as failed.
        cursor = end;
        while (*cursor == '\r' || *cursor == '\n') cursor++;
        if (line.IsEmpty()) continue;
        ClearFields();
        LCommaTokenizer reader;
        reader.BeginFromString(line);
        // With columnFields {2, -1, 0}, the line "a,b,c" sets field 2 to "a" and field 0 to "c";
        // fields of missing columns stay as ClearFields left them.
        for (int column = 0; !reader.IsEnd() && column < columnCount; column++, reader.Next())
            if (columnFields[column] >= 0) SetField(columnFields[column], reader.GetField());
        if (StoreRecord() == 0)
            imported++;
        else
            refused++;
    }
    if (failed) *failed = refused;
    return imported;
}
