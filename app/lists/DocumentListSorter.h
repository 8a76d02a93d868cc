#pragma once
// The order of a document list: the date column by the documents' days and, on one
// day, by their numbers, in the direction the list is sorted; the other columns as every
// record list orders them. The date cell shows the business's chosen date format, so
// the day and the number travel in the row's data beside the window's own flags.
// Main thread.
#include <cstdint>

#include "framework/gui/LListColumnSorter.h"

class LDocumentListSorter : public LListColumnSorter {
public:
    static constexpr int kDateColumn = 0;
    // The bits of a row's data the window keeps for itself.
    static constexpr uint64_t kWindowFlags = 0xFF;

    explicit LDocumentListSorter(const LCurrencyFormat* format) : LListColumnSorter(format) {}

    // The row's data: the window's flags (kWindowFlags), the day of dateText
    // ("YYYY-MM-DD") and the last run of digits of number.
    static uint64_t RowData(const char* dateText, const char* number, uint64_t flags);

    int Compare(const char* textA, const char* textB) override;
    // The date column has no key of its own text: it sorts through Compare.
    bool SortKey(int column, const char* text, std::string& key) const override;
};
