#pragma once
// What every document editor (invoice, order, quote, credit note) is built on: the
// working-draft protocol and its safety rules, Load, Build and Submit, and the controls
// the editors share. A kind's page is its two tables (LDocumentEditorKind,
// LDocumentRecordingKind) and the steps it really does otherwise.
//  - Load takes a working draft in the kind's drafts table and publishes it (session
//    "draftid", request "id"); an edited stored document is named by "oldid" and its
//    digest as opened by "olddigest".
//  - A submit whose posted "id" is not the session's working draft stores nothing.
//  - A stored document is replaced only under its lock and only while its digest is the
//    one it was opened with (another session's change is never overwritten).
//  - Cancel deletes the working draft and steps the kind's draft counter back.
//  - The working draft carries the session's tag and names the business it was made in:
//    only its own session drops it, there, and no list shows it until it is saved.
//  - View-only accounts store nothing (the base refuses their submits).
// The customer (107..109 with the rename question 798..802), sales person 120, tax
// choice 123, addresses 130/136, notes 155/156 and date 213 have the same ids in every
// editor. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"
#include <initializer_list>
#include <string>
#include <vector>

#include "app/records/DocumentCustomers.h"
#include "app/records/IdNoted.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/web/LWebSubmitGuard.h"

class LProfile;
class LRecordTable;

enum : int {
    kInvoiceCustomerRowId = 107,
    kInvoiceCustomerListId = 108,
    kInvoiceCustomerId = 109,
    kInvoiceOrderNumberId = 110,
    kInvoiceTermsId = 115,
    kInvoiceTermsDaysId = 117,
    kInvoiceSalesPersonId = 120,
    kInvoiceTaxId = 123,
    kInvoiceAddressId = 130,
    kInvoiceShipAddressId = 136,
    kInvoiceShipById = 137,
    kInvoiceShippingId = 138,
    kInvoiceTrackingId = 140,
    kInvoiceCustomerPoId = 150,
    kInvoiceNotesId = 155,
    kInvoiceInternalNotesId = 156,
    kInvoiceDateId = 213,
    kInvoiceShippingTaxId = 215,
    kInvoiceUseId = 233,
    kInvoiceUseNumberId = 234,
    kInvoiceRenameTableId = 798,
    kInvoiceRenameId = 800,
    kInvoiceNewCustomerId = 801,
    kInvoiceKeepEditingId = 802,
};

// "YYYY-MM-DD" of a year 1970..2999 and a day within its month.
bool InvoiceIsValidDateText(const char* text);

struct LDocumentRecordingKind;
class LRecordingIntent;

// One kind of document as its editor's protocol sees it.
struct LDocumentEditorKind {
    int draftKind;                    // kWebDraftInvoice...: the working drafts the lists discard
    int counterKind;                  // kKindInvoice...: whose "DraftNumber" Cancel steps back
    LRecordTable* LProfile::*drafts;  // the kind's drafts table, where working drafts live
    bool (*find)(LProfile& profile, LDocumentRecord& document, const char* number);
    // A new working draft bound in the drafts table.
    bool (*takeDraftId)(LProfile& profile, LDocumentRecord& document, LIdNoted noted, void* context);
    // The digest of a stored document, without what others move under its lock.
    void (*digest)(const LRecord& document, char out[33]);
    const char* editingEnded;  // a submit on a working draft that is no longer the session's
    const char* notSaved;
    const char* notFound;      // an id that names no stored document
    const char* const* types;    // the list types the editor carries into addresses, null-ended
    const char* const* sources;  // the session's names of where a new document came from
    const char* listPath;        // "quotelist": where the editor returns to
    const LDocumentRecordingKind* recording;
};

// How a kind's form is recorded, kept or scheduled, and where the browser goes after.
struct LDocumentRecordingKind {
    LRecordTable* LProfile::*recorded;
    LRecordTable* LProfile::*recurring;  // null for a kind without a schedule
    // Records the working draft id260 (moveStock: its goods leave stock); false when it
    // was not recorded.
    bool (*recordDraft)(LProfile& profile, char* id260, bool moveStock);
    // Takes a document's goods out of stock (-1); null for a kind that moves no stock.
    void (*adjustStock)(LProfile& profile, LDocumentRecord& document, int sign);
    // Gives an edited document's goods back as it stood before the edit; null likewise.
    void (*restoreStock)(LProfile& profile, LDocumentRecord& before);
    bool markRecorded;           // the recorded document's "IsDraft" is then set to "0"
    const char* const* keep;     // values an edited stored document keeps as stored, null-ended
    const char* zeroedWhenKept;  // set to 0 when the form is kept as a draft or scheduled
    bool asksRename;             // a changed customer name asks what to do
    bool recurringChecksAsDraft;  // "定期発行として保存" checks the form as a draft does
    const char* notRecorded;
    const char* itemsSavePath;  // "quoteitemssave": the new-items question
    const char* printPath;      // "quoteprintview"; null when recording does not print
    const char* schedulePath;   // "orderschedulesave"; null without a schedule
    const char* scheduleType;   // the schedule's type when the editor was given none; null: the editor's
    int mailKind;               // the "type" of the e-mail details (1 invoice, 2 order...)
    const char* usageCounter = nullptr;  // the use a submit counts ("ICreateWeb"); null: none
    // Begins the intent of a saved change of a recorded document (its id, the customer it
    // names now and the one it named), whose stock or balances move after it is replaced;
    // null for a kind whose change moves nothing else or whose form begins its own.
    bool (*beginRecordedChange)(LProfile& profile, LRecordingIntent& intent, const char* id, const char* customer,
                                const char* oldCustomer) = nullptr;
};

