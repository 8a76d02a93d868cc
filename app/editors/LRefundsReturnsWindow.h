#pragma once
// "返品/返金": every customer with its balance, oldest due date and last invoice, and
// three ways to settle a return for the chosen one: correct the invoice, issue a credit
// note, or refund the customer's credit. A click on a disabled button says why.
// Main thread.
#include <ctime>
#include <string>
#include <vector>

#include "framework/gui/LDialog.h"
#include "framework/gui/LListColumnSorter.h"
#include "framework/gui/LMouseHandler.h"

class LProfile;
class LRefundsReturnsWindow;

// The list's order: balances as amounts, with ties and non-negative balances settled by
// dates (see CompareCustomerRows).
class LRefundsReturnsSorter : public LListColumnSorter {
public:
    explicit LRefundsReturnsSorter(LRefundsReturnsWindow& window);
    int Compare(const char* textA, const char* textB) override;
    LRefundsReturnsWindow& window;
};

class LRefundsReturnsWindow : public LDialog, public LMouseHandler {
public:
    enum : int {
        kGroupId = 102,
        kListId = 104,
        kCorrectInvoiceId = 106,
        kIssueCreditNoteId = 108,
        kRefundCustomerId = 110,
        kSeparatorId = 9501,
        kCommandSelectionChanged = 1010,
    };
    enum : int { kColumnCustomer, kColumnBalance, kColumnOldestDue, kColumnLastInvoice, kColumnInvoiceDate };

    explicit LRefundsReturnsWindow(LProfile& business);
    ~LRefundsReturnsWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnLButtonDown(int x, int y) override;

    void ExplainDisabledButton(int x, int y);
    // The sorter's comparison of two rows by the sort column's texts (read as amounts);
    // the rows' due and invoice dates come from the rows the sorter is comparing.
    int CompareCustomerRows(const char* lhsText, const char* rhsText);
    void FillCustomerRows();
    void CorrectInvoice();
    void IssueCreditNote();
    void OfferRefund(const char* customer, const char* message, const char* firstButton);
    void RefundCustomer();

    // The present time of the 365-day rule; tests fix it.
    static time_t (*now)();

    LProfile* business;
    LRefundsReturnsSorter sorter;

private:
    struct Row {
        std::string oldestDue;
        std::string invoiceDate;
    };
    bool SelectedCustomer(char (&name)[260]) const;
    std::vector<Row> rows;
};

// The main window's returns-and-refunds command: the window modally over parent.
void ShowRefundsReturnsWindow(LViewHandle parent, LProfile& business);
