#include "app/render/ReportRowOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "framework/core/LNumberFormat.h"

namespace {

// -1, 0 or 1 by the first rule that applies.
int CompareRows(const ReportRow* a, const ReportRow* b) {
    if (a->style != b->style) return a->style < b->style ? -1 : 1;
    if (a->key != 0) return a->key < b->key ? -1 : a->key > b->key ? 1 : 0;
    const char* left = a->sortText ? a->sortText : "";
    const char* right = b->sortText ? b->sortText : "";
    const LProfile* business = a->table ? a->table->business : nullptr;
    if (business && IsValidMoneyText(*business, left) && IsValidMoneyText(*business, right)) {
        int64_t x = business->currencyFormat.ParseAmount(left);
        int64_t y = business->currencyFormat.ParseAmount(right);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const char* decimal = business ? business->currencyFormat.decimalSeparator : ".";
    if (IsPercentNumber(decimal, left) && IsPercentNumber(decimal, right)) {
        double x = ParsePercent(decimal, left);
        double y = ParsePercent(decimal, right);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    for (;; left++, right++) {
        unsigned char x = static_cast<unsigned char>(*left);
        unsigned char y = static_cast<unsigned char>(*right);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

}  // namespace

bool ListRowLess(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) < 0; }
bool ListRowEqual(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) == 0; }
bool ListRowGreater(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) > 0; }

void ReportSortRows(ReportTable& table, bool ascending) {
    // Sorted as an array of the rows and linked again: a stable sort, so equal rows keep
    // their order, that never follows the list from row to row while it compares.
    std::vector<ReportRow*> rows;
    for (ReportRow* row = table.rows; row; row = row->next) rows.push_back(row);
    if (rows.size() < 2) return;
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) < 0; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) > 0; });
    for (size_t i = 0; i + 1 < rows.size(); i++) rows[i]->next = rows[i + 1];
    rows.back()->next = nullptr;
    table.rows = rows.front();
}
