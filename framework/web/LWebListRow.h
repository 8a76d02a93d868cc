#pragma once
// One row of a web list table: its cells in column order, the link parameters its link
// cells carry, and the order rule that sorts it against another row. Built by a page for
// one request and owned by the table it is added to. Connection thread only: a row and
// its cells live in the thread's row arena (LWebRowArena.h) and are freed on the thread
// that made them.
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LWebRowArena.h"

// Sort keys are cut here so that a long cell does not make sorting slow.
constexpr int kWebListSortKeyLimit = 63;

// Where one cell's HTML and sort key lie in its row's text.
struct LWebListCellSpan {
    uint32_t text = 0;
    uint32_t textLength = 0;
    uint32_t key = 0;
    // An icon link cell (AddIconLinkCell): the length of its escaped address, which
    // starts after "<a href=\"".
    uint32_t linkLength = 0;
    bool iconLink = false;
    // The escaped address holds no blank and no "<" (what a short link may not carry).
    bool linkPlain = false;
};

class LWebListRow {
public:
    LWebListRow() : spans(firstSpans) { query[0] = 0; }
    virtual ~LWebListRow();
    LWebListRow(const LWebListRow&) = delete;
    LWebListRow& operator=(const LWebListRow&) = delete;
    // Rows made with new take their memory from the thread's row arena; null when there
    // is none.
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* row) noexcept;

    // True when this row sorts before other by sortColumn and ascending. A strict weak
    // ordering: rank first; a row without the sort cell before one that has it (two such
    // rows are equal); then the keys without regard to case.
    virtual bool Compare(const LWebListRow& other) const;
    // True when this row compares its sort column's keys as numbers (WebTextToNumber)
    // rather than as text without regard to case; Compare follows it, and a table sorts
    // by it with each key read once.
    virtual bool ComparesAsNumbers() const { return false; }

    // The formatter's conversions (%H %U %V besides the numbers and %s). A cell without
    // its own key sorts by its whole HTML.
    void AddCell(const char* format, ...);
    void AddCellWithSortKey(const char* key, const char* format, ...);
    // A cell showing text escaped (the formatter's "%H"), keyed by key (null: by the
    // escaped text).
    void AddTextCell(const char* key, const char* text);
    // Interface: whole numbers from -2147483647 up sorting in numeric order as text.
    void AddNumberCell(int64_t n, const char* text);
    // Interface: a plain text link; text is shown escaped, the row's query goes after "?".
    void AddLinkCell(const char* url, const char* text);
    void AddIconLinkCell(const char* url, const char* icon, const char* title);
    // An icon link cell whose address the caller appends to the returned text, already
    // as HTML (what AddIconLinkCell would make of it), between the two calls; the row's
    // query follows it as in AddIconLinkCell. For the links every row of a long list
    // builds, so that they are not escaped again.
    LStringLongTemplate<char>& BeginIconLinkCell();
    void EndIconLinkCell(const char* icon, const char* title);
    // A cell whose HTML the caller appends to the returned text between the two calls
    // (the thread's one cell under construction: no other cell is begun in between);
    // key null: the cell sorts by its own HTML.
    LStringLongTemplate<char>& BeginCell();
    void EndCell(const char* key);

    int CellCount() const { return cellCount; }
    // The cell's HTML and sort key; null past the last cell.
    const char* CellText(int index) const;
    uint32_t CellTextLength(int index) const { return spans[index].textLength; }
    const char* CellKey(int index) const;
    const LWebListCellSpan& CellSpan(int index) const { return spans[index]; }
    // The bytes the cells' HTML and keys take.
    uint64_t TextSize() const { return textLength; }
    // Asks the processor for the row's fields, or for the start of its cells' text (once
    // the fields are in), before they are read: a long list's rows lie apart in memory and
    // a sorted list visits them out of that order, so each visit would wait for memory.
    // Inlined always: a function that only prefetches counts as one without effect, and
    // its calls would be dropped.
    [[gnu::always_inline]] void PrefetchFields() const {
        const char* self = reinterpret_cast<const char*>(this);
        const size_t before = size_t(query - self);
        for (size_t at = 0; at < before; at += 64) __builtin_prefetch(self + at);
    }
    // Only what freeing the row reads.
    [[gnu::always_inline]] void PrefetchHead() const { __builtin_prefetch(this); }
    [[gnu::always_inline]] void PrefetchText() const {
        const char* start = text;
        if (!start) return;
        for (int line = 0; line < 8; line++) __builtin_prefetch(start + line * 64);
    }

    LWebListRow* next = nullptr;
    int sortColumn = 0;
    bool ascending = true;
    int rank = 0;

protected:
    // Three-way comparison of the two rows' keys of the sort column (both present).
    virtual int64_t CompareKeys(const char* a, const char* b) const;

private:
    // Every cell's HTML and then, when it has one of its own, its key, each ended by a
    // NUL, in one text in the row arena, widened in place as cells are added.
    char* text = nullptr;
    uint32_t textLength = 0;
    uint32_t textCapacity = 0;
    // Whether the row holds the arena for its text or cells (a row made with new holds
    // it for itself too).
    bool holdsArena = false;
    // A row of a list rarely has more cells than this: they live in the row itself.
    static constexpr int kFirstSpans = 24;
    LWebListCellSpan firstSpans[kFirstSpans];
    LWebListCellSpan* spans;
    int cellCount = 0;
    int spanCapacity = kFirstSpans;

public:
    // Link parameters (already URL-encoded by the page). Last: a long list's sorting,
    // writing and freeing read the fields above and the cells of every row, and most rows
    // carry no parameters.
    char query[kShortTextSize];

private:

    void AddFormattedCell(const char* key, const char* format, va_list args);
    // The row's query after an escaped address ("?" and the query, escaped).
    void AppendLinkQuery(LStringLongTemplate<char>& html) const;
    // Room in the text for more bytes; false when memory is out.
    bool TextRoom(uint64_t more);
    LWebRowArena& HeldArena();
};

// A row whose listed columns compare as numbers (amounts, counts, document numbers).
class LWebNumericListRow : public LWebListRow {
public:
    void AddNumericColumn(int column);
    bool IsNumericColumn(int column) const;
    bool ComparesAsNumbers() const override { return IsNumericColumn(sortColumn); }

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

// Before the row at index at of rows is visited: asks for the fields of a row some places
// on and the text of a nearer one.
template <class Row>
[[gnu::always_inline]] inline void WebListPrefetchAhead(const std::vector<Row*>& rows, size_t at) {
    constexpr size_t kFieldsAhead = 8, kTextAhead = 4;
    if (at + kFieldsAhead < rows.size()) rows[at + kFieldsAhead]->PrefetchFields();
    if (at + kTextAhead < rows.size()) rows[at + kTextAhead]->PrefetchText();
}
