#pragma once
// One row of a web list table: its cells in column order, the link parameters its link
// cells carry, and the order rule that sorts it against another row. Built by a page for
// one request and owned by the table it is added to. Connection thread only.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

// Sort keys are cut here so that a long cell does not make sorting slow.
constexpr int kWebListSortKeyLimit = 63;

struct LWebListCell {
    LWebListCell* next = nullptr;
    // The cell's HTML, written as it is: whoever fills it escapes outside text.
    LStringLongTemplate<char> text;
    LStringLongTemplate<char> sortKey;

    void Init(const char* cellText);
    void InitWithKey(const char* key, const char* cellText);
};

class LWebListRow {
public:
    LWebListRow() { query[0] = 0; }
    virtual ~LWebListRow();
    LWebListRow(const LWebListRow&) = delete;
    LWebListRow& operator=(const LWebListRow&) = delete;

    // True when this row sorts before other by sortColumn and ascending. A strict weak
    // ordering: rank first; a row without the sort cell before one that has it (two such
    // rows are equal); then the keys without regard to case.
    virtual bool Compare(const LWebListRow& other) const;

    // The formatter's conversions (%H %U %V besides the numbers and %s).
    void AddCell(const char* format, ...);
    void AddCellWithSortKey(const char* key, const char* format, ...);
    // Sorts whole numbers from -2147483647 up in numeric order as text.
    void AddNumberCell(int64_t n, const char* text);
    // text is shown escaped; the row's query goes after "?".
    void AddLinkCell(const char* url, const char* text);
    void AddIconLinkCell(const char* url, const char* icon, const char* title);
    // Takes a cell built by the page.
    void AppendCell(LWebListCell* cell);
    int CellCount() const;
    const LWebListCell* CellAt(int index) const;

    LWebListRow* next = nullptr;
    // Link parameters (already URL-encoded by the page).
    char query[kShortTextSize];
    LWebListCell* cells = nullptr;
    int sortColumn = 0;
    bool ascending = true;
    int rank = 0;

protected:
    // Three-way comparison of the two rows' keys of the sort column (both present).
    virtual int64_t CompareKeys(const char* a, const char* b) const;
};

// A row whose listed columns compare as numbers (amounts, counts, document numbers).
class LWebNumericListRow : public LWebListRow {
public:
    void AddNumericColumn(int column);
    bool IsNumericColumn(int column) const;

    static constexpr int kMaxNumericColumns = 16;
    int numericColumns[kMaxNumericColumns] = {};
    int numericColumnCount = 0;

protected:
    int64_t CompareKeys(const char* a, const char* b) const override;
};

// The number a key shows: leading blanks skipped, a leading "-" as the sign, then every
// decimal digit of the rest (separators, decimal points and currency signs ignored, so an
// amount with decimals compares in minor units). Overflow saturates.
int64_t WebTextToNumber(const char* text);
