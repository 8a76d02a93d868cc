#pragma once
// Writers of CSV lines. Every field is quoted, empty ones too; quotes inside are doubled
// and control bytes become blanks, so a field can never break the line or the quoting.
// Bytes 0x80 and above pass unchanged (UTF-8 is written as it is). A file header such
// as a byte-order mark is the caller's.
#include "framework/core/LFile.h"
#include "framework/core/LStringLongTemplate.h"

// Appends one field to line: a comma unless the line is empty, then the quoted text with
// bytes 0x01..0x1F written as blanks.
void LCsvAppendField(LStringLongTemplate<char>& line, const char* text);

// A cell that a spreadsheet would read as a formula: it begins with "=", "+", "-", "@",
// TAB or CR and is not a number (a sign, digits, separators, a percent sign or currency
// symbols, as the program writes amounts: "-1,000", "-￥1,000" stay numbers). An
// apostrophe before one already guarded counts too, so guarding and reading back are
// exact inverses.
bool LCsvCellNeedsGuard(const char* text);
// The cell as written into a file that people open: with an apostrophe first when it
// needs one. An importer takes it off again with LCsvUnguardCell.
void LCsvGuardCell(const char* text, LStringLongTemplate<char>& out);
const char* LCsvUnguardCell(const char* text);

// One line of a CSV file: made for the line, filled with AddField, written by EndLine.
class LCsvLineWriter {
public:
    LCsvLineWriter();
    LCsvLineWriter(const LCsvLineWriter&) = delete;
    LCsvLineWriter& operator=(const LCsvLineWriter&) = delete;

    // A comma unless the line is empty, then the quoted text with bytes 0x01..0x20 as blanks.
    void AddField(const char* text);
    // AddField of the guarded cell: what a report or export writes.
    void AddCell(const char* text);
    // Appends CR LF and, when fd is not -1, writes the whole line with one write call.
    // A short or failed write is not reported.
    void EndLine(int fd);
    void EndLine(const LFile& file) { EndLine(file.fd); }

    const char* GetText() const { return target->GetText(); }

    LStringLongTemplate<char> line;
    LStringLongTemplate<char>* target;
};
