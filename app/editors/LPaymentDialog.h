#pragma once
// "入金" / "返金": records money received from a customer, spread over its invoices in
// allocation order with the shares editable in the list, or money paid back (refund
// mode, one mode for the dialog's life). OK writes through the records' payment
// recording, so a re-recorded payment leaves every invoice and both customers right.
// Main thread.
#include <ctime>
#include <string>

#include "app/editors/TypedFields.h"
#include "app/records/LAllocationList.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/store/LRecordTable.h"

class LProfile;
struct PaymentEntry;

class LPaymentDialog : public LDialog, public LListViewExtColumnHandler {
public:
    enum : int {
        kPaymentGroupId = 102,
        kDateId = 103,
        kDateLabelId = 104,
        kCustomerId = 106,
        kCustomerLabelId = 107,
        kSelectCustomerId = 108,
        kEditCustomerId = 109,
        kAmountId = 110,
        kAmountLabelId = 111,
        kMethodId = 112,
        kMethodLabelId = 113,
        kReferenceId = 114,
        kReferenceLabelId = 115,
        kUpdateAccountsId = 117,
        kInvoiceGroupId = 120,
        kInvoiceLabelId = 123,
        kRestId = 124,
        kInvoiceListId = 125,
        kShowPaidId = 126,
        kSeparatorId = 9501,
        kCommandRecordMenu = 1000,
        kCommandAmountEdited = 1001,
        kCommandCustomerChosen = 1004,
        kCommandRecordOnly = 2000,
        kCommandRecordAndPrint = 2001,
        kCommandItemSync = 5555,
    };

    // paymentId: the caller's 260 bytes, the payment or refund to edit ("" for a new
    // one) in, the id written out. presetInvoices: comma-separated invoice ids to pay.
    LPaymentDialog(LProfile& business, char* paymentId, const char* presetCustomer, const char* presetInvoices,
                   bool refund);
    ~LPaymentDialog() override;

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    // A share typed into the list; false (with a message) when it is refused.
    bool OnShareEdited(int listId, int row, int column, const char* text);
    void ShowShareEditor(int row);

    void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) override;
    void OnCellClick(int row, int column) override;
    void OnBeginEdit(int listId, int column, int row) override;

    void FillCustomerList();
    void LoadCustomer();
    void ApplyPresetInvoices(const char* list);
    // Takes a changed amount: false when it does not read (refused at the field).
    bool SyncAmountField();
    void Reallocate(bool spread);
    void RefreshInvoiceList();
    bool ValidateInput(PaymentEntry& entry);
    bool RecordPayment(const PaymentEntry& entry);
    void ApplyCreditNotesAfterRefund(const char* customer);
    void SetRecordAction(int action);
    void ShowRecordActionMenu();
    void SelectCustomerFromList();
    void EditCustomer();

    int ShareColumn() const { return refund ? 5 : 6; }
    // What the amount field holds, read (0 for no amount or one that does not read).
    int64_t AmountInField() const;
    // How the amount field and the shares read: a payment's or a refund's.
    const LTypedRule& AmountRule() const { return refund ? kRefundAmountRule : kPaymentAmountRule; }

    // The present day of a new payment; tests fix it.
    static time_t (*now)();

    LProfile* business;
    char* paymentId;
    std::string presetCustomer;
    std::string presetInvoices;
    LAllocationList allocations;
    char lastAmountText[260] = {};
    int recordAction = 0;
    bool refund;
    bool amountEditCommitted = false;
    bool balanceChanged = false;
    // The edited record as loaded (empty for a new one): a save finding it changed by
    // someone else stores nothing.
    char loadedDigest[33] = {};
    // The invoices an edited refund applies to: only they are offered.
    std::string editedRefundInvoices;

private:
    LRecordTable Table(const char* name) const;
    // Misc/Payment, the dialog's business settings.
    int64_t MiscPaymentInt(const char* key, int64_t fallback) const;
    void SetMiscPayment(const char* key, const char* value) const;
    void LoadExisting();
    void AdjustLayout();
    const char* RecordOnlyCaption() const;
    bool IsFirstTimeUse() const;
    void UpdateCorbelle(const PaymentEntry& entry);

    LTypedFields m_typed;
};

// Places the controls at (x, y) in points; the buttons only with withButtons.
void LPaymentDialogLayout(LWindow* window, int x, int y, int withButtons);

// Runs the dialog modally over parent: true when a payment or refund was recorded,
// its id then in paymentId260 (which holds the one to edit, or "").
bool ShowPaymentDialog(LViewHandle parent, LProfile& business, char* paymentId260, const char* customer,
                       const char* invoices, bool refund);
