/*
 * Holds what the import targets share: which CSV column feeds which field, and the reading of
 * cells into text, numbers and money. The assignment is kept as two linked lists, one per
 * direction, that have to change together. The readers return 0 or 2, or true or false, and leave
 * the reason for a refusal in errorText, which the next refusal overwrites.
 */
#include "app/reports/LRecordImporter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/records/ImportedNumbers.h"
#include "app/records/MoneyRange.h"
#include "app/records/TypedNumbers.h"
#include "app/reports/LCsvImportTask.h"
#include "app/reports/LTaskRunner.h"

const char* const kImportSaveFailedText = "レコードを保存できませんでした";

namespace {
void FreeList(LImportAssignment*& head) {
    while (head) {
        LImportAssignment* next = head->next;
        delete head;
        head = next;
    }
}

void RemoveKey(LImportAssignment*& head, int key) {
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (LImportAssignment** at = &head; *at;) {
        if ((*at)->key == key) {
            LImportAssignment* gone = *at;
            *at = gone->next;
            delete gone;
        } else {
            at = &(*at)->next;
        }
    }
}

// Gives -1 for a key without an entry, so fields and columns must be numbered from 0 up.
int ValueOf(const LImportAssignment* head, int key) {
    for (; head; head = head->next)
        if (head->key == key) return head->value;
    return -1;
}

void Prepend(LImportAssignment*& head, int key, int value) {
    head = new LImportAssignment{head, key, value};
}
}  // namespace

LRecordImporter::LRecordImporter(const char* settingsKey, const LImportField* fields)
    : settingsKey(settingsKey), fields(fields) {}

LRecordImporter::~LRecordImporter() { ClearAssignments(); }

int LRecordImporter::RunAsTask(LTaskRunner& runner) {
    // The task lives on this stack frame, so its result is read before returning; a run the runner
    // reports as not done counts as 2.
    LCsvImportTask task(*this);
    if (!runner.Execute("作業をインポートしています", task)) return 2;
    return task.result;
}

// Takes the column away from its former field first. With field 2 on column 5, Assign(3, 5) leaves
// field 2 without a column.
void LRecordImporter::Assign(int field, int column) {
    int oldField = FieldOfColumn(column);
    if (oldField >= 0 && oldField != field) RemoveKey(fieldToColumn, oldField);
    AssignStored(field, column);
}

// Unlike Assign, lets several fields name one column, while the column names just the field set
// last. After fields 2 and 3 both go to column 5, that column gives 3; moving field 3 to column 7
// hands column 5 back to field 2.
void LRecordImporter::AssignStored(int field, int column) {
    // Read before the removal below, which must itself come before the search, or the search would
    // find this field again.
    int oldColumn = ColumnOfField(field);
    RemoveKey(fieldToColumn, field);
    if (oldColumn >= 0 && FieldOfColumn(oldColumn) == field) {
        // A column two remembered fields shared keeps feeding the one still on it.
        RemoveKey(columnToField, oldColumn);
        for (const LImportAssignment* at = fieldToColumn; at; at = at->next)
            if (at->value == oldColumn) {
                Prepend(columnToField, oldColumn, at->key);
                break;
            }
    }
    // Also drops the entry just restored above when the field is put back on the same column.
    RemoveKey(columnToField, column);
    Prepend(fieldToColumn, field, column);
    Prepend(columnToField, column, field);
}

void LRecordImporter::ClearAssignments() {
    FreeList(fieldToColumn);
    FreeList(columnToField);
}

int LRecordImporter::ColumnOfField(int field) const { return ValueOf(fieldToColumn, field); }
int LRecordImporter::FieldOfColumn(int column) const { return ValueOf(columnToField, column); }

// With no assignments at all every field counts as assigned, so a run without a column choice
// writes all its values.
bool LRecordImporter::IsFieldAssigned(int field) const {
    return !fieldToColumn || ColumnOfField(field) >= 0;
}

int LRecordImporter::FieldCount() const {
    int n = 0;
    while (fields && fields[n].name) n++;
    return n;
}

void LRecordImporter::SetErrorText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(errorText, sizeof errorText, format, args);
    va_end(args);
}

// Too long a text is refused, not cut, and leaves out empty. One byte is kept for the terminator,
// so a 100-byte buffer takes 99 bytes, counted after the blanks are trimmed.
bool LRecordImporter::TakeText(int field, const char* text, char* out, uint64_t size) {
    if (!text) text = "";
    while (*text == ' ') text++;
    uint64_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') length--;
    if (length >= size) {
        SetErrorText("%sが長すぎます（%dバイトまで）", field < FieldCount() ? fields[field].name : "",
                     int(size - 1));
        out[0] = 0;
        return false;
    }
    memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// Adds text to what out already holds and trims the joined whole.
void LRecordImporter::TakeLongText(LStringLongTemplate<char>& out, const char* text) {
    out.Append(text ? text : "");
    uint64_t length = out.GetLength();
    const char* data = out.GetText();
    while (length > 0 && data[length - 1] == ' ') length--;
    uint64_t start = (length > 0 && data[0] == ' ') ? 1 : 0;
    // A separate copy is needed because data points into out's own text, which SetText replaces.
    LStringLongTemplate<char> trimmed;
    trimmed.Append(data + start, length - start);
    out.SetText(trimmed.GetText());
}

bool LRecordImporter::Require(int field, const char* text) {
    if (text && *text) return true;
    SetErrorText("%sが空です", field < FieldCount() ? fields[field].name : "");
    return false;
}

namespace {
// 0 for a number that read (or nothing typed); 2 with the message otherwise.
int Refused(LTypedRead read, const char* fieldName, char* errorText) {
    // An empty cell is no error; the readers below turn it into 0.
    if (read == LTypedRead::kOk || read == LTypedRead::kEmpty) return 0;
    if (read == LTypedRead::kOutOfRange) MoneyRangeMessage(fieldName, errorText);
    else snprintf(errorText, kShortTextSize, "「%s」は数字でなければなりません", fieldName);
    return 2;
}
}  // namespace

// The field must be an index into the fields table, as its name is read without a check, even when
// the number is good.
int LRecordImporter::ReadNumber(const LCurrencyFormat& format, int field, const char* text, double& value) {
    LTypedRead read = TypedNumberRead(format, text, value);
    if (read != LTypedRead::kOk) value = 0;
    return Refused(read, fields[field].name, errorText);
}

int LRecordImporter::ReadMoney(const LCurrencyFormat& format, int field, const char* text, int64_t& value) {
    LTypedRead read = TypedMoneyRead(format, text, value);
    if (read != LTypedRead::kOk) value = 0;
    return Refused(read, fields[field].name, errorText);
}

int LRecordImporter::ReadBounded(const LCurrencyFormat& format, LImportNumber kind, int field, const char* text,
                                 double& value) {
    // Zeroed before the read, not after it as in the two readers above, so whatever the read puts
    // in value stands.
    value = 0;
    LTypedRead read = ImportNumberRead(format, kind, text, value);
    if (read == LTypedRead::kOk || read == LTypedRead::kEmpty) return 0;
    ImportNumberRefusal(kind, read, fields[field].name, errorText);
    return 2;
}
