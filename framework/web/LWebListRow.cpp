/*
 * Cells are built as HTML in one buffer per thread and then copied, with an optional sort key,
 * into the row's single text in the thread's arena. The adding methods share one path: BeginCell
 * empties the buffer, the HTML is appended, and EndCell makes room, copies and records the offsets
 * in a span. Compare later reads the keys back through those offsets. The row holds the arena
 * while it has text or spans there, and its destructor lets go of it.
 */
#include "framework/web/LWebListRow.h"

#include <strings.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/web/LWebListTableText.h"

namespace {

// The cell under construction on this thread (BeginCell to EndCell), kept between cells
// so that building one allocates nothing.
LStringLongTemplate<char>& CellUnderConstruction() {
    thread_local LStringLongTemplate<char> cell;
    return cell;
}

}  // namespace

// Being noexcept, a null return makes the new expression yield null without running the
// constructor. The hold taken here is the row object's own, let go in operator delete.
void* LWebListRow::operator new(size_t bytes) noexcept {
    LWebRowArena& arena = LWebRowArena::OfThread();
    void* row = arena.Take(bytes);
    if (row) arena.Hold();
    return row;
}

void LWebListRow::operator delete(void* row) noexcept {
    if (row) LWebRowArena::OfThread().Let();
}

// Lets go of the hold taken for text and spans. For a row made with new, the object's own hold
// lasts until operator delete, after this has run.
LWebListRow::~LWebListRow() {
    if (holdsArena) LWebRowArena::OfThread().Let();
}

// Takes one hold at the first use, however many pieces the row takes afterwards, so the
// destructor's single Let balances it.
LWebRowArena& LWebListRow::HeldArena() {
    LWebRowArena& arena = LWebRowArena::OfThread();
    if (!holdsArena) {
        arena.Hold();
        holdsArena = true;
    }
    return arena;
}

// Changes only the capacity and perhaps where the text lies; the caller advances textLength. A
// pointer into the text may be stale after this, which is why spans keep offsets.
bool LWebListRow::TextRoom(uint64_t more) {
    uint64_t need = uint64_t(textLength) + more;
    if (need <= textCapacity) return true;
    if (need > UINT32_MAX) return false;
    LWebRowArena& arena = HeldArena();
    // A row is built before the next one starts: its text is the arena's last piece and
    // grows where it is, to the byte.
    if (arena.Widen(text, need)) {
        textCapacity = uint32_t(need);
        return true;
    }
    // Doubling keeps repeated moves rare: with a capacity of 100, a need of 130 takes 200, while a
    // need of 250 takes just 250.
    uint64_t grown = text && 2 * uint64_t(textCapacity) > need ? 2 * uint64_t(textCapacity) : need;
    if (grown > UINT32_MAX) grown = need;
    char* moved = static_cast<char*>(arena.Take(grown));
    if (!moved) return false;
    if (textLength) memcpy(moved, text, textLength);
    text = moved;
    textCapacity = uint32_t(grown);
    return true;
}

LStringLongTemplate<char>& LWebListRow::BeginCell() {
    LStringLongTemplate<char>& cell = CellUnderConstruction();
    cell.Empty();
    return cell;
}

// When memory runs out the cell is left out and cellCount stays as it was, which EndIconLinkCell
// checks.
void LWebListRow::EndCell(const char* key) {
    const LStringLongTemplate<char>& cell = CellUnderConstruction();
    if (cellCount == spanCapacity) {
        int grown = spanCapacity * 2;
        auto* more = static_cast<LWebListCellSpan*>(HeldArena().Take(sizeof(LWebListCellSpan) * size_t(grown)));
        if (!more) return;
        for (int i = 0; i < cellCount; i++) more[i] = spans[i];
        spans = more;
        spanCapacity = grown;
    }
    uint64_t cellLength = cell.GetLength();
    // Only a key of its own is cut to the limit; a cell without one is compared by its whole HTML.
    size_t keyLength = key ? strnlen(key, kWebListSortKeyLimit) : 0;
    // The NUL after each part lets the cell's text and key be read in place.
    if (!TextRoom(cellLength + 1 + (key ? keyLength + 1 : 0))) return;
    // With textLength at 10, the cell "ab" with key "7" gets text 10 and key 13, and textLength
    // ends at 15.
    LWebListCellSpan& span = spans[cellCount++];
    span = LWebListCellSpan();
    span.text = textLength;
    span.textLength = uint32_t(cellLength);
    memcpy(text + textLength, cell.GetText(), cellLength);
    textLength += uint32_t(cellLength);
    text[textLength++] = 0;
    span.key = span.text;
    if (key) {
        span.key = textLength;
        memcpy(text + textLength, key, keyLength);
        textLength += uint32_t(keyLength);
        text[textLength++] = 0;
    }
}

// The pointer holds only until another cell is added, since the text may move then.
const char* LWebListRow::CellText(int index) const {
    return index >= 0 && index < cellCount ? text + spans[index].text : nullptr;
}

const char* LWebListRow::CellKey(int index) const {
    return index >= 0 && index < cellCount ? text + spans[index].key : nullptr;
}

void LWebListRow::AddFormattedCell(const char* key, const char* format, va_list args) {
    BeginCell().AppendFormatV(format, args);
    EndCell(key);
}

