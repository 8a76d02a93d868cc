#pragma once
// The report-style row table shared by the list and report windows and the document
// pages: singly linked rows of finished cell texts, drawn by the table layout and
// written by the CSV export. Rows, cells and their texts belong to their table and live
// in its own storage, freed together by ReportFreeRows. One thread.
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LProfile;

// A column; a list of them ends with an entry whose title is null (an empty title is
// a column whose heading is blank).
struct ReportColumn {
    const char* title = nullptr;
    int width = 0;      // in digit widths
    int alignment = 0;  // 0 left, 1 right, 2 centre
    bool expandable = false;
};

enum ReportCellFlags : int { kCellUnderline = 1, kCellDoubleUnderline = 2, kCellLineAbove = 8 };
enum ReportRowStyle : int { kRowSeparator = 0, kRowNormal = 1, kRowSummary = 2, kRowLarger = 5, kRowTotal = 9, kRowHidden = 10 };

struct ReportTable;

// A cell's finished text, kept in its table's storage; never null.
struct ReportCellText {
    const char* GetText() const { return data; }
    const char* data = "";
};

struct ReportCell {
    ReportCell* next = nullptr;
    ReportCellText text;
    int flags = 0;
};

struct ReportRow {
    ReportRow* next = nullptr;
    int style = kRowNormal;
    int indentBefore = 0;
    int padAfter = 0;
    bool underlineLastColumn = false;
    // Text colour in the report view: 0 default, 1 dark red, 2 dark green.
    int colour = 0;
    // The row's cells are short captions kept on one line: the table is laid out wide
    // enough for them, also in a column whose texts otherwise wrap.
    bool oneLine = false;
    ReportCell* cells = nullptr;
    ReportCell* lastCell = nullptr;
    int cellCount = 0;
    // The text of the cell at the table's sort column; empty until there is one.
    const char* sortText = "";
    int64_t key = 0;  // 0: no numeric ordering key
    ReportTable* table = nullptr;
};

struct ReportTable {
    ReportTable() = default;
    ~ReportTable();
    ReportTable(const ReportTable&) = delete;
    ReportTable& operator=(const ReportTable&) = delete;

    ReportRow* rows = nullptr;
    // The row last appended, so appending stays quick on long tables; checked against
    // the list before use (it is the last row only while nothing follows it).
    ReportRow* lastAdded = nullptr;
    bool trailing = false;   // follows another table on the page: keeps no room below
    bool framed = false;     // heading row and frame drawn
    bool shadeRows = false;  // rows may be shaded
    char title[260] = {};
    char subtitle[260] = {};
    LProfile* business = nullptr;
    const ReportColumn* columns = nullptr;
    int sortColumn = -1;
    int rowCount = 0;  // data rows, kept by the report generators

    // Storage of the rows, cells and texts: blocks taken from the heap as the table
    // grows (a cell costs no allocation of its own), all freed by ReportFreeRows.
    struct Block;
    Block* blocks = nullptr;
    char* spare = nullptr;
    size_t spareBytes = 0;
    size_t nextBlockBytes = 0;
};

// Empties the table, clears its flags and texts, and sets business and columns.
void ReportTableReset(ReportTable& table, LProfile* business, const ReportColumn* columns);

// Appends a row with copies of count texts; the text at the sort column becomes its
// sort text. A null text is an empty cell; a count of 0 or less gives no cells.
ReportRow* ReportAddRowTexts(ReportTable& table, int count, int style, int indentBefore, int padAfter,
                             bool underline, const char* const* texts);
template <typename... Texts>
ReportRow* ReportAddRow(ReportTable& table, int count, int style, int indentBefore, int padAfter, bool underline,
                        Texts... texts) {
    const char* list[] = {static_cast<const char*>(texts)..., nullptr};
    if (count > int(sizeof...(Texts))) count = int(sizeof...(Texts));
    return ReportAddRowTexts(table, count, style, indentBefore, padAfter, underline, list);
}
// Appends a copy of text as the row's last cell (the sort rule of ReportAddRow holds).
ReportCell* ReportRowAddCell(ReportRow* row, const char* text);
void ReportFreeRows(ReportTable& table);
// Sets the marks (ReportCellFlags) of the cell at index (from 0); nothing when the row
// has fewer cells.
void ReportRowSetCellStyle(ReportRow* row, int index, int style);

int ReportCellCount(const ReportRow* row);
// The cell at index, null past the last.
const ReportCell* ReportRowCell(const ReportRow* row, int index);
// The text of the cell at index, "" past the last.
const char* ReportCellText(const ReportRow* row, int index);
// Columns before the terminating entry.
int ReportColumnCount(const ReportColumn* columns);
