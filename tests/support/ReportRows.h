#pragma once
// A report table's rows as the tests count and index them (every row, hidden and
// summary rows too).
#include "app/render/ReportTable.h"

namespace testsupport {

inline int RowCount(const ReportTable& table) {
    int n = 0;
    for (const ReportRow* row = table.rows; row; row = row->next) n++;
    return n;
}

// The row at index, null past the last.
inline const ReportRow* RowAt(const ReportTable& table, int index) {
    const ReportRow* row = table.rows;
    for (; row && index > 0; index--) row = row->next;
    return index == 0 ? row : nullptr;
}

}  // namespace testsupport
