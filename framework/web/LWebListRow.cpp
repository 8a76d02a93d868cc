#include "framework/web/LWebListRow.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/web/LWebListTableText.h"

namespace {
constexpr uint64_t kFirstText = 512;
}  // namespace

LWebListRow::~LWebListRow() {
    if (spans != firstSpans) delete[] spans;
}

LStringLongTemplate<char>& LWebListRow::BeginCell() {
    if (!text.data) text.Reserve(kFirstText);
    cellStart = text.GetLength();
    return text;
}

void LWebListRow::EndCell(const char* key) {
    if (cellCount == spanCapacity) {
        int grown = spanCapacity * 2;
        LWebListCellSpan* more = new LWebListCellSpan[grown];
        for (int i = 0; i < cellCount; i++) more[i] = spans[i];
        if (spans != firstSpans) delete[] spans;
        spans = more;
        spanCapacity = grown;
    }
    LWebListCellSpan& span = spans[cellCount++];
    span.text = uint32_t(cellStart);
    span.textLength = uint32_t(text.GetLength() - cellStart);
    // The NUL after each part lets the cell's text and key be read in place.
    text.AppendChar(0);
    span.key = span.text;
    if (key) {
        span.key = uint32_t(text.GetLength());
        text.Append(key, strnlen(key, kWebListSortKeyLimit));
        text.AppendChar(0);
    }
}

const char* LWebListRow::CellText(int index) const {
    return index >= 0 && index < cellCount ? text.GetText() + spans[index].text : nullptr;
}

const char* LWebListRow::CellKey(int index) const {
    return index >= 0 && index < cellCount ? text.GetText() + spans[index].key : nullptr;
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
    snprintf(key, sizeof key, "%10u", unsigned(uint32_t(n + 2147483647LL)));
    BeginCell().Append(cellText ? cellText : "");
    EndCell(key);
}

void LWebListRow::AppendLinkStart(LStringLongTemplate<char>& html, const char* url) const {
    html.Append("<a href=\"");
    WebListAppendHtml(html, url);
    if (query[0]) {
        html.Append("?");
        WebListAppendHtml(html, query);
    }
}

void LWebListRow::AddLinkCell(const char* url, const char* linkText) {
    LStringLongTemplate<char>& html = BeginCell();
    AppendLinkStart(html, url);
    html.Append("\">");
    WebListAppendHtml(html, linkText);
    html.Append("</a>");
    EndCell(linkText ? linkText : "");
}

void LWebListRow::AddIconLinkCell(const char* url, const char* icon, const char* title) {
    LStringLongTemplate<char>& html = BeginCell();
    AppendLinkStart(html, url);
    uint32_t linkLength = uint32_t(html.GetLength() - cellStart) - 9;
    const char* link = html.GetText() + cellStart + 9;
    bool plain = !memchr(link, ' ', linkLength) && !memchr(link, '<', linkLength);
    WebListAppendIconLinkTail(html, icon, title);
    EndCell(nullptr);
    spans[cellCount - 1].linkLength = linkLength;
    spans[cellCount - 1].iconLink = true;
    spans[cellCount - 1].linkPlain = plain;
}

int64_t LWebListRow::CompareKeys(const char* a, const char* b) const { return strcasecmp(a, b); }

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
