#pragma once
// "invoicelistperiod": the customer, kind, period and dates chosen before the invoice
// list is shown. It stores nothing: it checks the dates and sends the browser to the
// list with the filter in the address. Connection thread only.
#include "framework/web/LWebDialog.h"

enum : int {
    kPeriodPagePeriodId = 1001,
    kPeriodPageStartId = 1002,
    kPeriodPageEndId = 1003,
    kPeriodPageTypeId = 1004,
    kPeriodPageCustomerId = 1005,
};

class LInvoiceListPeriodPage : public LWebDialog {
public:
    explicit LInvoiceListPeriodPage(LWebRequest& request);
    bool CheckAccess() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;
    // The start, end (260 bytes each) and period as posted, when the dates are fit to
    // filter by; false with the message at its control otherwise.
    bool ReadCheckedDates(char* start, char* end, long& period);

    // What the quote filter page changes: its kinds, the list it leads to, the kind of
    // any other choice, and whether long-overdue customers are offered.
    const char* const* typeNames;
    const char* typeLabel = "請求書を選択：";
    const char* listPath = "invoicelist";
    const char* otherType = "recurring";
    bool leaveOutOverdueCustomers = true;
};

void WebHandleInvoiceListPeriod(LWebRequest& request);
