#pragma once
// Quantities and sales per item over the invoice lines of a period: lines meet under
// their item code (ignoring case) or, without a code, under their description.
#include <cstdint>

#include "app/reports/LReportGenerator.h"
#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"

struct ReportItemTotal {
    ReportItemTotal* next = nullptr;
    char code[264] = {};
    LStringLongTemplate<char> description;
    double quantity = 0;
    int64_t gross = 0;  // quantity × unit price, in minor units, each line rounded as its invoice rounds it
    int64_t net = 0;    // gross after the discounts the invoices applied
};

class LItemSalesReport : public LReportGenerator {
public:
    LItemSalesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                     LReportClock clock = nullptr);
    void Build() override;

    const ReportPeriod* period;
    bool ascending;
    LList<ReportItemTotal> itemTotals;
};

// u ÷ 10^digits as a double, from the integer quotient and remainder.
double ReportUnitPrice(int64_t unitValue, int digits);
