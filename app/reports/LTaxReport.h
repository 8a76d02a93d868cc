#pragma once
// What both tax reports share: the title from the business's tax label, the bare
// period as date line, and every row after the invoices' taxes (the credit notes'
// taxes, the net figure, the summary). Taxes are listed per name in the order of the
// tax list, names met later first, and never sorted.
#include "app/records/NamedListRoutines.h"
#include "app/reports/LReportGenerator.h"

class LTaxReport : public LReportGenerator {
public:
    const ReportPeriod* period;
    int taxReportKind;  // kept from the option dialog, not read

protected:
    LTaxReport(LProfile* profile, const ReportPeriod* period, int taxReportKind, const char* titlePattern,
               LReportClock clock);

    // The tax amounts of a document that count (none when its "TaxRate" is 1), by
    // "DisplayCombinedTaxSeparately" of the business.
    template <typename Add>
    void ReadTaxAmounts(const LRecord& document, Add&& add) const;
    // Adds the document's tax amounts to the list under their names; their sum.
    int64_t AddTaxAmounts(const LRecord& document, LNamedAmountList& totals) const;
    // Rows of the invoices' taxes (totals, invoiceSum), then everything after them.
    void FinishRows(LNamedAmountList& totals, int64_t invoiceSum);

    char label[kReportTextSize] = {};
    bool separately = true;
};
