#pragma once
// Each chosen customer's open invoice amounts spread over age columns (current, 1-31,
// 32-60, 61-90 and over 90 days past due), the unapplied credit of the customer's
// credit notes taken off the current and total columns. Ages are measured from one
// reading of the clock.
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportNameTotal.h"
#include "app/reports/ReportPeriod.h"

class LDocumentRecord;

struct ReportAgingTotals {
    ReportAgingTotals* next = nullptr;
    char name[264] = {};
    int64_t current = 0;
    int64_t balance = 0;
    int64_t days1to31 = 0;
    int64_t days32to60 = 0;
    int64_t days61to90 = 0;
    int64_t over90 = 0;
};

class LAgedReceivablesReport : public LReportGenerator {
public:
    LAgedReceivablesReport(LProfile* profile, int sortColumn, bool ascending,
                           const LStringListTemplate<char>* customers, LReportClock clock = nullptr);
    void Build() override;

    // Adds one open invoice's amounts, aged at now, under its customer.
    void AddInvoice(LDocumentRecord& invoice, const char* customer, time_t now);

    const LStringListTemplate<char>* customers;
    bool ascending;
    ReportNamedList<ReportAgingTotals> agingTotals;

private:
    ReportDayMoments m_invoiceDays{"00:00:00"};
};
