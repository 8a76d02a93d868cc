#pragma once
// What the orders and quotes reports share: one row per document of the period and of
// the chosen customers with its state text and total, a total row and two summary
// pairs. Negative money follows the business's "UseParenthesesForNegative".
#include "app/reports/LReportGenerator.h"

class LStateListReport : public LReportGenerator {
public:
    const ReportPeriod* period;
    const LStringListTemplate<char>* customers;
    bool ascending;

protected:
    LStateListReport(LProfile* profile, const ReportColumn* columns, const ReportPeriod* period, int sortColumn,
                     bool ascending, const LStringListTemplate<char>* customers, LReportClock clock);
    void BuildStateList(const char* tableName, const char* (*stateText)(int status), const char* countLabel);
};
