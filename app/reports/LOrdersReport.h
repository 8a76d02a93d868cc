#pragma once
// The orders of a period for the chosen customers, with their state and total.
#include "app/reports/LDocumentListReport.h"

class LOrdersReport : public LDocumentListReport {
public:
    LOrdersReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                  const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;
};