void LWebListRow::AddCell(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddFormattedCell(nullptr, format, args);
    va_end(args);
}

void LWebListRow::AddCellWithSortKey(const char* key, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddFormattedCell(key, format, args);
    va_end(args);
}

void LWebListRow::AddTextCell(const char* key, const char* cellText) {
    WebListAppendHtml(BeginCell(), cellText);
    EndCell(key);
}

void LWebListRow::AddNumberCell(int64_t n, const char* cellText) {
    // Shifted into the unsigned range and blank-padded, whole numbers sort as text.
    char key[32];
    // -2147483647 gives a key of 0 and 5 gives 2147483652, both padded to ten places. The order
    // holds up to 2147483648, where the shifted value fills 32 bits.
    snprintf(key, sizeof key, "%10u", unsigned(uint32_t(n + 2147483647LL)));
    BeginCell().Append(cellText ? cellText : "");
    EndCell(key);
}

void LWebListRow::AddLinkCell(const char* url, const char* linkText) {
    LStringLongTemplate<char>& html = BeginCell();
    html.Append("<a href=\"");
    WebListAppendHtml(html, url);
    AppendLinkQuery(html);
    html.Append("\">");
    WebListAppendHtml(html, linkText);
    html.Append("</a>");
    // Keyed by the unescaped link text, so that the address does not decide the order; a null text
    // gives an empty key.
    EndCell(linkText ? linkText : "");
}

void LWebListRow::AppendLinkQuery(LStringLongTemplate<char>& html) const {
    if (!query[0]) return;
    html.Append("?");
    WebListAppendHtml(html, query);
}

void LWebListRow::AddIconLinkCell(const char* url, const char* icon, const char* title) {
    WebListAppendHtml(BeginIconLinkCell(), url);
    EndIconLinkCell(icon, title);
}

LStringLongTemplate<char>& LWebListRow::BeginIconLinkCell() {
    LStringLongTemplate<char>& html = BeginCell();
    html.Append("<a href=\"", 9);
    return html;
}

// The address is measured and searched before the tail is appended, because the tail would add its
// own blanks and "<" and may move the buffer that link points into.
void LWebListRow::EndIconLinkCell(const char* icon, const char* title) {
    LStringLongTemplate<char>& html = CellUnderConstruction();
    AppendLinkQuery(html);
    // After "<a href=\"".
    uint32_t linkLength = uint32_t(html.GetLength()) - 9;
    const char* link = html.GetText() + 9;
    bool plain = !memchr(link, ' ', linkLength) && !memchr(link, '<', linkLength);
    WebListAppendIconLinkTail(html, icon, title);
    int before = cellCount;
    EndCell(nullptr);
    // Without this check a cell that was left out would mark the one before it as an icon link.
    if (cellCount == before) return;
    spans[cellCount - 1].linkLength = linkLength;
    spans[cellCount - 1].iconLink = true;
    spans[cellCount - 1].linkPlain = plain;
}

int64_t LWebListRow::CompareKeys(const char* a, const char* b) const { return strcasecmp(a, b); }

// Rank ignores the direction: a lower rank comes first in descending order too. Both keys are
// taken from this row's sortColumn.
bool LWebListRow::Compare(const LWebListRow& other) const {
    if (rank != other.rank) return rank < other.rank;
    const char* mine = CellKey(sortColumn);
    const char* theirs = other.CellKey(sortColumn);
    // A missing cell sorts first in both directions, and two missing cells are equal,
    // so the order stays a strict weak one that a sort may rely on.
    if (!mine || !theirs) return !mine && theirs;
    int64_t c = CompareKeys(mine, theirs);
    return ascending ? c < 0 : c > 0;
}

// Columns past the limit are ignored and go on comparing as text.
void LWebNumericListRow::AddNumericColumn(int column) {
    if (numericColumnCount < kMaxNumericColumns) numericColumns[numericColumnCount++] = column;
}

bool LWebNumericListRow::IsNumericColumn(int column) const {
    for (int i = 0; i < numericColumnCount; i++)
        if (numericColumns[i] == column) return true;
    return false;
}

int64_t LWebNumericListRow::CompareKeys(const char* a, const char* b) const {
    if (!IsNumericColumn(sortColumn)) return LWebListRow::CompareKeys(a, b);
    // "1,200" sorts after "950" here, though as text it would come first.
    int64_t x = WebTextToNumber(a), y = WebTextToNumber(b);
    // Compared, not subtracted: the difference of two large amounts could overflow.
    return x < y ? -1 : (x > y ? 1 : 0);
}

int64_t WebTextToNumber(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        text++;
    } else if (*text == '+') {
        text++;
    }
    // Below this limit, ten times n plus a digit still fits in 64 bits. Once n reaches it, further
    // digits are dropped and n stays put, so the negation at the end cannot overflow either.
    constexpr int64_t kLimit = INT64_MAX / 10 - 9;
    int64_t n = 0;
    for (; *text; text++) {
        // "-1,234.50" becomes -123450; a key without digits becomes 0.
        if (*text < '0' || *text > '9') continue;
        if (n >= kLimit) continue;
        n = n * 10 + (*text - '0');
    }
    return negative ? -n : n;
}
