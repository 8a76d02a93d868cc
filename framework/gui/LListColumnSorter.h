#pragma once
// The column order of every record list: money columns compare as amounts in the
// business's currency format, a day text ("2024-06-08", or in the business's date look
// once the list says it) in such a column as a day, every other column by its bytes
// with ASCII letters folded. Equal cells compare 0, so the order stays consistent for
// the list's sort. Main thread.
#include "framework/core/LDateLook.h"
#include "framework/gui/LListViewSorter.h"

struct LCurrencyFormat;

class LListColumnSorter : public LListViewSorter {
public:
    static constexpr int kMaxNumericColumns = 16;

    // format is the business's (not owned); null reads amounts as plain digits.
    explicit LListColumnSorter(const LCurrencyFormat* format = nullptr) : LListViewSorter(0), currencyFormat(format) {}

    int Compare(const char* textA, const char* textB) override;
    // Keys in the order of CompareCells, while keyedOrder is set.
    bool SortKey(int column, const char* text, std::string& key) const override;

    // Registers a column whose cells are money; false when the table is full.
    bool AddNumericColumn(int columnIndex);
    // Days in such columns may also be written in look ("2024/06/08", "08.06.24").
    void ReadDaysIn(const LDateLook& look) {
        dayLook = look;
        readsDayLook = true;
    }
    bool IsNumericColumn(int columnIndex) const;
    // The comparison of two cells of column, ascending.
    int CompareCells(int columnIndex, const char* textA, const char* textB) const;

    const LCurrencyFormat* currencyFormat;
    // Sorts by keys made once per row. Set only where Compare is this class's own: a
    // subclass that orders otherwise would be sorted by these keys instead.
    bool keyedOrder = false;
    int numericColumns[kMaxNumericColumns] = {};
    int numericColumnCount = 0;
    LDateLook dayLook;
    bool readsDayLook = false;
};
