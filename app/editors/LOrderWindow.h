#pragma once
// The order editor: the customer with its addresses, the quote the order comes from,
// date, terms, sales person, tax choice, references, the line grid, two notes and the
// totals panel, and the record button with its follow-up actions (record with stock,
// draft, recurring profile, print, e-mail, PDF, preview), the draft question on cancel
// and the conversion into an invoice. The quote editor is this window with the quote's
// kind table (LQuoteWindow). A modal, resizable window on the document editors' base.
// Main thread.
#include <cstdint>

#include "app/editors/LDocumentEditorWindow.h"
#include "framework/core/LStringLongTemplate.h"

class LDocumentRecord;
class LRecord;
class LRecordTable;
struct LChoiceButton;

// The window's controls (the quote editor uses those of them it has).
enum : int {
    kOrderCustomerLabelId = 100,
    kOrderQuoteLabelId = 101,
    kOrderCustomerId = kEditorCustomerBoxId,
    kOrderQuoteId = 109,
    kOrderCustomerListId = 111,
    kOrderCustomerEditId = 112,
    kOrderSaveCustomerId = 114,
    kOrderTermsId = 115,
    kOrderTermsDaysId = 117,
    kOrderSalesPersonId = 120,
    kOrderTaxId = 123,
    kOrderBillToId = kEditorBillToId,
    kOrderCustomerPoId = 131,
    kOrderSameAsBillingId = kEditorSameAsBillingId,
    kOrderShipToId = kEditorShipToId,
    kOrderShipById = 137,
    kOrderTrackingId = 140,
    kOrderNotesLabelId = 153,
    kOrderNotesId = 154,
    kOrderInternalNotesLabelId = 155,
    kOrderInternalNotesId = 156,
    kOrderTotalsId = 157,
    kOrderSavePreviewId = 159,
    kOrderConvertId = 160,
    kOrderQuoteListId = 161,
    kOrderQuoteOpenId = 162,
    kOrderDateLabelId = 200,
    kOrderTermsLabelId = 201,
    kOrderSalesPersonLabelId = 202,
    kOrderTaxLabelId = 203,
    kOrderDateId = 213,
    kOrderBillToLabelId = 300,
    kOrderShipToLabelId = 301,
    kOrderCustomerPoLabelId = 302,
    kOrderShipByLabelId = 303,
    kOrderTrackingLabelId = 304,
    kOrderSeparatorId = 400,
};

// The window's commands.
enum : int {
    kOrderTaxCommand = 1003,
    kOrderCustomerTypedCommand = 1004,
    kOrderAddressTypedCommand = 1007,
    kOrderTermsCommand = 1008,
    kOrderQuoteChosenCommand = 1010,
    kOrderCustomerPickedCommand = 1044,
    // Posted when recording queued stock changes for the inventory link.
    kOrderInventoryChangedCommand = 5555,
    // The follow-up menu and the record-options chooser: 2000 + the action.
    kOrderActionCommandBase = 2000,
};

// The record actions of the order and quote editors.
enum : int {
    kOrderActionPrint = 1,
    kOrderActionEmail = 2,
    kOrderActionFax = 3,
    kOrderActionRecord = 4,
    kOrderActionDraft = 5,
    kOrderActionRecurring = 6,
    kOrderActionPdf = 7,
    kOrderActionPreview = 8,
};

// What the order and quote editors differ in.
struct LOrderQuoteKind {
    bool isQuote;
    int counterKind;  // kKindOrder / kKindQuote: whose draft counter Cancel steps back
    const char* word;       // "注文書"
    const char* miscId;     // "Order": "FirstTimeUse", "PreferredMethod", the next terms
    const char* section;    // the window key
    int width, height, minWidth, minHeight;
    const char* titleNew;
    const char* titleEdit;  // "%s": the id
    const char* customerLabel;
    const char* notesLabel;
    const char* internalNotesLabel;
    const char* notesPlaceholder;
    const char* noCustomerText;
    const char* helpTopic;
    int convertId;
    int customerPickedCommand, customerTypedCommand, taxCommand;
    const int (*tips)[2];  // {control, index into tipTexts}, ends with {0, 0}
    const char* const* tipTexts;
    const char* dateMessage;
    const char* emptyMessage;
    const char* emptyTitle;
    const char* noteTooLong;
    const char* draftQuestion;
    const char* issuedQuestion;  // null: no question about an issued invoice
    const char* const* captions;  // 0..8; 0 also for any other action
    const int* menu;              // commands; 0 a separator; ends with -1
    const LChoiceButton* chooser;
    // The stored "PreferredMethod"/"LastMethod" as an action (0: leave the action).
    int (*actionForMethod)(int method);
    // The action as the customer's "LastMethod" and as Misc's "PreferredMethod" (-1: leave).
    int (*lastMethodForAction)(int action);
    int (*preferredMethodForAction)(int action);
    // The document's tables and rules.
    bool (*find)(LProfile& business, LDocumentRecord& document, const char* id);
    bool (*takeDraftId)(LProfile& business, LDocumentRecord& document);
    bool (*recordDraft)(LProfile& business, char* id260, bool keepDraft);
    void (*digest)(const LRecord& document, char out[33]);
    bool (*hasOldRates)(LProfile& business, LDocumentRecord& document);
    void (*setDefaultTax)(const LRecord& tax, LDocumentRecord& document, int entry);
    void (*recalculate)(LProfile& business, LDocumentRecord& document);
    LRecordTable* LProfile::*drafts;
    LRecordTable* LProfile::*recorded;
    const char* invoiceLinkKey;  // the invoices' key naming the document
    const char* pdfSection;      // the user setting's section of the PDF folder
};

extern const LOrderQuoteKind kOrderWindowKind;

