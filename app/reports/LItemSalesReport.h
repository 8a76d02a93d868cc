#pragma once
// Quantities and sales per item over the invoice lines of a period: lines meet under
// their item code (ignoring case) or, without a code, under their description.
#include "app/reports/LReportGenerator.h"
#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"

struct ReportItemTotal {
    ReportItemTotal* next = nullptr;
    char code[264] = {};
    LStringLongTemplate<char> description;
    double quantity = 0;
    double gross = 0;  // quantity × unit price, in currency units
    double net = 0;    // gross after line discounts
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

// An amount in currency units as minor units, truncated toward zero after dropping the
// binary noise of the double (so 1.15 is 115 minor units, 0.999 is 99).
int64_t ReportCurrencyUnitsToMinor(double value, int currencyDecimals);
// u ÷ 10^digits as a double, from the integer quotient and remainder.
double ReportUnitPrice(int64_t unitValue, int digits);
