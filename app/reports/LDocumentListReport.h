#pragma once
// What the four document list reports share: the period, the chosen customers and the
// sort direction, the date line of the period; and for orders and quotes the whole
// build: one row per document with its state text and total, a total row and two
// summary pairs, negative money by the business's "UseParenthesesForNegative".
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportCustomerSelection.h"
#include "app/reports/ReportPeriod.h"
#include "app/reports/ReportRecords.h"

class LDocumentListReport : public LReportGenerator {
public:
    const ReportPeriod* period;
    const LStringListTemplate<char>* customers;
    bool ascending;

protected:
    LDocumentListReport(LProfile* profile, const ReportColumn* columns, const ReportPeriod* period, int sortColumn,
                        bool ascending, const LStringListTemplate<char>* customers, LReportClock clock);
    void BuildStateList(const char* tableName, const char* (*stateText)(int status), const char* countLabel);

    // Visits the records of the table dated in the period whose "Customer" is one of
    // the chosen names, with their date as the business prints it and their customer.
    // The row a visit adds (its first cell the date) orders by the stored day.
    template <typename Visit>
    void ForEachListedRecord(const char* tableName, LRecord& record, Visit&& visit) {
        ReportCustomerSelection selection(customers);
        ReportPeriodDays days(*period);
        ReportForEachRecord(Profile(), tableName, record, [&](LRecord& current) {
            char date[kReportTextSize], customer[kReportTextSize];
            ReportGetText(current, "Date", date);
            if (!days.Contains(date)) return;
            ReportGetText(current, "Customer", customer);
            if (!selection.Contains(customer)) return;
            char shown[kReportTextSize];
            FormatStoredDay(date, shown);
            ReportRow* before = table.lastAdded;
            visit(current, shown, customer);
            if (table.lastAdded != before) KeyRowByDay(table.lastAdded, 0, date);
        });
    }
};
