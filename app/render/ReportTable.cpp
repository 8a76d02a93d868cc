/*
 * Stores report rows as linked lists whose rows, cells and texts are cut from heap blocks owned by
 * the table. Nothing is released singly: ReportFreeRows drops the whole chain, and both the reset
 * and the destructor go through it, so row, cell and text pointers last only until then. Texts are
 * copied in, so callers may discard theirs. A cell's sort text is picked while it is appended,
 * which means sortColumn must be set after ReportTableReset and before the first row is added.
 */
#include "app/render/ReportTable.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

// Only the link at the front of a block; the usable bytes follow it in the same heap piece.
struct ReportTable::Block {
    Block* next;
};

namespace {

constexpr size_t kFirstBlockBytes = 16 * 1024;
constexpr size_t kLargestBlockBytes = 256 * 1024;
constexpr size_t kAlign = alignof(std::max_align_t);

// Bytes from the table's storage, aligned for any of its structures; null when the
// heap is exhausted. Blocks double up to a ceiling; a request larger than that gets a
// block of its own.
void* TableBytes(ReportTable& table, size_t bytes) {
    // Rounding each request up keeps spare aligned for the next one: with an alignment of 16, 20
    // bytes take 32.
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (bytes > table.spareBytes) {
        size_t size = table.nextBlockBytes ? table.nextBlockBytes : kFirstBlockBytes;
        // Sizes run 16, 32, 64, 128 and 256 KB and then stay at 256.
        if (size < kLargestBlockBytes) table.nextBlockBytes = size * 2;
        constexpr size_t header = (sizeof(ReportTable::Block) + kAlign - 1) & ~(kAlign - 1);
        // Such a block is filled entirely by its request, so the next one starts another block.
        // What was left of the previous block stays unused until the table is freed.
        if (bytes > size - header) size = bytes + header;
        auto* block = static_cast<ReportTable::Block*>(malloc(size));
        if (!block) return nullptr;
        block->next = table.blocks;
        table.blocks = block;
        table.spare = reinterpret_cast<char*>(block) + header;
        table.spareBytes = size - header;
    }
    void* p = table.spare;
    table.spare += bytes;
    table.spareBytes -= bytes;
    return p;
}

// Objects built here are never destroyed, only their bytes released, so T must not own anything
// that needs a destructor.
template <typename T>
T* TableNew(ReportTable& table) {
    void* p = TableBytes(table, sizeof(T));
    return p ? new (p) T : nullptr;
}

}  // namespace

ReportTable::~ReportTable() { ReportFreeRows(*this); }

void ReportTableReset(ReportTable& table, LProfile* business, const ReportColumn* columns) {
    ReportFreeRows(table);
    table.trailing = false;
    table.framed = false;
    table.shadeRows = false;
    table.title[0] = 0;
    table.subtitle[0] = 0;
    table.business = business;
    table.columns = columns;
    // No cell index equals -1, so no sort text is taken until the caller chooses a column.
    table.sortColumn = -1;
    table.rowCount = 0;
}

