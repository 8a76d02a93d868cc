#pragma once
// The payments received, or in refund mode the refunds paid, filtered by period and
// customer (or fixed to one customer): new, edit, refund, delete (the money comes off
// the invoices it paid) and find. No summary line: the status bar keeps the banner.
// Main thread.
#include "app/lists/LDocumentListWindow.h"

class LPaymentListWindow : public LDocumentListWindow {
public:
    static constexpr int kListId = 101;
    static constexpr int kCommandRefund = 1006;
    static constexpr int kCommandFindPayment = 1016;
    static constexpr int kCommandFindNextPayment = 1017;
    static constexpr int kCommandReturnKey = 1999;

    LPaymentListWindow(LProfile& profile, const char* fixedCustomer, bool refundMode);

    void OnInit() override;
    void OnCommand(int id, int extraDetail) override;
    void DeletePayments();

    std::string fixedCustomer;
    bool refundMode;

protected:
    void AddRowsFromTable(const char* table, bool drafts) override;
    void UpdateKindControls(int selected) override;
    void ShowMenu() override;
    void DeleteSelected() override { DeletePayments(); }
    void EditSelected() override;

    // The first selected payment's receipt by fax.
    void FaxReceipt();

private:
    // The payment dialog on receipt ("" for a new one); a refill after OK.
    void OpenPaymentDialog(const char* receipt, bool refund);
};

// The main window's payments (opener 1305) and refunds (1313) lists.
void RunPaymentList(LWindow& owner, LProfile& profile, bool refundMode, const char* windowKey, int width, int height,
                    int minWidth, int minHeight);
