#include "app/render/ReportRowOrder.h"

#include <cstring>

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

// Merges two sorted runs; a row of the second run goes first only when it strictly
// belongs before the first run's row, so equal rows keep their order.
ReportRow* Merge(ReportRow* first, ReportRow* second, bool ascending) {
    ReportRow* head = nullptr;
    ReportRow** tail = &head;
    while (first && second) {
        int order = CompareRows(second, first);
        bool takeSecond = ascending ? order < 0 : order > 0;
        ReportRow*& from = takeSecond ? second : first;
        *tail = from;
        tail = &from->next;
        from = from->next;
    }
    *tail = first ? first : second;
    return head;
}

}  // namespace

bool ListRowLess(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) < 0; }
bool ListRowEqual(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) == 0; }
bool ListRowGreater(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) > 0; }

void ReportSortRows(ReportTable& table, bool ascending) {
    // A bottom-up merge sort on the list itself: stable, n log n, no extra array, and
    // only ever links rows it holds, whatever the comparison answers.
    ReportRow* list = table.rows;
    if (!list || !list->next) return;
    for (size_t width = 1;; width *= 2) {
        ReportRow* remaining = list;
        ReportRow* head = nullptr;
        ReportRow** tail = &head;
        size_t merges = 0;
        while (remaining) {
            merges++;
            ReportRow* first = remaining;
            ReportRow* cut = first;
            for (size_t i = 1; i < width && cut->next; i++) cut = cut->next;
            ReportRow* second = cut->next;
            cut->next = nullptr;
            remaining = nullptr;
            if (second) {
                cut = second;
                for (size_t i = 1; i < width && cut->next; i++) cut = cut->next;
                remaining = cut->next;
                cut->next = nullptr;
            }
            *tail = Merge(first, second, ascending);
            while (*tail) tail = &(*tail)->next;
        }
        list = head;
        if (merges <= 1) break;
    }
    table.rows = list;
}
