#pragma once
// The taxes of a period per tax name on accrual basis: the tax amounts stored in the
// invoices dated in the period, less those of the credit notes dated in it.
#include "app/reports/LTaxReport.h"

class LTaxAccrualReport : public LTaxReport {
public:
    LTaxAccrualReport(LProfile* profile, const ReportPeriod* period, int taxReportKind,
                      LReportClock clock = nullptr);
    void Build() override;
};