// A document of any kind, only read (its digest, the form it fills).
class LReadDocument : public LDocumentRecord {
public:
    bool IsDraft() override { return record.GetBool("IsDraft", 0); }
};

class LDocumentEditorPage : public LWebRecordEditorPage {
public:
    LDocumentEditorPage(LWebRequest& request, const LDocumentEditorKind& kind);
    // The form of the working draft (the request's "id"); without one only the message
    // above the form.
    void Build() override;

    // A changed customer name asks what to do (radios 800..802) unless one was chosen;
    // false while the submit must not go on. 800 renames the customer everywhere, the
    // edited document included (the session's digest follows its own rename).
    bool CheckCustomerRename(LProfile& business, const char* storedCustomer);
    // Cancel: the working draft deleted, its counter stepped back, the session forgets.
    void Cancel() override;

    // The posted form checked for recording, or for keeping as a draft (a customer name
    // that fits a record and rows that read).
    virtual bool ValidateForRecord(LProfile& business) = 0;
    virtual bool ValidateForDraft(LProfile& business) { return ValidateCustomerName(business); }

    bool viewOnly = false;
    bool oldRateView = false;
    // The kind's list of the editor's type: where the editor returns to.
    char listUrl[kShortTextSize] = "";
    // The customer, tax choice and rows stay as they are: an old-rate view, an account
    // that may only read, or what the kind adds (a source that fixes them, an applied note).
    bool fixed = false;
    bool createCustomer = true;
    bool phone = false;
    char type[64] = "recorded";

protected:
    // The Load of every kind: a document made from another (the kind's sources), the
    // stored document of the request's id, or a new one; then the form's values.
    template <class Document>
    void LoadForm();
    // A new document made from the source the request names, the form loaded; false
    // when the request names none (or it could not be made).
    virtual bool LoadFromSource(LProfile& business, const char* given) { return false; }
    // A new working draft's own values beyond the date and tax choice.
    virtual void NewDocument(LProfile& business, LDocumentRecord& draft) {}
    // The form's values from the document.
    virtual void LoadFromDocument(LProfile& business, LDocumentRecord& document) = 0;
    // The values every kind's form shows: customer, date, sales person, addresses (the
    // ship address where the form has one), notes and the tax choice.
    void LoadCommonValues(const LRecord& document, bool shipAddress = true);
    // The submit of every kind: the posted working draft, the checks, the customer-rename
    // question, then recording, keeping as a draft or handing to the schedule as pressed.
    template <class Document>
    bool SubmitForm();
    // The working draft, its values complete, as the session's: its id taken with them,
    // published in the session and request (for a view-only account only kept for
    // Build). False when no id could be taken.
    bool Publish(LProfile& business, LDocumentRecord& draft);
    // Nothing to edit: the message above the form and no working draft.
    void NothingToEdit(const char* message);
    // Before a new working draft is filled: the previous one dropped and its sources
    // forgotten (nothing for a view-only account, whose draft is never stored).
    void StartWorkingDraft();
    // StartWorkingDraft, and the draft dated today with the business's default tax
    // choice, not yet published: the kind adds its own values first.
    void StartDatedDraft(LProfile& business, LDocumentRecord& draft);
    // The stored document opened for editing: the working copy published, "oldid" and
    // "olddigest" kept.
    bool EditStored(LProfile& business, LDocumentRecord& stored, const char* id, LDocumentRecord& draft);
    // EditStored for the request's id given, found by the kind; notFound above the form
    // when it names no stored document.
    bool EditGiven(LProfile& business, const char* given, LDocumentRecord& stored, LDocumentRecord& draft,
                   const char* notFound);
    // The posted "id" is the session's working draft (work receives it); the message
    // otherwise.
    bool PostedWorkingDraft(LStringShortTemplate<char>& work);
    bool OpenWorkingDraft(LProfile& business, const char* work, LDocumentRecord& draft);
    // Copies the working draft over the stored document old of table under its lock,
    // while its digest is still the session's; values named in keep stay as stored and
    // before receives the document as it was. False (with the message) otherwise.
    bool ReplaceStored(const LRecordTable* table, const char* old, const LRecord& working,
                       const char* const* keep, LDocumentRecord& before);
    // The working draft, holding the form, kept as a draft: an edited draft ("oldid" in
    // the drafts table) takes the edit under its own id and the working copy goes;
    // otherwise the working draft stays as a draft of its own. savedId receives the
    // draft's id; the session forgets the edit.
    bool KeepAsDraft(LProfile& business, LDocumentRecord& working, const char* work,
                     LStringShortTemplate<char>& savedId);
    // Forgets where a new working draft's content came from (the invoice's order or quote).
    void ForgetSources();
    // What selects the tab of the kind's list the editor returns to.
    void ReadType();
    // "記録" sends the form; it and Cancel return to the list. With cancelToCaller Cancel
    // returns to the page "cncl" names instead (a plain page name, of the editor's type).
    void SetReturns(bool cancelToCaller);
    // The top links: the main page (not on a phone), the kind's list, log off and help.
    void AddEditorTopLinks(const char* listCaption, const char* helpPage);

