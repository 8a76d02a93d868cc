#pragma once
// The order of report rows: by row style (data before totals), then by the numeric key
// when the first row has one, then by the sort texts as money of the business, as
// numbers or percentages, or as text ignoring ASCII case. One thread, like the table.
#include "app/render/ReportTable.h"

// Relinks the rows smallest first (ascending) or largest first. Rows that compare equal
// keep their order either way, and a comparison that is not a consistent order (texts
// that mix money and words) still ends with every row listed once.
void ReportSortRows(ReportTable& table, bool ascending);