class LOrderWindow : public LDocumentEditorWindow {
public:
    // id: empty for a new order, an order id to edit, or with fromQuotes the quote ids
    // (comma separated) to make a new order of.
    LOrderWindow(LProfile* business, const char* id, const char* presetCustomer, bool fromQuotes,
                 bool openedFromPreview);
    ~LOrderWindow() override;

    // The order or quote editor on screen (null when none); modal, so one at a time.
    static LOrderWindow* Current();

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), kind.helpTopic); }
    void OnTimer(int id) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void Recompute() override { RecalculateOrderTotals(); }
    void OnTaxSettingsChanged() override;

    // --- the window and its data (the quote editor's counterparts are the same)
    bool ValidateOrderEntries();
    // The window's values into the stored document (under its lock, while it is still
    // the one loaded); false when the customer question was abandoned, another user
    // changed the document, or it could not be saved. Nothing is written then. "IsDraft"
    // becomes isDraft unless null.
    bool WriteOrderRecordById(bool syncStock, const char* isDraft = nullptr);
    void SaveOrderCustomer();
    bool CheckCustomerNameLength();
    void RecalculateOrderTotals();
    void FillFromCustomer(bool force, bool keepFill);
    void FillFromQuotes(const char* quoteIds);
    // A stored order or quote into the form.
    // asCopy: the lines of a new document made from document, through the one copy of lines.
    void LoadDocument(LDocumentRecord& document, bool asCopy = false);

    // --- recording and the follow-ups
    bool RecordOrder();
    bool SaveOrderAsDraft();
    // A new draft of the kind taken for the form (the window filled while the folder was
    // refused has none, nor has a recorded document kept as a draft); false after a box
    // that says why.
    bool TakeNewDraft();
    // "注文書を保存できませんでした。", and the refused folder when there was one.
    void ShowKindNotSaved();
    bool SaveOrderAsRecurring();
    bool RecordAndPrintOrder();
    bool RecordAndEmailOrder();
    bool RecordAndSaveOrderPdf();
    bool ChooseRecordOption();
    // The action's operation (the chooser first when firstTime and the action records
    // plainly); true when the window may close.
    bool RunRecordAction(bool firstTime);
    void ShowRecordMenu();
    void SaveAndPreview();
    void ConvertToInvoice();
    // The stored method as the action, unless the opener asked for a recurring profile
    // or the action's output is not there.
    void TakeActionFromMethod(int method);
    void SetActionCaption();

    const LOrderQuoteKind& kind;
    int& recordAction = action;
    char orderId[260] = {};
    const char* presetCustomer = nullptr;
    char currentCustomer[260] = {};
    char baseCustomer[260] = {};
    char sourceQuotes[260] = {};
    char linkedInvoice[260] = {};
    bool isNew = true;
    bool fromQuotes = false;  // the quote editor: a copy of the quote orderId
    bool openedFromPreview = false;
    bool& keepOldRates = useOldRates;
    bool shipMethodsListed = false;
    // The fields came from the customer currentCustomer.
    bool filledFromCustomer = false;
    bool initDone = false;
    LOrderWindow* previousCurrent = nullptr;

protected:
    LOrderWindow(LProfile* business, const LOrderQuoteKind& kind, const char* id, const char* presetCustomer,
                 bool fromQuotes, bool openedFromPreview);

private:
    void CreateControls();
    void FillQuoteList();
    void SelectQuote(const char* id);
    // The customer question before anything is written: false when abandoned. rename
    // is set when the customer record and its documents take the new name.
    bool AskCustomerQuestion(bool& saveCustomer);
    // The write after the question, through the base's guarded replace; "IsDraft" becomes
    // isDraft unless null, before receives the stored values it replaced and written the
    // values it wrote (either may be null).
    bool WriteAnswered(bool syncStock, bool saveCustomer, const char* isDraft, LDocumentRecord* before,
                       LDocumentRecord* written);
    // The form's values into document, in memory (the stored one changes only in
    // WriteAnswered); with syncStock the stock differences are queued for the inventory
    // link (queuedForLink).
    bool WriteOrderRecord(LDocumentRecord& document, bool syncStock);
    // The days of credit read as typed (a quote has none); else refused at the field.
    bool DaysTaken();
    bool queuedForLink = false;
    void TakeDigest();
    void CheckAddresses();
    bool HasRealLine() const;
    bool IsRecurringProfile() const;
};

// The table holding the document id of the kind (drafts, recorded, recurring), or null.
LRecordTable* OrderQuoteTableOf(LProfile& business, const LOrderQuoteKind& kind, const char* id);
// Runs an order or quote editor over parent with the kind's size, then the preview
// after a plain recording unless fromPreview.
bool RunOrderQuoteWindow(LOrderWindow& window, LViewHandle parent, LProfile& business, bool fromPreview);

// The openers: run the editor over parent, then the preview after a plain recording
// (not when opened from a preview). True when the window ended with OK.
bool OpenOrderWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer, bool fromQuotes,
                     bool fromPreview);
// A new order, saved as a recurring profile unless the user picks another action.
bool OpenNewOrderWindow(LViewHandle parent, LProfile& business);
// An existing order (a recurring profile) with the recurring action preset.
bool OpenOrderWindowById(LViewHandle parent, LProfile& business, const char* id, bool fromPreview);
// Saves the order as a PDF named after the company ("<company>注文書") through the save
// dialog, starting in folder260 (which receives the folder used).
bool GetCompanyNameForFileName(LProfile& business, const char* orderId, LWindow& parent, char* folder260);
bool GetCompanyNameForQuoteFileName(LProfile& business, const char* quoteId, LWindow& parent, char* folder260);
// E-mails one order through the e-mail output; true when it was sent.
bool EmailOrder(LProfile& business, const char* orderId, LWindow& parent);
