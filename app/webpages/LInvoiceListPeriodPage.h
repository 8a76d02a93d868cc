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

// What a document kind's filter page changes: its texts, its kinds, the list it leads
// to, the kind of any other choice, and whether long-overdue customers are offered.
struct LListPeriodKind {
    const char* title;  // the page's title and heading
    const char* okCaption;
    const char* helpPath;
    const char* const* typeNames;
    const char* typeLabel;
    const char* listPath;
    const char* otherType;
    bool leaveOutOverdueCustomers;
};

class LInvoiceListPeriodPage : public LWebDialog {
public:
    explicit LInvoiceListPeriodPage(LWebRequest& request);
    LInvoiceListPeriodPage(LWebRequest& request, const LListPeriodKind& kind);
    bool CheckAccess() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;
    // The start, end (260 bytes each) and period as posted, when the dates are fit to
    // filter by; false with the message at its control otherwise.
    bool ReadCheckedDates(char* start, char* end, long& period);

    const char* const* typeNames;
    const char* typeLabel;
    const char* listPath;
    const char* otherType;
    bool leaveOutOverdueCustomers;
};

// The filter page of a kind that needs nothing beyond its table.
template <const LListPeriodKind& Kind>
class LKindListPeriodPage : public LInvoiceListPeriodPage {
public:
    explicit LKindListPeriodPage(LWebRequest& request) : LInvoiceListPeriodPage(request, Kind) {}
};

// Answers a request with the filter page of the kind.
void WebProcessListPeriod(LWebRequest& request, const LListPeriodKind& kind);

void WebHandleInvoiceListPeriod(LWebRequest& request);
