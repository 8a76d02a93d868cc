#pragma once
// The payments and refunds of a period for the chosen customers, a subtotal per payment
// method (refunds lower it) and the total. Amounts always show a leading minus sign.
#include "app/reports/LDocumentListReport.h"
#include "app/reports/ReportNameTotal.h"

class LPaymentsReport : public LDocumentListReport {
public:
    LPaymentsReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                    const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;

    // One subtotal per payment method (first = amount).
    ReportNameTotalList methodTotals;
};
