#pragma once
// How much was received for an invoice and how: cash, or a check with its number. The
// caller records the payment from method, checkNumber and amount; the dialog writes
// nothing. Main thread.
#include <cstdint>

#include "app/editors/TypedFields.h"
#include "framework/gui/LDialog.h"

class LProfile;
class LRecord;

enum : int {
    kPayNowAmountId = 101,
    kPayNowAmountLabelId = 102,
    kPayNowGroupId = 103,
    kPayNowCashId = 104,
    kPayNowCheckId = 105,
    kPayNowCheckNumberId = 106,
    kPayNowCheckNumberLabelId = 107,
    kPayNowAmountEditedCommand = 1047,
};

class LPayNowDialog : public LDialog {
public:
    LPayNowDialog(LProfile* business, const char* method, int64_t amount, LRecord* customer);

    // Modal over owner as "入金方法を選択"; true when the payment was confirmed.
    bool Run(LViewHandle ownerView);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    static LPayNowDialog* Current();

    char method[260] = {};
    char checkNumber[260] = {};
    int64_t amount = 0;
    LProfile* business;
    LRecord* customer;

private:
    LTypedFields m_typed;
};

// The dialog over owner for customer's invoice (its record read here): amount holds what
// is due in and what was received out, with the method and the check number (260 bytes
// each); false when cancelled. The invoice editor and the previews record from these.
bool RunPayNowDialog(LViewHandle ownerView, LProfile& business, const char* customer, int64_t& amount, char* method260,
                     char* checkNumber260);
