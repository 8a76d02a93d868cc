#pragma once
// The invoice editor: the header on its two tab views (bill-to / ship-to, the invoice's
// own fields), the line grid, the comment texts on their tabs, the totals panel that
// follows every change, and the record button with its action menu. A modal,
// resizable window on the document editors' base. Main thread.
#include <cstdint>

#include "app/editors/LDocumentEditorWindow.h"
#include "app/records/InvoiceCustomFields.h"
#include "framework/core/LStringLongTemplate.h"

class LQuickInvoiceDialog;
class LRecord;
class LDocumentRecord;

// The window's own controls.
enum : int {
    kInvoiceAddressTabsId = 142,
    kInvoiceDocumentTabsId = 141,
    kInvoiceCommentTabsId = 143,
    kInvoiceCopyFromLabelId = 1111,
    kInvoiceCopyFromId = 180,
    kInvoiceCopyFromOpenId = 181,
    kInvoiceCustomerLabelId = 100,
    kInvoiceCustomerId = kEditorCustomerBoxId,
    kInvoiceCustomerListId = 111,
    kInvoiceCustomerEditId = 112,
    kInvoiceBillToLabelId = 300,
    kInvoiceBillToId = kEditorBillToId,
    kInvoiceOrderNumberLabelId = 302,
    kInvoiceOrderNumberId = 131,
    kInvoiceCustomerTaxLabelId = 203,
    kInvoiceCustomerTaxId = 123,
    kInvoiceDateLabelId = 200,
    kInvoiceDateId = 213,
    kInvoiceTermsLabelId = 201,
    kInvoiceTermsId = 115,
    kInvoiceTermsDaysId = 117,
    kInvoiceTermsDaysTextId = 118,
    kInvoiceSalesPersonLabelId = 202,
    kInvoiceSalesPersonId = 120,
    kInvoiceNumberLabelId = 204,
    kInvoiceNumberId = 121,
    kInvoiceSameAsBillingId = kEditorSameAsBillingId,
    kInvoiceShipToLabelId = 301,
    kInvoiceShipToId = kEditorShipToId,
    kInvoiceShipByLabelId = 303,
    kInvoiceShipById = 137,
    kInvoiceTrackingLabelId = 304,
    kInvoiceTrackingId = 140,
    kInvoiceShippingLabelId = 305,
    kInvoiceShippingId = 138,
    kInvoiceShippingTaxId = 139,
    kInvoiceTotalsId = 157,
    kInvoiceNotesId = 154,
    kInvoiceInternalNotesId = 156,
    kInvoiceRemarksId = 175,
    kInvoiceFooterId = 176,
    kInvoiceSeparatorId = 400,
    kInvoiceSettingsId = 501,
    kInvoiceTopFieldNameId = 510,
    kInvoiceTopFieldValueId = 511,
    kInvoiceBottomFieldNameId = 512,
    kInvoiceBottomFieldValueId = 513,
};

// The window's commands.
enum : int {
    kInvoiceCustomerTaxCommand = 1003,
    kInvoiceCustomerTypedCommand = 1004,
    kInvoiceAddressTypedCommand = 1007,
    kInvoiceTermsCommand = 1008,
    kInvoiceCopyFromCommand = 1010,
    kInvoiceShippingEditedCommand = 1011,
    kInvoiceShippingFocusCommand = 1012,
    kInvoiceAddressTabCommand = 1030,
    kInvoiceDocumentTabCommand = 1031,
    kInvoiceCommentTabCommand = 1032,
    kInvoiceCustomerPickedCommand = 1044,
    kInvoiceShippingTaxCommand = 1045,
    kInvoiceNumberTypedCommand = 1046,
    kInvoiceTopFieldChosenCommand = 610,
    kInvoiceTopFieldTypedCommand = 611,
    kInvoiceBottomFieldChosenCommand = 612,
    kInvoiceBottomFieldTypedCommand = 613,
    // Posted to the window's command target when quantities were queued for the
    // inventory link (it wakes the link).
    kInvoiceInventoryChangedCommand = 5555,
};