    // The session's business and its tax settings, then the working draft the form edits
    // (the request's "id") opened; the form's head: styles, the editor scripts and the
    // hidden fields. False without a working draft (the message above the form is all
    // there is).
    bool BeginForm(LProfile& business, LRecord& tax, LDocumentRecord& draft);
    // The kind's form of the working draft: its controls, the item table and the script.
    virtual void WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) = 0;
    // The date field (213).
    void WriteDateField();
    // The billing (130) and shipping (136) addresses.
    void WriteAddresses();
    // The notes, a spacer and the item table with its totals (no shipping line).
    void WriteFormTail(LProfile& business, const LRecord& tax);
    // A drop-down of ids with an empty first choice.
    void WriteIdChoice(int id, const char* label, const std::vector<std::string>& ids, const char* attributes);
    // The notes (155) and internal notes (156).
    void WriteNotes();
    // The page variables of editor.js with the discount state of the working draft.
    void AppendScriptData(LProfile& business, LStringLongTemplate<char>& data);
    // Control values from the document's texts (lines with LF only).
    struct LControlKey {
        int control;
        const char* key;
    };
    void LoadTexts(const LRecord& document, std::initializer_list<LControlKey> texts,
                   std::initializer_list<LControlKey> lines);
    // The checks of a record after the kind's own: a real date (dateMessage at 213), a
    // customer whose name fits a record, and the posted rows.
    bool ValidateDateCustomerRows(LProfile& business, const char* dateMessage, bool checkStock);
    // The same without the rows, for a kind that checks more before them.
    bool ValidateDateCustomer(LProfile& business, const char* dateMessage);
    // The customer's name fits a record (also for drafts).
    bool ValidateCustomerName(LProfile& business);
    // The form's customer made or updated with the kind's own values and the form's name,
    // sales person and addresses (the ship address where the form has one).
    void SaveFormCustomer(LProfile& business, LDocumentCustomerSave values = {}, bool shipAddress = true);
    // The form's customer, tax choice (with tax, the business's tax settings, read) and a
    // valid date into the document; the tax choice's default entry.
    int StoreCustomerTaxAndDate(LDocumentRecord& document, LProfile& business, LRecord& tax);
    // The rows as stored totalled by the kind's recalculate, then the notes (155, 156).
    void StoreTotalsAndNotes(LDocumentRecord& document, LProfile& business,
                             void (*recalculate)(LProfile& profile, LDocumentRecord& document));

    // The form into a document (updateStock: the stock moves go to the inventory link).
    virtual void StoreForm(LDocumentRecord& document, LProfile& business, bool updateStock) = 0;
    // A submit the kind refuses whatever the form holds (the message shown); true by default.
    virtual bool MayChange(LProfile& business) { return true; }
    // Whether recording moves stock: a new document or edited draft, or an edited stored
    // one (recordedTable: it is recorded, not a recurring profile).
    virtual bool MovesStock(bool edited, bool recordedTable) { return false; }
    // The form kept as a draft or recorded: the kind marks where it came from.
    virtual void MarkSources(LProfile& business) {}
    // An edited stored document replaced by the working draft, before the form is stored
    // into it: by default its goods go back into stock when recording moves stock.
    virtual void Replaced(LProfile& business, const LRecord& working, LDocumentRecord& before, bool moveStock);
    // After recording: printing, the kind's own sending, the e-mail details, the
    // new-items question or the list. work is the recorded working draft's id.
    virtual bool FollowUp(LProfile& business, const char* work, const char* id, bool newItems);
    // What the kind sends or applies on recording before the browser goes on (false
    // with the message when the submit stops there).
    virtual bool SendAfterRecord(LProfile& business, const char* work, const char* id) { return true; }

    // The form stored into the working draft work, opened into working, that is about to
    // be kept as a draft or scheduled.
    bool StoreKeptForm(LProfile& business, const char* work, LDocumentRecord& working);
    // The working draft, holding the form, kept as a draft; with newItems the browser
    // goes on to the new-items question for the draft that survives.
    template <class Document>
    bool SaveFormAsDraft(LProfile& business, const char* work, bool newItems);
    // The working draft, holding the form, handed to the kind's schedule page.
    template <class Document>
    bool SaveFormAsRecurring(LProfile& business, const char* work, bool newItems);
    // The form recorded: a new document or an edited draft through the kind's recording
    // (the edited draft goes; a failed recording keeps the working draft), an edited
    // stored document replaced in place; the session forgets the edit and FollowUp says
    // where the browser goes.
    template <class Document>
    bool RecordForm(LProfile& business, const char* work, bool newItems);
    // The edited stored document old replaced by the working draft and the form.
    template <class Document>
    bool ReplaceWithForm(LProfile& business, const char* work, const char* old);
    // After recording: the new-items question, the e-mail details (mail) or the list.
    void RedirectAfterRecord(const char* id, bool newItems, bool mail);

    // The form's sales person (also into the SalesPerson table), addresses and whether
    // the goods go elsewhere, and the old-rate flag, into the document.
    void StoreSalesPersonAndAddresses(LProfile& business, LRecord& record);

    void WriteRenameChoices();
    // The customer drop-down of every customer (108) with its text box (109); with
    // activeOnly, of the customers whose "Active" is set.
    void WriteCustomerControl(LProfile& business, bool disabled, bool activeOnly = false);
    // An editable combo of a table's ids.
    void WriteIdCombo(LProfile& business, int id, const char* label, const char* table);
    // The totals under the item table: subtotal, shipping when asked, the taxes, total.
    void WriteTotalsBlock(const LRecord& tax, bool shippingLine);
    void WriteAddRowButtons();
    // The tax choice (123), disabled while the document is fixed.
    void WriteTaxChoice(bool fixed);
    // The item table, its add-row buttons unless fixed, the totals and the discount state.
    void WriteItemsAndTotals(LProfile& business, const LRecord& tax, bool fixed, bool shippingLine);
    // The page script of a kind without terms or shipping: the submit buttons follow the
    // date, the rows and whether the document may change; the live totals ask with the
    // tax choice only.
    void AppendDateRowsScript(LStringLongTemplate<char>& data);
    // Ends EvOnLoad (the first check) and adds data as the page script; the combos and
    // the first tax request follow once the page has loaded.
    void EndPageScript(LStringLongTemplate<char>& data);
    // The row values of the document as Load shows them; true when a line is discounted.
    bool LoadItemRowsFrom(LProfile& business, LDocumentRecord& document);
    // Text areas stored with CR LF lines; fields stored trimmed.
    void StoreLines(LRecord& record, const char* key, int control);
    // The session's "recordEmailInfo" for the recorded document id of documentKind (2
    // order, 3 quote): the form customer's e-mail address when the record has one (an
    // empty one too with nameEmpty).
    void SetRecordEmailInfo(LProfile& business, int documentKind, const char* id, bool nameEmpty = false);
    void StoreTrimmed(LRecord& record, const char* key, int control);

    const LDocumentEditorKind& kind;
    // The kind's recording.
    const LDocumentRecordingKind* steps;
    // Set by BeginForm.
    bool hideDiscount = true;
    int rowCount = 0;
    int discountRow = -2;
    // Held from PostedWorkingDraft until the page is done.
    LWebFormClaim formClaim;
    // A view-only account only looks: its Load keeps the document here, in memory, for
    // Build instead of taking a working draft that nobody could ever record or cancel.
    LRecord viewOnlyCopy;
    bool viewOnlyLoaded = false;
};

// Today's local date as "YYYY-MM-DD".
void WebTodayDateText(char* out32);

// The editor of one document class: the base's Load and Submit made for it.
template <class Document>
class LKindEditorPage : public LDocumentEditorPage {
public:
    using LDocumentEditorPage::LDocumentEditorPage;
    void Load() override { LoadForm<Document>(); }
    bool Submit() override { return SubmitForm<Document>(); }
};
