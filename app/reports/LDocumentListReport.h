#pragma once
// What the four document list reports share: the period, the chosen customers and the
// sort direction, the date line of the period; and for orders and quotes the whole
// build: one row per document with its state text and total, a total row and two
// summary pairs, negative money by the business's "UseParenthesesForNegative".
#include "app/reports/LReportGenerator.h"

class LDocumentListReport : public LReportGenerator {
public:
    const ReportPeriod* period;
    const LStringListTemplate<char>* customers;
    bool ascending;

protected:
    LDocumentListReport(LProfile* profile, const ReportColumn* columns, const ReportPeriod* period, int sortColumn,
                        bool ascending, const LStringListTemplate<char>* customers, LReportClock clock);
    void BuildStateList(const char* tableName, const char* (*stateText)(int status), const char* countLabel);
};
