#pragma once
// The delivery statement of an invoice: the recipient, the delivery address and the
// issue date, stored in the invoice record on OK. Main thread.
#include "framework/gui/LDialog.h"

class LProfile;

class LDeliveryStatementDialog : public LDialog {
public:
    enum : int {
        kNameLabelId = 103,
        kNameId = 102,
        kAddressLabelId = 105,
        kAddressId = 104,
        kDateLabelId = 107,
        kDateId = 106,
    };
    // The longest address the record takes, in bytes.
    static constexpr size_t kMaxAddressBytes = 1024;

    LDeliveryStatementDialog(LProfile* business, const char* invoiceNumber);
    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

    LProfile* business;
    char invoiceNumber[260] = {};
};

void DeliveryStatementDialogLayout(LWindow* window, int x, int y, int withButtons);
// "納品書", 560 x 217; true when confirmed.
bool ShowDeliveryStatementDialog(LWindow* parent, LProfile* business, const char* invoiceNumber);
