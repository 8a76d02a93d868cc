/*
 * Packs a document's number, day and window flags into one 64-bit value per row and orders the
 * date column by it. RowData builds the value from the stored date and number; Compare masks it
 * apart again and leaves the other columns to the base class. Both depend on the same bit layout.
 */
#include "app/lists/DocumentListSorter.h"

#include <cstdio>

namespace {

// From the top: 28 bits of number, 28 of day, 8 of flags.
constexpr int kNumberShift = 36;                              // above the flags and the day
constexpr uint64_t kNumberMax = (uint64_t(1) << 28) - 1;      // larger numbers share the top
constexpr uint64_t kDayMask = ((uint64_t(1) << 28) - 1) << 8;  // yyyymmdd fits 27 bits

// "2024-03-05" gives 20240305, so later days compare larger; text that does not parse gives 0 and
// sorts before every real day.
uint64_t DayOf(const char* text) {
    int year = 0, month = 0, day = 0;
    if (!text || sscanf(text, "%d-%d-%d", &year, &month, &day) != 3 || year < 0 || year > 9999) return 0;
    return uint64_t(year) * 10000 + uint64_t(month) * 100 + uint64_t(day);
}

uint64_t NumberOf(const char* text) {
    // "10001", "INV-10", "DFT3": the digits that count up.
    const char* digits = nullptr;
    for (const char* p = text ? text : ""; *p; p++)
        if (*p >= '0' && *p <= '9' && (p == text || p[-1] < '0' || p[-1] > '9')) digits = p;
    if (!digits) return 0;
    uint64_t value = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; p++) {
        // Capped after each digit, so a long run of digits cannot overflow value.
        value = value * 10 + uint64_t(*p - '0');
        if (value > kNumberMax) return kNumberMax;
    }
    return value;
}

}  // namespace

uint64_t LDocumentListSorter::RowData(const char* dateText, const char* number, uint64_t flags) {
    return (NumberOf(number) << kNumberShift) | (DayOf(dateText) << 8) | (flags & kWindowFlags);
}

int LDocumentListSorter::Compare(const char* textA, const char* textB) {
    int sortColumn = manager ? GetSortColumn() : column;
    bool ascending = manager ? IsSortAscending() : true;
    int c = 0;
    if (sortColumn == kDateColumn) {
        // Day first, then number: the flags below never decide.
        uint64_t a = dataA & ~kWindowFlags, b = dataB & ~kWindowFlags;
        uint64_t dayA = a & kDayMask, dayB = b & kDayMask;
        if (dayA != dayB) c = dayA < dayB ? -1 : 1;
        else if (a != b) c = a < b ? -1 : 1;
    } else {
        c = CompareCells(sortColumn, textA, textB);
    }
    return ascending ? c : -c;
}

bool LDocumentListSorter::SortKey(int column, const char* text, std::string& key) const {
    return column != kDateColumn && LListColumnSorter::SortKey(column, text, key);
}
