#pragma once
// Invoiced and paid sums per chosen customer over the invoices of a period.
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportNameTotal.h"

class LSalesByCustomerReport : public LReportGenerator {
public:
    LSalesByCustomerReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                           const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;

    const ReportPeriod* period;
    const LStringListTemplate<char>* customers;
    bool ascending;
    // first = invoiced, second = paid.
    ReportNameTotalList customerTotals;
};
