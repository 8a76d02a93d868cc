#pragma once
// Sales (invoice totals without shipping) per sales person over a period, with each
// person's rounded share of the whole.
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportNameTotal.h"

class LSalesPersonsReport : public LReportGenerator {
public:
    LSalesPersonsReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                        LReportClock clock = nullptr);
    void Build() override;

    const ReportPeriod* period;
    bool ascending;
    // first = sales.
    ReportNameTotalList personTotals;
};
