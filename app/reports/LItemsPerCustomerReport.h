/*
 * Declares a report that keeps its result as a list of item quantities for one customer and
 * period, filled for Build's output.
 */
#pragma once
// The quantities of each item one customer bought over the invoices of a period.
#include "app/reports/LReportGenerator.h"
#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"

// Each node carries its own link, so it can be in one list at a time.
struct ReportItemQuantity {
    ReportItemQuantity* next = nullptr;
    char code[264] = {};
    LStringLongTemplate<char> description;
    double quantity = 0;
};

class LItemsPerCustomerReport : public LReportGenerator {
public:
    LItemsPerCustomerReport(LProfile* profile, const ReportPeriod* period, const char* customerName, int sortColumn,
                            bool ascending, LReportClock clock = nullptr);
    void Build() override;

    // Held as a pointer: the text must stay alive while the report reads it.
    const char* customerName;
    bool ascending;
    const ReportPeriod* period;
    LList<ReportItemQuantity> itemQuantities;
};
