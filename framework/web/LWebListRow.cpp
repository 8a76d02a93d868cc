#include "framework/web/LWebListRow.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

void LWebListCell::Init(const char* cellText) {
    text.SetText(cellText);
    sortKey.SetText(cellText);
}

void LWebListCell::InitWithKey(const char* key, const char* cellText) {
    text.SetText(cellText);
    sortKey.Empty();
    sortKey.Append(key, strnlen(key, kWebListSortKeyLimit));
}

LWebListRow::~LWebListRow() {
    while (cells) {
        LWebListCell* following = cells->next;
        delete cells;
        cells = following;
    }
}

void LWebListRow::AppendCell(LWebListCell* cell) {
    LWebListCell** end = &cells;
    while (*end) end = &(*end)->next;
    *end = cell;
}

int LWebListRow::CellCount() const {
    int n = 0;
    for (const LWebListCell* cell = cells; cell; cell = cell->next) n++;
    return n;
}

const LWebListCell* LWebListRow::CellAt(int index) const {
    const LWebListCell* cell = cells;
    for (int i = 0; cell && i < index; i++) cell = cell->next;
    return index < 0 ? nullptr : cell;
}

namespace {

// A cell of formatted text, keyed by key (its own text when key is null).
LWebListCell* FormattedCell(const char* key, const char* format, va_list args) {
    LStringLongTemplate<char> text;
    text.AppendFormatV(format, args);
    LWebListCell* cell = new LWebListCell;
    if (key) cell->InitWithKey(key, text.GetText());
    else cell->Init(text.GetText());
    return cell;
}

}  // namespace

void LWebListRow::AddCell(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendCell(FormattedCell(nullptr, format, args));
    va_end(args);
}

void LWebListRow::AddCellWithSortKey(const char* key, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendCell(FormattedCell(key, format, args));
    va_end(args);
}

void LWebListRow::AddNumberCell(int64_t n, const char* text) {
    // Shifted into the unsigned range and blank-padded, whole numbers sort as text.
    char key[32];
    snprintf(key, sizeof key, "%10u", unsigned(uint32_t(n + 2147483647LL)));
    LWebListCell* cell = new LWebListCell;
    cell->InitWithKey(key, text);
    AppendCell(cell);
}

void LWebListRow::AddLinkCell(const char* url, const char* text) {
    LStringLongTemplate<char> html;
    if (query[0]) html.AppendFormat("<a href=\"%H?%H\">%H</a>", url, query, text);
    else html.AppendFormat("<a href=\"%H\">%H</a>", url, text);
    LWebListCell* cell = new LWebListCell;
    cell->InitWithKey(text, html.GetText());
    AppendCell(cell);
}

void LWebListRow::AddIconLinkCell(const char* url, const char* icon, const char* title) {
    LStringLongTemplate<char> html;
    html.AppendFormat("<a href=\"%H%s%H\"><img src=\"%H\" height=16 width=16 title=\"%H\" alt=\"%H\" border=0></a>", url,
                      query[0] ? "?" : "", query, icon, title, title);
    LWebListCell* cell = new LWebListCell;
    cell->Init(html.GetText());
    AppendCell(cell);
}

int64_t LWebListRow::CompareKeys(const char* a, const char* b) const { return strcasecmp(a, b); }

bool LWebListRow::Compare(const LWebListRow& other) const {
    if (rank != other.rank) return rank < other.rank;
    const LWebListCell* mine = CellAt(sortColumn);
    const LWebListCell* theirs = other.CellAt(sortColumn);
    // A missing cell sorts first in both directions, and two missing cells are equal,
    // so the order stays a strict weak one that a sort may rely on.
    if (!mine || !theirs) return !mine && theirs;
    int64_t c = CompareKeys(mine->sortKey.GetText(), theirs->sortKey.GetText());
    return ascending ? c < 0 : c > 0;
}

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
    constexpr int64_t kLimit = INT64_MAX / 10 - 9;
    int64_t n = 0;
    for (; *text; text++) {
        if (*text < '0' || *text > '9') continue;
        if (n >= kLimit) continue;
        n = n * 10 + (*text - '0');
    }
    return negative ? -n : n;
}
