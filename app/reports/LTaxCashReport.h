#pragma once
// The taxes of a period per tax name on cash basis: of each invoice paid in the period,
// the share of its tax that the period's payments cover, less the taxes of the credit
// notes dated in the period.
#include <cstdint>

#include "app/reports/LTaxReport.h"

class LTaxCashReport : public LTaxReport {
public:
    LTaxCashReport(LProfile* profile, const ReportPeriod* period, int taxReportKind, LReportClock clock = nullptr);
    void Build() override;
};

// The part of tax that the payments h of one period carry, b having been paid before,
// on an invoice of that total: tax × (min(b + h, total) − min(b, total)) ÷ total,
// truncated toward zero, so that the periods together never count more than the tax.
// The whole tax when total ≤ 0 and h > 0.
int64_t TaxCashShare(int64_t tax, int64_t total, int64_t paidBefore, int64_t paidInPeriod);
