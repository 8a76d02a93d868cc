#pragma once
// Spends the credit left on a recorded credit note on the unpaid invoices of its
// customer: a spread proposed in allocation order, each amount editable in the list,
// written on OK; optionally handed to Corbelle. The customer's balance does not move:
// the credit was taken off it when the note was recorded. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "app/editors/TypedFields.h"
#include "app/records/LAllocationList.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LListViewExtColumnHandler.h"

class LProfile;

enum : int {
    kApplyNoteGroupId = 102,
    kApplyDateId = 103,
    kApplyDateLabelId = 104,
    kApplyNoteChoiceId = 106,
    kApplyNoteLabelId = 107,
    kApplyPickNoteId = 108,
    kApplyEditNoteId = 109,
    kApplyCustomerId = 110,
    kApplyCustomerLabelId = 111,
    kApplyAmountId = 112,
    kApplyAmountLabelId = 113,
    kApplyCorbelleId = 114,
    kApplyInvoiceGroupId = 115,
    kApplyInvoicesLabelId = 117,
    kApplyRemainingId = 118,
    kApplyInvoiceListId = 119,
    kApplyShowPaidId = 120,
    kApplyNoteChosenCommand = 1001,
    kApplyAmountLeftCommand = 1002,
};

// The allocation column of list 119.
constexpr int kApplyAmountColumn = 5;

class LApplyCreditNoteDialog : public LDialog, public LListViewExtColumnHandler, protected LTimerReceiver {
public:
    LApplyCreditNoteDialog(LProfile& business, const char* creditNoteId, const char* invoiceId);
    ~LApplyCreditNoteDialog() override;

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), "applycreditnote"); }
    void OnTimer(int id) override;
    void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) override;

    // Chooses a recorded note: the credit left into 112 and 118, its customer's
    // invoices listed; with spread the credit proposed over them.
    void ChooseCreditNote(const char* id, bool spread);
    // The typed allocation of one row (column 5); false when it was refused.
    bool EditAllocation(int row, const char* text);
    // Caps the allocations at the amount and lists them again.
    void LimitAndShow();
    // Writes the allocation into the note and the invoices.
    void Apply();

    LProfile& business;
    char creditNoteId[260] = {};
    char invoiceId[260] = {};
    LAllocationList allocations;
    LTimerMap timers;
    bool checking = false;
    // The ids behind the choice 106 (0: the prompt).
    std::vector<std::string> noteIds;
    // The credit left on the note when it was chosen.
    int64_t creditLeft = 0;
    // What the note had applied when chosen, per invoice: kept on the nodes' stored.
    int64_t appliedBefore = 0;

private:
    void FillNoteChoice();
    // The amount field as read (0 when it does not read).
    int64_t AmountTyped();
    void ShowRemaining();

    LTypedFields m_typed;
};

// Runs the dialog over parent for a note ("" to choose one) or an invoice ("" unless
// opened for one); true for OK.
bool ShowAssignCreditNoteDialog(LViewHandle parent, LProfile& business, const char* creditNoteId,
                                const char* invoiceId);
