#pragma once
// The invoices of a period for the chosen customers: date, number, customer, sales
// person, payment state, shipping, tax and amount, with totals. Printed landscape.
#include "app/reports/LDocumentListReport.h"

class LInvoicesReport : public LDocumentListReport {
public:
    LInvoicesReport(LProfile* profile, const ReportPeriod* period, int sortColumn, bool ascending,
                    const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;
};
