#pragma once
// Base of the CSV import's record importers: the file and the first line to import, the
// column assignment (kept both by field and by column), the counts and the log of
// failed lines. The run calls ClearFields, SetField per assigned column and StoreRecord
// for every line, then FinishRecords. Step results: 0 done, 1 stop the import, 2 this line failed (with the
// reason in errorText). One thread at a time.
#include <cstdint>

#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;
enum class LImportNumber;
class LTaskRunner;
struct LCurrencyFormat;

struct LImportField {
    const char* name;  // null ends a table
    bool required;
};

struct LImportAssignment {
    LImportAssignment* next;
    int key;
    int value;
};

class LRecordImporter {
public:
    LRecordImporter(const char* settingsKey, const LImportField* fields);
    virtual ~LRecordImporter();
    LRecordImporter(const LRecordImporter&) = delete;
    LRecordImporter& operator=(const LRecordImporter&) = delete;

    // Runs the import of path as the task "作業をインポートしています" through the runner
    // (the modal progress window, or a plain monitor); the run's result, 2 when the task
    // never ran.
    virtual int RunAsTask(LTaskRunner& runner);
    virtual int SetField(LTaskMonitor& monitor, int field, const char* text) = 0;
    virtual int ClearFields(LTaskMonitor& monitor) = 0;
    virtual int StoreRecord(LTaskMonitor& monitor) = 0;
    virtual int OnLineError(LTaskMonitor& monitor) { return 0; }
    // After the last line, and when the run stops early: an importer that gathers lines
    // stores what it holds. A step result, as StoreRecord's.
    virtual int FinishRecords(LTaskMonitor& monitor) { return 0; }

    // Field field reads CSV column column; a column or field assigned before is
    // released first.
    void Assign(int field, int column);
    // A remembered assignment as it was stored: field reads column even when another
    // field reads it too (the column then points back at field). The mapping page
    // refuses such a pair before a run.
    void AssignStored(int field, int column);
    void ClearAssignments();
    // -1 when none.
    int ColumnOfField(int field) const;
    int FieldOfColumn(int column) const;
    // Whether a column feeds the field. With no assignment at all (a caller that feeds
    // fields itself) every field counts as assigned.
    bool IsFieldAssigned(int field) const;
    int FieldCount() const;

    int firstLine = 2;
    // The line the run hands to StoreRecord.
    int currentLine = 0;
    int importedCount = 0;
    int failedCount = 0;
    const char* settingsKey;
    const LImportField* fields;
    char path[kShortTextSize] = {};
    char errorText[kShortTextSize] = {};
    LStringListTemplate<char> errorLog;
    LImportAssignment* fieldToColumn = nullptr;
    LImportAssignment* columnToField = nullptr;
    // How long the run waits for a file another program holds locked.
    int lockWaitMs = 5000;

protected:
    void SetErrorText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Copies a trimmed text into a buffer of size bytes. A text that does not fit is
    // refused whole (false, with the field named in errorText): a cut value could make
    // two long names one.
    bool TakeText(int field, const char* text, char* out, uint64_t size);
    // Appends to a long text: one leading and all trailing blanks dropped.
    static void TakeLongText(LStringLongTemplate<char>& out, const char* text);
    // False, with the field named in errorText, when the text is empty.
    bool Require(int field, const char* text);
    // A number or an amount (minor units) read as the forms read typed numbers; empty
    // reads as 0. 2, with "「<field>」は数字でなければなりません" or the range message in
    // errorText, when the text is no number or beyond the money range; else 0.
    int ReadNumber(const LCurrencyFormat& format, int field, const char* text, double& value);
    int ReadMoney(const LCurrencyFormat& format, int field, const char* text, int64_t& value);
    // A term, day count, tax choice, rate or discount read and bounded as the XML import
    // and the forms read it (ImportedNumbers.h); empty reads as 0. 2, with the refusal
    // naming the field in errorText, when it does not read or is out of its range.
    int ReadBounded(const LCurrencyFormat& format, LImportNumber kind, int field, const char* text, double& value);
};

// Texts of the failures every importer reports.
extern const char* const kImportSaveFailedText;