// The customer tax choices of 123.
constexpr int kCustomerTaxDefault = 0;
constexpr int kCustomerTaxExempt = 1;
// What a failed recording or draft save says first; the refused folder follows.
constexpr const char* kInvoiceNotRecorded = "請求書を記録できませんでした。";
constexpr const char* kInvoiceDraftNotSaved = "請求書を下書きとして保存できませんでした。";

class LInvoiceWindow : public LDocumentEditorWindow {
public:
    // invoiceId: empty for a new invoice, the invoice's id for an edit or a copy, the
    // comma list of order or quote ids with fromOrders or fromQuotes.
    LInvoiceWindow(LProfile* profile, const char* invoiceId, const char* presetCustomer, bool fromOrders,
                   bool fromQuotes, bool copyOfInvoice, bool noPreviewChoice);
    // The quick sale's invoice.
    LInvoiceWindow(LProfile* profile, LQuickInvoiceDialog* quickSaleDialog, bool noPreviewChoice);
    ~LInvoiceWindow() override;

    // The invoice editor on screen (null when none); the editor is modal, so one at a time.
    static LInvoiceWindow* Current();

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override { return OnInvoiceOK(); }
    // Records by the action chosen; true when the window may close.
    bool OnInvoiceOK();
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnTimer(int id) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void Recompute() override { RecomputeInvoiceTotals(); }
    void OnTaxSettingsChanged() override;
    void AddKindTotals(LDocumentRecord& document) override;

    // --- taxes and totals
    void RecomputeInvoiceTotals();
    void FillShippingTaxChoice(const char* wantedName);
    void ApplyCustomerTaxChoice();
    void CheckShippingAmount();
    // The days of credit as typed: false with the message when the field is in use and
    // its text does not read within its range; a field not in use gives its stepper's
    // value.
    // The invoice settings (Options dialog, invoice page); true when they were changed.
    bool OpenInvoiceSettings();

    // --- filling
    void FillNewInvoice();
    // The working draft of a new invoice, holding only the customer: taken when the
    // window fills, or at its first save when the record store refused the folder then.
    // False when it cannot be had.
    bool TakeWorkingDraft(const char* customer);
    bool HasWorkingDraft();
    void FillExistingInvoice();
    // A new invoice with the content of another (the new draft and number stay).
    void CopyFromInvoice(const char* sourceId);
    // Header and lines from comma lists of recorded order / quote ids.
    void FillFromOrders(const char* idList);
    void FillFromQuotes(const char* idList);
    void FillFromSources(const char* idList, bool orders);
    // The customer "クイック請求書", the sales person, memos and lines of the counter sale.
    void FillFromQuickSale();
    // The content of a saved draft; the window keeps its own invoice and date.
    void FillFromDraft(const char* draftId);
    // Runs the list chosen in 180 (button 181, or shortly after 180 changed) and fills
    // the invoice from what was picked there.
    void OpenExistingFromChoice();
    // Whether the list of 180's current choice can be opened (its picker is there).
    bool CopyFromChoiceAvailable();
    // From the customer named in 108: terms, sales person, tax, addresses, the action.
    void FillFromCustomer(bool force, bool remember);
    // The record action of a stored preferred method.
    int ActionFromPreferredMethod(int method) const;

    // --- the user-defined fields (510..513)
    void ReadCustomFieldSettings();
    void MergeCustomFieldsFromInvoice(const char* id);
    void BuildCustomFieldControls();
    void ShowCustomFieldValues();
    // 610..613: another field chosen, a value typed; false for other commands.
    bool OnCustomFieldCommand(int id);

    // --- checks and recording
    bool OnCancel() override { return OnInvoiceCancel(); }
    // A new invoice with lines asks whether to keep it as a draft; true when it closes.
    bool OnInvoiceCancel();
    bool ValidateInvoiceForm();
    bool CheckCustomerNameLength();
    void CheckInvoiceNumberText();
    bool RecordInvoice();
    // The form into invoice (in memory); false when the customer question was
    // abandoned. customerChoice receives the answer (0 when nothing was asked).
    bool StoreFormInInvoice(LDocumentRecord& invoice, bool noSourceOrder, int& customerChoice);
    void UpdateCustomerFromForm(const char* recordedId);
    // After recording: the customer's open credit notes and unapplied payments offered.
    void OfferCustomerCredit();
    double SumGridQuantityOfItem(const char* itemCode);

