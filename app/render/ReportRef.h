#pragma once
// What the report drawers need of a built report: its table, the heading texts, the
// summary pairs under the table and the paper orientation. The report engine fills one
// from a built report; the texts stay the report's and live as long as it does.
#include "app/render/ReportTable.h"

struct ReportRef {
    static constexpr int kSummaryPairs = 3;

    const ReportTable* table = nullptr;
    const char* title = "";
    const char* dateLine = "";
    // Shown before the date line; empty in most reports.
    const char* dateLineLabel = "";
    // A pair is shown only when its value is not empty.
    const char* summaryLabels[kSummaryPairs] = {"", "", ""};
    const char* summaryValues[kSummaryPairs] = {"", "", ""};
    bool landscape = false;
};
