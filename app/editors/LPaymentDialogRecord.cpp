// The payment dialog's OK: the input checked, the payment or refund recorded through
// the records' one recording rule, credit notes after a refund, Corbelle and the receipt.
#include <cstdio>
#include <cstring>

#include "app/editors/LPaymentDialog.h"
#include "app/editors/TotalsProgress.h"
#include "app/output/DocumentOutput.h"
#include "app/records/CorbelleExport.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/PaymentRecording.h"
#include "app/records/RecordChanged.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

const LChoiceButton kRecordChoices[] = {{LPaymentDialog::kCommandRecordOnly, "記録のみ", nullptr},
                                        {LPaymentDialog::kCommandRecordAndPrint, "記録して印刷", nullptr},
                                        {0, nullptr, nullptr}};

}  // namespace

// The order matters: the amount is committed, the action is chosen, the input is checked, and only
// then does RecordPayment write the payment. A false from an earlier step means it was not
// reached. Once it has returned true the payment stands, so a failed print further down does not
// turn the answer to false.
bool LPaymentDialog::OnOK() {
    // The first OK after typing an amount only commits it, so the user sees the shares.
    char typed[260];
    GetControlTextTrimmed(kAmountId, typed);
    // Taken before SyncAmountField runs, so the comparison uses lastAmountText as it stood before
    // this OK. With "300" as the last text and "500" in the focused field this press stops below;
    // with the text unchanged it goes on.
    bool amountTyped = HasFocus(kAmountId) && strcmp(typed, lastAmountText) != 0;
    LTypedValue amount;
    // An amount that does not read is told again at OK, however often the field was left.
    if (!SyncAmountField() && !m_typed.Take(kAmountId, AmountRule(), amount)) return false;
    if (amountTyped) {
        SetDefaultButton(kCommandOK);
        return false;
    }
    SetMiscPayment("ShowPaidInvoices", GetCheck(kShowPaidId) ? "1" : "0");
    LRecord misc;
    // A missing "Payment" record and a missing field both count as first use, the latter through
    // the default of 1. The flag is cleared before the choice is shown, so after closing the
    // choice the next OK passes this block with recordAction as it stands.
    if (!Table("Misc").OpenRecord(misc, "Payment") || misc.GetInt64("FirstTimeUse", 1) != 0) {
        SetMiscPayment("FirstTimeUse", "0");
        LChoiceDialog choice(GetViewHandle(), "記録オプション", "選択してください：", nullptr, kRecordChoices,
                             kCommandRecordOnly, true);
        int answer = choice.RunWithStoredSize();
        if (answer == kCommandRecordAndPrint) {
            SetRecordAction(1);
        } else if (answer == kCommandRecordOnly) {
            SetRecordAction(0);
        } else {
            SetButtonText(kCommandOK, "記録のみ");
            return false;
        }
    }
    PaymentEntry entry;
    if (!ValidateInput(entry)) return false;
    // ValidateInput has already put the typed amount in entry, so rewriting the field changes what
    // is shown and not what is recorded. A refund leaves the field as typed.
    if (!refund) {
        int64_t shares = 0;
        for (LAllocationNode* node : allocations.nodes) shares += node->allocated;
        char text[260];
        business->currencyFormat.FormatAmount(shares, text, "", false);
        SetControlText(kAmountId, text);
    }
    if (!RecordPayment(entry)) return false;
    if (refund) ApplyCreditNotesAfterRefund(entry.customer);
    // When the receipt was asked for and could not be printed, PreferredRecordAction keeps its
    // earlier value.
    bool keepAction = false;
    if (recordAction == 1) keepAction = !PrintPaymentReceipt(business, paymentId, this);
    if (!keepAction) {
        char action[16];
        snprintf(action, sizeof action, "%d", recordAction);
        SetMiscPayment("PreferredRecordAction", action);
    }
    return true;
}

// Fills entry as the checks pass, so after false it may be half filled and must not be recorded.
// The customer must exist before the amount is looked at, because the refund limit below needs the
// stored balance.
bool LPaymentDialog::ValidateInput(PaymentEntry& entry) {
    GetPullDownText(kCustomerId, entry.customer);
    if (!entry.customer[0]) {
        ShowBubbleTip(kCustomerId, refund ? "返金する取引先名を入力してください。" : "入金元の取引先名を入力してください。");
        return false;
    }
    LRecord customer;
    if (!Table("Customers").OpenRecord(customer, entry.customer)) {
        ShowBubbleTip(kCustomerId, "この取引先が見つかりません。選択オプションを使用して、取引先を検索してください。");
        return false;
    }
    LTypedValue amount;
    if (!m_typed.Take(kAmountId, AmountRule(), amount)) return false;
    entry.amount = amount.amount;
    if (entry.amount == 0) {
        ShowBubbleTip(kAmountId, refund ? "返金額を入力してください。" : "入金額を入力してください。");
        return false;
    }
    if (entry.amount < 0) {
        ShowBubbleTip(kAmountId, "正数を入力してください。");
        return false;
    }
    int64_t balance = customer.GetInt64("Balance", 0);
    // The cap applies only while the customer is in credit. A refund that is being edited is
    // already part of the balance, so its stored amount is added back: with a balance of -300 and
    // a stored refund of 200 the limit is 200 - (-300) = 500, while a new refund may take 300.
    if (refund && balance < 0) {
        int64_t earlier = 0;
        LRecord stored;
        if (paymentId[0] && Table("Payments").OpenRecord(stored, paymentId) &&
            stored.GetBool("IsRefund", 0))
            earlier = stored.GetInt64("Amount", 0);
        int64_t limit = earlier - balance;
        if (entry.amount > limit) {
            char amount[260];
            business->currencyFormat.FormatAmount(limit, amount, "", false);
            char tip[600];
            snprintf(tip, sizeof tip, "返金額をオリジナルの請求額（%s）より低い額で入力してください。", amount);
            ShowBubbleTip(kAmountId, tip);
            return false;
        }
    }
    LDateToText(time_t(GetDateTime(kDateId)), entry.date);
    GetControlTextTrimmed(kReferenceId, entry.reference);
    entry.updateAccounts = GetCheck(kUpdateAccountsId);
    GetPullDownText(kMethodId, entry.method);
    return true;
}

