#pragma once
// The credit note editor: the customer, a copy of a recorded invoice or of another
// draft, the lines, the tax treatment, the memos and the totals, then record (with
// print, e-mail, fax or preview after it), save as draft or cancel. A modal,
// resizable window on the document editors' base. Main thread.
#include <cstdint>

#include "app/editors/LDocumentEditorWindow.h"

class LRecord;
class LDocumentRecord;

enum : int {
    kCreditNoteCustomerLabelId = 100,
    kCreditNoteCustomerId = 108,
    kCreditNoteCustomerListId = 111,
    kCreditNoteCustomerEditId = 112,
    kCreditNoteSaveCustomerId = 114,
    kCreditNoteCopyLabelId = 1111,
    kCreditNoteCopyFromId = 180,
    kCreditNoteCopyOpenId = 181,
    kCreditNoteDateLabelId = 200,
    kCreditNoteDateId = 213,
    kCreditNoteSalesPersonLabelId = 202,
    kCreditNoteSalesPersonId = 120,
    kCreditNoteAddressLabelId = 300,
    kCreditNoteAddressId = 130,
    kCreditNoteTaxLabelId = 203,
    kCreditNoteTaxId = 123,
    kCreditNoteInvoicesLabelId = 204,
    kCreditNoteInvoicesId = 124,
    kCreditNoteNotesLabelId = 153,
    kCreditNoteNotesId = 154,
    kCreditNoteInternalLabelId = 155,
    kCreditNoteInternalId = 156,
    kCreditNoteTotalsId = 157,
    kCreditNoteSeparatorId = 400,
};

enum : int {
    kCreditNoteAddressEndCommand = 1002,
    kCreditNoteTaxCommand = 1003,
    kCreditNoteAddressTypedCommand = 1007,
    kCreditNoteUpdateCommand = 1008,
    kCreditNoteCopyCommand = 1010,
    kCreditNoteCustomerPickedCommand = 160,
    kCreditNoteCustomerTypedCommand = 161,
};

// The record options of the OK button.
enum : int {
    kCreditNoteRecordPrint = 1,
    kCreditNoteRecordEmail = 2,
    kCreditNoteRecordFax = 3,
    kCreditNoteRecordOnly = 4,
    kCreditNoteSaveDraft = 5,
    kCreditNoteRecordPreview = 6,
};

// What the editor runs that lives above it (outputs, the list in select mode): the
// program fills it; an empty entry disables or skips what would need it.
struct LCreditNoteWindowSeams {
    bool (*print)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    bool (*email)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    bool (*fax)(LWindow& owner, LProfile& business, const char* id) = nullptr;
    bool (*preview)(LViewHandle owner, LProfile& business, const char* id) = nullptr;
    // The credit note list in select mode: drafts only (draftsOnly) or recorded notes
    // with credit left, never excludedId; true with the picked number (260 bytes).
    bool (*pickCreditNote)(LViewHandle owner, LProfile& business, bool draftsOnly, const char* excludedId,
                           char* id260) = nullptr;
    // The invoice list in select mode (recorded invoices); true with the number.
    bool (*pickInvoice)(LViewHandle owner, LProfile& business, char* id260) = nullptr;
    // The credit note through the save panel; folder260 in and out; true when written.
    bool (*savePdf)(LWindow& owner, LProfile& business, const char* id, char* folder260) = nullptr;
    // "<prefix> <id>.pdf" in folder, replacing a file of that name.
    bool (*savePdfToFolder)(LProfile& business, const char* id, const char* prefix, const char* folder) = nullptr;
    // The choose-folder panel; folder260 in and out; false: cancelled.
    bool (*chooseFolder)(LWindow& owner, const char* title, char* folder260) = nullptr;
};
LCreditNoteWindowSeams& CreditNoteWindowSeams();
// The editor's title over a recorded credit note, with its number.
extern const char* const kCreditNoteEditTitle;

class LCreditNoteWindow : public LDocumentEditorWindow {
public:
    // id: "" for a new note, a note's number, or with copy an invoice to copy from;
    // customer: the customer of a new note (may be "").
    LCreditNoteWindow(LProfile* business, const char* id, const char* customer, bool copy, bool noApplyQuestion);
    ~LCreditNoteWindow() override;

    void OnInit() override;
    void OnDestroy() override;
    bool OnOK() override;
    bool OnCancel() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override { LWindowOpenHelpTopic(GetViewHandle(), "creditnote"); }
    void OnTimer(int id) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void Recompute() override { RecomputeTotals(); }
    void OnTaxSettingsChanged() override;

    void RecomputeTotals();
    void OnCustomerChanged(bool force, bool typing);
    bool CopyFromInvoice(const char* invoiceId);
    bool CopyFromDraft(const char* draftId);
    void FillCustomerList();

    // --- recording
    void ShowRecordMenu();
    bool AskRecordOption();
    bool ValidateForm();
    bool CheckCustomerName();
    void StoreFields(LDocumentRecord& note);
    // The tax choice and the grid's lines into note.
    void StoreTaxAndLines(LDocumentRecord& note);
    // The totals after tax of the note as the form has it within range; else the range
    // message at the grid. Writes nothing.
    bool TotalsInRange();
    void UpdateCustomerRecord();
    bool Record();
    bool SaveAsDraft();
    // True when the user chose to spend the credit on existing invoices.
    bool AskApplyCredit();

    char creditNoteId[260] = {};
    const char* presetCustomer = "";
    char lastCustomer[260] = {};
    bool isNew = true;
    bool copyOfInvoice = false;
    bool askApply = true;
    bool editable = true;
    char orderNumber[260] = {};
    char copiedInvoice[260] = {};
    int64_t subtotal = 0;
    int64_t total = 0;
    bool initDone = false;

private:
    void CreateControls();
    void LoadCreditNote();
    void LoadCopiedDocument(LDocumentRecord& document, const char* invoiceId);
    bool NewDraft(const char* customer);
    bool RunRecordOption();
    void ApplyCustomerTax(int choice);
};

// The OK button's caption for a record option ("記録" for any other value).
const char* CreditNoteActionCaption(int option);

// The layout of the editor for a content of W x Hh pixels at character size cw x ch and
// backing scale; rect receives id's rectangle (x, y, w, h). False for an unknown id.
bool CreditNoteControlRect(int id, int W, int Hh, float cw, float ch, float scale, int rect[4]);

// Runs the editor under "CreditNoteWindow"; true when it closed through OK. Record
// options 4 and 6 open the preview afterwards.
bool OpenCreditNoteWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer,
                          bool noApplyQuestion, bool copy);
