#pragma once
// The recipient dialog of invoices and payment receipts: the address (several
// separated by commas), whether to keep it for the customer, the document as PDF
// attachment or inside the mail, and a message. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LDialog.h"

class LEmailDetailsDialog : public LDialog {
public:
    enum : int {
        kPromptId = 102,
        kAddressId = 103,
        kSaveId = 104,
        kGroupId = 106,
        kAttachId = 108,
        kInsertId = 109,
        kMessageLabelId = 111,
        kMessageId = 112,
    };
    // kind: 0 invoice, 1 payment receipt, 2 refund receipt.
    LEmailDetailsDialog(int kind, char* address260, LStringLongTemplate<char>* extraText, bool* saveAddress,
                        bool* attachPdf, const char* saveLabel);
    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

    static LEmailDetailsDialog* Current();

    int kind;
    char* address;
    LStringLongTemplate<char>* extraText;
    bool* saveAddress;
    bool* attachPdf;
    const char* saveLabel;
};

// Runs the dialog modally over parent; true on "送信".
bool RunEmailDetailsDialog(LWindow* parent, char* address260, bool* saveAddress, bool* attachPdf,
                           LStringLongTemplate<char>* extraText, const char* saveLabel, int kind);
