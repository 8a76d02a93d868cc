#pragma once
// Sales (invoice totals without shipping) per sales person over a period, with each
// person's rounded share of the whole. Sales of no sales person, or of one no longer in
// the business, go under one row of kReportNoSalesPerson, not counted as a person.
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportNameTotal.h"

inline constexpr const char* kReportNoSalesPerson = "担当者なし";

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