ReportRow* ReportAddRowTexts(ReportTable& table, int count, int style, int indentBefore, int padAfter,
                             bool underline, const char* const* texts) {
    // The row, its cells and their texts in one piece of the table's storage: long
    // reports and statements append rows by the thousand.
    const size_t cells = count > 0 ? size_t(count) : 0;
    // Lengths count the terminator, and 0 marks a null or empty text, whose cell keeps its default
    // "": "Ann", null and "12.50" give 4, 0 and 6. Rows of more than 16 cells are added cell by
    // cell instead.
    size_t lengths[16];
    const bool measured = cells <= std::size(lengths);
    size_t textBytes = 0;
    if (measured) {
        for (size_t i = 0; i < cells; i++) {
            lengths[i] = texts[i] && *texts[i] ? strlen(texts[i]) + 1 : 0;
            textBytes += lengths[i];
        }
    }
    constexpr size_t rowBytes = (sizeof(ReportRow) + kAlign - 1) & ~(kAlign - 1);
    const size_t cellBytes = measured ? cells * sizeof(ReportCell) : 0;
    // Row first, then cells, then texts, which need no alignment. The row is linked only at the
    // end, so a failure here leaves the list as it was.
    char* piece = static_cast<char*>(TableBytes(table, rowBytes + cellBytes + textBytes));
    if (!piece) return nullptr;
    ReportRow* row = new (piece) ReportRow;
    row->style = style;
    row->indentBefore = indentBefore;
    row->padAfter = padAfter;
    row->underlineLastColumn = underline;
    row->table = &table;
    if (measured) {
        auto* cell = reinterpret_cast<ReportCell*>(piece + rowBytes);
        char* text = piece + rowBytes + cellBytes;
        for (size_t i = 0; i < cells; i++, cell++) {
            new (cell) ReportCell;
            if (lengths[i]) {
                memcpy(text, texts[i], lengths[i]);
                cell->text.data = text;
                text += lengths[i];
            }
            if (row->lastCell) row->lastCell->next = cell;
            else row->cells = cell;
            row->lastCell = cell;
            if (row->cellCount++ == table.sortColumn) row->sortText = cell->text.GetText();
        }
    } else {
        for (size_t i = 0; i < cells; i++) ReportRowAddCell(row, texts[i]);
    }
    ReportRow** tail = &table.rows;
    // Sorting can give lastAdded a follower: if A, B, C become C, B, A, the last added row C is
    // now first. The search for the end then starts from the head.
    if (table.rows && table.lastAdded && !table.lastAdded->next) tail = &table.lastAdded->next;
    while (*tail) tail = &(*tail)->next;
    *tail = row;
    table.lastAdded = row;
    return row;
}

void ReportRowSetCellStyle(ReportRow* row, int index, int style) {
    if (!row || index < 0) return;
    ReportCell* cell = row->cells;
    for (; cell && index > 0; index--) cell = cell->next;
    // Replaces the earlier marks, so several have to be combined in one call.
    if (cell) cell->flags = style;
}

ReportCell* ReportRowAddCell(ReportRow* row, const char* text) {
    if (!row || !row->table) return nullptr;
    ReportCell* cell = TableNew<ReportCell>(*row->table);
    if (!cell) return nullptr;
    if (text && *text) {
        size_t length = strlen(text);
        char* copy = static_cast<char*>(TableBytes(*row->table, length + 1));
        // The cell is not linked yet, so a failed copy leaves the row unchanged.
        if (!copy) return nullptr;
        memcpy(copy, text, length + 1);
        cell->text.data = copy;
    }
    if (row->lastCell) row->lastCell->next = cell;
    else row->cells = cell;
    row->lastCell = cell;
    if (row->cellCount++ == row->table->sortColumn) row->sortText = cell->text.GetText();
    return cell;
}

void ReportFreeRows(ReportTable& table) {
    for (ReportTable::Block* block = table.blocks; block;) {
        ReportTable::Block* next = block->next;
        free(block);
        block = next;
    }
    // Clearing the pointers makes a second call do nothing and lets the table be filled again.
    // Flags, titles and sortColumn are kept.
    table.blocks = nullptr;
    table.spare = nullptr;
    table.spareBytes = 0;
    table.nextBlockBytes = 0;
    table.rows = nullptr;
    table.lastAdded = nullptr;
}

int ReportCellCount(const ReportRow* row) {
    int n = 0;
    for (const ReportCell* cell = row ? row->cells : nullptr; cell; cell = cell->next) n++;
    return n;
}

const ReportCell* ReportRowCell(const ReportRow* row, int index) {
    const ReportCell* cell = row ? row->cells : nullptr;
    for (; cell && index > 0; index--) cell = cell->next;
    // A negative index skips the loop and gives null, as does one past the end.
    return index == 0 ? cell : nullptr;
}

const char* ReportCellText(const ReportRow* row, int index) {
    const ReportCell* cell = ReportRowCell(row, index);
    return cell ? cell->text.GetText() : "";
}

int ReportColumnCount(const ReportColumn* columns) {
    int n = 0;
    while (columns && columns[n].title) n++;
    return n;
}
