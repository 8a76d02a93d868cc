#pragma once
// "クイック入力": a sale over the counter. The user enters the lines in the editors'
// grid, may name a sales person and write a receipt memo and an internal memo, and
// settles the sale from the OK button's menu: by cash, by check (each through its small
// dialog, recorded at once as an invoice of "クイック請求書" and its payment), or by
// handing the lines to the invoice editor. A modal, resizable window on the document
// editors' base, kept under "ReconcileWindow". Main thread.
#include <cstdint>

#include "app/editors/LDocumentEditorWindow.h"

enum : int {
    kQuickSalesPersonLabelId = 158,
    kQuickSalesPersonId = 546,
    kQuickNotesLabelId = 154,
    kQuickNotesId = 155,
    kQuickInternalLabelId = 156,
    kQuickInternalId = 157,
    kQuickTotalsId = 150,
    kQuickSeparatorId = 400,
};

enum : int {
    kQuickPayByCash = 1,
    kQuickPayByCheck = 3,
    kQuickIssueInvoice = 4,
};

// The payment-mode menu's commands: 3000 + the mode.
enum : int {
    kQuickPayByCashCommand = 3001,
    kQuickPayByCheckCommand = 3003,
    kQuickIssueInvoiceCommand = 3004,
    // Posted to the window's command target when item-sync entries were queued.
    kQuickWakeItemSyncCommand = 5555,
};

class LQuickInvoiceDialog : public LDocumentEditorWindow {
public:
    explicit LQuickInvoiceDialog(LProfile* business);

    void OnInit() override;
    bool OnOK() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void Recompute() override;

    // The resize layout of a client area of W x H pixels.
    void LayoutQuickInvoice(int width, int height);
    void RecomputeQuickSaleTotals();
    void ShowPaymentModeMenu();
    bool PayQuickSaleByCash();
    bool PayQuickSaleByCheck();
    // Records the settled sale (invoice, payment, stock, customer); false when a write
    // failed, which the user is told.
    bool RecordQuickSale(bool printReceipt);
    // The receipt of the payment just recorded, printed.
    void ShowCashSaleReceipt();
    // The OK caption of a payment mode.
    static const char* ModeCaption(int mode);

    int paymentMode = kQuickPayByCash;
    int64_t total = 0;
    int64_t amountPaid = 0;
    // The cash handed over in the cash dialog; 0 for a check.
    int64_t cashReceived = 0;
    char paymentId[260] = {};
    char invoiceId[260] = {};
    char checkNumber[260] = {};
    int paymentMethod = 0;
};

// Runs the window modally over parent; true when a sale was settled.
bool RunQuickInvoiceDialog(LQuickInvoiceDialog& dialog, LViewHandle parent);
