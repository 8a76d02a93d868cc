#pragma once
// The order of report rows: by row style (data before totals), then by the numeric key
// when the first row has one, then by the sort texts as money of the business, as
// numbers or percentages, or as text ignoring ASCII case. One thread, like the table.
#include "app/render/ReportTable.h"

// Interface: whether row a comes before row b in the order ReportSortRows sorts by.
bool ListRowLess(const ReportRow* a, const ReportRow* b);
// Interface: whether the two rows hold the same place in that order.
bool ListRowEqual(const ReportRow* a, const ReportRow* b);
// Interface: neither equal nor before.
bool ListRowGreater(const ReportRow* a, const ReportRow* b);

// Relinks the rows smallest first (ascending) or largest first. Rows that compare equal
// keep their order either way, and a comparison that is not a consistent order (texts
// that mix money and words) still ends with every row listed once.
void ReportSortRows(ReportTable& table, bool ascending);