    // --- record actions
    void ShowRecordMenu();
    // Whether the record menu offers the command (2001..2010) for this invoice now.
    bool IsRecordMenuItemEnabled(int command);
    bool AskRecordOptionFirstTime();
    bool RunAction(int chosenAction);
    bool RecordAndPrint();
    bool RecordAndEmail();
    bool RecordAndSavePdf();
    bool SaveInvoiceAsDraft();
    bool SaveInvoiceAsRecurring();
    // A new profile whose first run is already due makes that run's invoice at once,
    // unless previousId is the recorded invoice of that day.
    void RunFirstRecurrenceIfDue(const char* previousId);
    // The form kept as the window's draft (no checks but the customer name's length).
    bool StoreFormInCurrentInvoice();

    // --- members
    bool fromOrders = false;
    bool fromQuotes = false;
    bool fromQuickSale = false;
    bool copyOfInvoice = false;
    bool noPreviewChoice = false;
    LQuickInvoiceDialog* quickSaleDialog = nullptr;
    char invoiceId[260] = {};
    const char* presetCustomer = nullptr;
    char loadedCustomer[260] = {};
    char pickedCustomer[260] = {};
    bool isNew = true;
    int64_t totalAmount = 0;
    int64_t linesAmount = 0;
    char quoteIds[260] = {};
    char orderIds[260] = {};
    char sourceIds[260] = {};
    bool shippingCheckArmed = false;
    char shippingAtFocus[260] = {};
    bool initDone = false;
    int recordButtonWidth = 100;
    bool shipByIsList = false;
    LCustomFieldLists customFields;
    // The number recording takes for a new invoice, as checked.
    char typedNumber[260] = {};
    int typedValue = -1;

private:
    void CreateControls();
    void ShowAddressPage(int page);
    void ShowCommentPage(int page);
    // "NotesText" and "FooterText" of the invoice settings into the remarks and footer.
    void ShowSettingsTexts(const LRecord& settings);
    // A stored invoice (an edit or a copy): its lines and header into the form.
    // asCopy: the lines of a new invoice made from it, through the one copy of lines.
    void LoadInvoice(bool asCopy = false);
    // The invoice whose tax settings changed since it was recorded asks once.
    bool ShouldAskOldRates();
};

// Creates the window under "InvoiceWindow" (127 x 36 characters, at least 123 x 36) over
// parent and runs it; true when it ended with OK.
bool RunInvoiceWindow(LInvoiceWindow& window, LViewHandle parent);
// The openers the main window, the lists and the previews use; true when the invoice
// was recorded or saved.
bool OpenInvoiceWindow(LViewHandle parent, LProfile& profile, const char* invoiceId, const char* presetCustomer,
                       bool fromOrders, bool fromQuotes, bool copyOfInvoice, bool noPreviewChoice);
bool OpenRecurringInvoiceWindow(LViewHandle parent, LProfile& profile, const char* invoiceId, bool noPreviewChoice);
bool OpenNewRecurringInvoiceWindow(LViewHandle parent, LProfile& profile);
bool OpenQuickSaleInvoiceWindow(LViewHandle parent, LProfile& profile, LQuickInvoiceDialog* quickSaleDialog);

// Prints the recorded invoice through the invoice page source and appends the outcome
// to its print log; true when it printed.
bool PrintInvoiceAndLog(LProfile& profile, const char* invoiceId, LViewHandle window);
// The recorded invoice through the save panel as "<company>請求書 <id>.pdf", starting in
// folder260, which receives the folder used; true when the file was written.
bool SaveInvoicePdfWithCompanyTitle(LProfile& profile, const char* invoiceId, LWindow& window, char* folder260);
// The payment taken at once after "記録して入金処理": none for a draft (the message says
// why) or a paid invoice; true when a payment was recorded.
bool TakeInvoicePayment(LViewHandle parent, LProfile& profile, const char* invoiceId);
