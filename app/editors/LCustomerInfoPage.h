#pragma once
// The sheet's page "情報" of an existing customer: opening balance, balance, oldest due
// date, last invoice, and the customer's invoices found on request. Its OK offers the
// balance recomputed from the documents when the stored one is out of date. Main thread.
#include "app/editors/TypedFields.h"
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LPropertyPage.h"

struct LCustomerSheetState;
struct LDialogGenData;

enum : int {
    kCustomerOpeningId = 11600,
    kCustomerBalanceId = 11602,
    kCustomerOldestDueId = 11604,
    kCustomerLastInvoiceId = 11606,
    kCustomerInvoicesBoxId = 11608,
    kCustomerSearchId = 11609,
    kCustomerInvoiceListId = 11610,
};

class LCustomerInfoPage : public LPropertyPage {
public:
    explicit LCustomerInfoPage(LCustomerSheetState& state);
    static void Describe(LDialogGenData& description);

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    void RunInvoiceSearch();
    void OpenCustomerInfoRowInvoice();

    LCustomerSheetState& state;
    LListColumnSorter sorter;
    bool openingEdited = false;
    char openingAtFocus[260] = {};

private:
    LTypedFields m_typed;
};

// The search of the customer's recorded and draft invoices into the page's list.
class LInvoiceSearchTask : public LProgressTask {
public:
    explicit LInvoiceSearchTask(LCustomerInfoPage& page) : LProgressTask("請求書の検索"), page(page) {}
    int Run() override;
    LCustomerInfoPage& page;
};

// Fills the page's list with the invoices whose customer is the page's (letter case
// aside); says so when there is none. 1 when stopped.
int InvoiceSearchRun(LTaskMonitor& monitor, LCustomerInfoPage& page);
