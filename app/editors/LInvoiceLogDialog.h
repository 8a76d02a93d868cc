#pragma once
// An invoice's record log (printing, mailing, faxing), read-only, with printing (the
// dialog stays open) and saving as a ".log" file. Writes nothing to the invoice.
// Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

enum : int {
    kInvoiceLogTextId = 102,
    kInvoiceLogSaveId = 103,
};

class LInvoiceLogDialog : public LDialog {
public:
    LInvoiceLogDialog(LProfile* business, const char* invoiceId);

    bool Run(LViewHandle ownerView);
    void OnInit() override;
    // "印刷": prints the log and stays open.
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LInvoiceLogDialog* Current();

    LProfile* business;
    char invoiceId[260] = {};
    int printed = 0;
};

// The record log of the invoice over parent ("請求書の記録履歴", 680 x 268).
void ShowInvoiceRecordLog(LViewHandle parent, LProfile& business, const char* invoiceId);
// Replaces the file at path with text: a new file takes the mode the user's own mask
// gives, an old one keeps its mode. The file is locked first and left as it was when it
// cannot be opened or locked (false).
bool SaveInvoiceRecordLogToFile(const char* path, const char* text);