bool LPaymentDialog::RecordPayment(const PaymentEntry& entry) {
    char option[32];
    snprintf(option, sizeof option, "%d", GetPullDownSelection(kMethodId));
    LSettingsSetUserString("Payments", "LastOption", option);

    LAllocationPairs shares;
    for (LAllocationNode* node : allocations.nodes) {
        // An invoice with nothing left to give back gets no pair: paid 500 and refunded 500 is
        // skipped, paid 500 and refunded 200 goes in with its refundAllocated. A payment appends a
        // pair for each node, a share of 0 included.
        if (refund && node->paid <= node->refunded) continue;
        AllocationPairsAppend(shares, node->invoiceId, refund ? node->refundAllocated : node->allocated);
    }
    PaymentRecordRequest request;
    request.paymentId = paymentId;
    request.refund = refund;
    request.shares = &shares;
    request.loadedDigest = loadedDigest;
    bool rerecorded = false;
    // Read before recording, because the request hands over paymentId and a new payment has its id
    // there afterwards.
    bool existed = paymentId[0] != 0;
    // Starts as a failure, so a progress run that never reached the callback would be reported as
    // not recorded.
    LPaymentRecordResult result = LPaymentRecordResult::kFailed;
    RunWithTotalsProgress(GetViewHandle(), [&](LTaskMonitor& monitor) {
        request.monitor = &monitor;
        result = PaymentRecordEntry(*business, entry, request, &rerecorded);
        return 1;
    });
    if (result == LPaymentRecordResult::kChanged) {
        MessageBox(kRecordChangedMessage, refund ? "返金" : "入金");
        return false;
    }
    if (result != LPaymentRecordResult::kStored) {
        MessageBox(refund ? "返金を記録できませんでした。" : "入金を記録できませんでした。", refund ? "返金" : "入金");
        return false;
    }
    // A new payment counts as a balance change; an existing one does so only when the recording
    // reports that it was recorded anew.
    balanceChanged = !existed || rerecorded;
    LSettingsSetUserString("Corbelle", "UpdateAccounts", entry.updateAccounts ? "1" : "0");
    if (entry.updateAccounts) UpdateCorbelle(entry);
    return true;
}

// The export's own message (the file could not be made or written) goes to the user.
struct CorbelleMonitor : LPlainTaskMonitor {
    explicit CorbelleMonitor(LWindow& window) : window(window) {}
    void ShowMessage(const char* text) override {
        shown = true;
        window.MessageBox(text, "Corbelle");
    }
    LWindow& window;
    // Lets UpdateCorbelle add its general message only when the export has not shown one of its
    // own.
    bool shown = false;
};

// Runs after the payment is stored and returns nothing: a failed export is told to the user and
// leaves the payment in place.
void LPaymentDialog::UpdateCorbelle(const PaymentEntry& entry) {
    CorbelleMonitor monitor(*this);
    int result = CorbelleExportTransaction(monitor, entry.date, entry.amount, business->currencyFormat.currencyDecimals);
    if (result != 0 && !monitor.shown) MessageBox("Corbelleを起動できませんでした。", "Corbelle");
}

// Does nothing without open credit. A customer with applied payments is asked first, and a no
// leaves the credit notes alone; without such payments they are applied with no question.
void LPaymentDialog::ApplyCreditNotesAfterRefund(const char* customer) {
    int64_t credit = 0;
    CustomerSumCreditNotesById(*business, customer, credit);
    if (credit <= 0) return;
    if (CustomerSumAppliedPayments(*business, customer) > 0) {
        char amount[260];
        business->currencyFormat.FormatAmount(credit, amount, "", false);
        char text[600];
        snprintf(text, sizeof text, "取引先宛に他の貸方票があります（合計：%s）貸方票を適用しますか？", amount);
        if (!LMessageBoxYesNo(GetViewHandle(), text, "処理する", "クレジットを適用する", "処理しない")) return;
    }
    CustomerApplyOpenCreditNotes(*business, customer, allocations);
}
