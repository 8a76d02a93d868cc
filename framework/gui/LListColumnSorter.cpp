#include "framework/gui/LListColumnSorter.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/LCurrencyFormat.h"

namespace {

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// "YYYY-M-D" with one or two digits for month and day: the day as yyyymmdd.
bool ReadStoredDay(const char* text, int64_t* day) {
    const char* p = text;
    while (*p == ' ') p++;
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        while (*p >= '0' && *p <= '9' && digits[i] < 5) parts[i] = parts[i] * 10 + (*p++ - '0'), digits[i]++;
        if (i < 2 && *p++ != '-') return false;
    }
    while (*p == ' ') p++;
    if (*p || digits[0] != 4 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1 || digits[2] > 2) return false;
    *day = int64_t(parts[0]) * 10000 + parts[1] * 100 + parts[2];
    return true;
}

// The stored form, else (when given) the look's: the day as yyyymmdd.
bool ReadDayText(const char* text, int64_t* day, const LDateLook* look) {
    if (ReadStoredDay(text, day)) return true;
    int year = 0, month = 0, date = 0;
    if (!look || !LDateLookRead(*look, text, year, month, date)) return false;
    *day = int64_t(year) * 10000 + month * 100 + date;
    return true;
}

int FoldedCompare(const char* a, const char* b) {
    for (;; a++, b++) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

int64_t ReadAmount(const LCurrencyFormat* format, const char* text) {
    if (format) return format->ParseAmount(text);
    int64_t value = 0;
    bool negative = false;
    for (const char* p = text; *p; p++) {
        if (*p == '-') negative = true;
        else if (*p >= '0' && *p <= '9' && value < INT64_MAX / 10 - 10) value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

// Whether a cell reads as money: empty, or an optional sign with only blanks and the
// currency symbol before it, then digits, separators and the symbol. "INV-10" and
// "rcr-9" are numbers with a prefix, not negative amounts.
bool IsMoneyCell(const LCurrencyFormat* format, const char* text) {
    const char* skipped[] = {format ? format->currencySymbol : "", format ? format->groupSeparator : "",
                             format ? format->decimalSeparator : ""};
    bool signSeen = false, digitSeen = false;
    for (const char* p = text; *p;) {
        unsigned char c = static_cast<unsigned char>(*p);
        size_t skip = 0;
        for (const char* token : skipped)
            if (!skip && *token && strncmp(p, token, strlen(token)) == 0) skip = strlen(token);
        if (skip) {
            p += skip;
            continue;
        }
        if (c <= ' ') {
            p++;
            continue;
        }
        if (c == '-' || c == '+') {
            if (signSeen || digitSeen) return false;
            signSeen = true;
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c != ',' && c != '.' && c != '(' && c != ')') {
            return false;
        }
        p++;
    }
    return true;
}

}  // namespace

bool LListColumnSorter::AddNumericColumn(int columnIndex) {
    if (IsNumericColumn(columnIndex)) return true;
    if (numericColumnCount >= kMaxNumericColumns) return false;
    numericColumns[numericColumnCount++] = columnIndex;
    return true;
}

bool LListColumnSorter::IsNumericColumn(int columnIndex) const {
    for (int i = 0; i < numericColumnCount; i++)
        if (numericColumns[i] == columnIndex) return true;
    return false;
}

int LListColumnSorter::CompareCells(int columnIndex, const char* textA, const char* textB) const {
    const char* a = textA ? textA : "";
    const char* b = textB ? textB : "";
    if (!IsNumericColumn(columnIndex)) return FoldedCompare(a, b);
    // A day text would read as a negative amount (its hyphens) and sort the calendar
    // backwards: days compare as days, and stand after every amount.
    int64_t dayA = 0, dayB = 0;
    const LDateLook* look = readsDayLook ? &dayLook : nullptr;
    bool isDayA = ReadDayText(a, &dayA, look), isDayB = ReadDayText(b, &dayB, look);
    if (isDayA != isDayB) return isDayA ? 1 : -1;
    if (isDayA) return Sign(dayA - dayB);
    // Texts that are no amounts ("INV-10") stand after the amounts, in their own order.
    bool moneyA = IsMoneyCell(currencyFormat, a), moneyB = IsMoneyCell(currencyFormat, b);
    if (moneyA != moneyB) return moneyA ? -1 : 1;
    if (!moneyA) return FoldedCompare(a, b);
    int64_t amountA = ReadAmount(currencyFormat, a), amountB = ReadAmount(currencyFormat, b);
    return amountA < amountB ? -1 : amountA > amountB ? 1 : 0;
}

namespace {
// 8 bytes that compare as the signed value does.
void AppendOrderedInt64(std::string& key, int64_t value) {
    uint64_t bits = uint64_t(value) ^ (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8) key.push_back(char((bits >> shift) & 0xFF));
}

void AppendFolded(std::string& key, const char* text) {
    for (const char* p = text; *p; p++) key.push_back(*p >= 'A' && *p <= 'Z' ? char(*p + 32) : *p);
}
}  // namespace

bool LListColumnSorter::SortKey(int columnIndex, const char* text, std::string& key) const {
    if (!keyedOrder) return false;
    const char* t = text ? text : "";
    key.clear();
    if (!IsNumericColumn(columnIndex)) {
        AppendFolded(key, t);
        return true;
    }
    // As CompareCells: amounts first by value, then other texts folded, then days.
    int64_t day = 0;
    if (ReadDayText(t, &day, readsDayLook ? &dayLook : nullptr)) {
        key.push_back('\x02');
        AppendOrderedInt64(key, day);
    } else if (IsMoneyCell(currencyFormat, t)) {
        key.push_back('\x00');
        AppendOrderedInt64(key, ReadAmount(currencyFormat, t));
    } else {
        key.push_back('\x01');
        AppendFolded(key, t);
    }
    return true;
}

int LListColumnSorter::Compare(const char* textA, const char* textB) {
    int sortColumn = manager ? GetSortColumn() : column;
    bool ascending = manager ? IsSortAscending() : true;
    int c = CompareCells(sortColumn, textA, textB);
    return ascending ? c : -c;
}
