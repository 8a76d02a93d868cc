#pragma once
// The quotes of a period for the chosen customers, with their state and total.
#include "app/reports/LDocumentListReport.h"

class LQuotesReport : public LDocumentListReport {
public:
    LQuotesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                  const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;
};
