#pragma once
// The items with their stock quantity and unit value, and the value of the whole
// stock; optionally only the items whose stock is managed.
#include <cstdint>

#include "app/reports/LReportGenerator.h"
#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"

struct ReportStockLine {
    ReportStockLine* next = nullptr;
    char code[264] = {};
    LStringLongTemplate<char> description;
    double quantity = 0;
    int64_t unitValue = 0;  // in units of 10^-digits
    int32_t digits = 0;
};

class LInventoryReport : public LReportGenerator {
public:
    LInventoryReport(LProfile* profile, int sortColumn, bool ascending, bool onlyManaged,
                     LReportClock clock = nullptr);
    void Build() override;

    bool ascending;
    bool onlyManaged;
    LList<ReportStockLine> stockLines;
};
