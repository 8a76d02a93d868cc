#pragma once
// Base of the record importers of the CSV import: one record built per CSV line from
// the columns mapped to the subclass's field numbers. One thread at a time.
#include <cstdint>

class LTaskMonitor;

class LRecordImporter {
public:
    virtual ~LRecordImporter() = default;

    // Runs the import of csv text (one record per line) as a progress task titled
    // "作業をインポートしています": per line ClearFields, SetField for every column whose
    // entry in columnFields is not negative, then StoreRecord. Returns the number of
    // lines imported; failed (when given) receives the number refused. Stops between
    // lines when the monitor asks.
    virtual int RunImport(LTaskMonitor& monitor, const char* csv, const int* columnFields, int columnCount,
                          int* failed);
    virtual void SetField(int number, const char* text) = 0;
    virtual void ClearFields() = 0;
    // 0 imported; anything else counts the line as failed.
    virtual int StoreRecord() = 0;
    virtual int Reserved() { return 0; }
};
