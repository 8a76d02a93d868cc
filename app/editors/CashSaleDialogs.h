#pragma once
// The two small dialogs that settle a counter sale: "現金で支払い" takes the cash handed
// over and shows the change; "小切手で支払う" takes the check number. Each may ask for
// the receipt to be printed. Main thread.
#include <cstdint>

#include "app/editors/TypedFields.h"
#include "framework/gui/LDialog.h"

class LProfile;

class LPayByCashDialog : public LDialog {
public:
    enum : int { kTotalId = 101, kTotalLabelId = 102, kChangeId = 103, kChangeLabelId = 104, kCashId = 105,
                 kCashLabelId = 106, kPrintReceiptId = 107, kCommandCashTyped = 1001, kCommandCashEdited = 4001 };

    LPayByCashDialog(LProfile& business, int64_t total);
    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    bool printReceipt = true;
    int64_t cashAmount = 0;
    LProfile* business;
    int64_t total;

private:
    LTypedFields m_typed;
};

class LPayByCheckDialog : public LDialog {
public:
    enum : int { kCheckNumberId = 101, kCheckLabelId = 102, kTotalId = 103, kTotalLabelId = 104, kPrintReceiptId = 105 };

    LPayByCheckDialog(LProfile& business, int64_t total) : business(&business), total(total) {}
    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

    bool printReceipt = true;
    char checkNumber[260] = {};
    LProfile* business;
    int64_t total;
};

// Run modally over parent; true for OK.
bool RunPayByCashDialog(LViewHandle parent, LPayByCashDialog& dialog);
bool RunPayByCheckDialog(LViewHandle parent, LPayByCheckDialog& dialog);
