#pragma once
// The thirteen reports of the web access by their kind numbers (shared by the report
// list, its item-count question, the report form and both downloads): caption, download
// name, the report command whose sort choices and default column it offers (the one
// report table), and the report object each kind builds. The reports compute
// everything; the pages only choose. Connection thread only.
#include <memory>

#include "app/reports/ReportPeriod.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LReportGenerator;

constexpr int kWebReportKindCount = 13;

struct WebReportKind {
    const char* caption;
    const char* downloadName;
    // The report command of the kind (ReportKindOfCommand).
    int command;
    // Whether the form offers the sort column drop-down.
    bool sorted;
};

struct ReportKind;
// The kind's entry in the one report table; null when kind is no kind.
const ReportKind* WebReportTableEntry(int kind);

// Kinds 1 to 13; null for any other number.
const WebReportKind* WebReportKindOf(int kind);
// Kinds 1, 8 and 10 need no period and are fetched straight from the list.
bool WebReportIsDirect(int kind);
// The report of a direct kind, built; null for any other kind.
std::unique_ptr<LReportGenerator> WebMakeDirectReport(LProfile& business, int kind);

// What the report form chose. The period and the customer list stay with the choice,
// which must outlive the report made from it.
struct WebReportChoice {
    int kind = 0;
    ReportPeriod period;
    int sortColumn = 0;
    bool ascending = false;
    LStringListTemplate<char> customers;
    LStringShortTemplate<char> customer;
    int subType = 0;
};
// The report of kinds 2 to 7 and 9 to 13, built; null for any other kind.
std::unique_ptr<LReportGenerator> WebMakePeriodReport(LProfile& business, const WebReportChoice& choice);
