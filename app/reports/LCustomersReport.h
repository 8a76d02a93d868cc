#pragma once
// The customer list: name, address on one line, balance, oldest due day, last invoice
// and phone. Building it may store the joined address in a customer that has none.
#include "app/reports/LReportGenerator.h"

class LCustomersReport : public LReportGenerator {
public:
    LCustomersReport(LProfile* profile, int sortColumn, bool ascending, LReportClock clock = nullptr);
    void Build() override;

    bool ascending;
};
