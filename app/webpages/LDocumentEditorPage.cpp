/*
 * Holds the steps the document editors share: starting a working draft, writing its form, checking
 * what was posted and saving it. Publish names the draft in the session and in the "id" parameter,
 * and BeginForm opens it again through that parameter. For a post, PostedWorkingDraft matches the
 * form with the session's draft, the Validate and Store methods check and fill it, and KeepAsDraft
 * or ReplaceStored saves it. The session carries "oldid" and "olddigest" from EditStored to that
 * save. What differs between kinds of document, such as tables, messages and digests, comes in
 * through kind.
 */
#include "app/webpages/LDocumentEditorPage.h"
#include "app/records/InvoiceRecording.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/records/DocumentCustomers.h"
#include "app/records/RecordNames.h"
#include "app/records/TypedNumbers.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/TaxSettings.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 2100 is not, because a century counts only when
// 400 divides it.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The ids of a table, each HTML-escaped, joined by ";".
void TableIds(const char* dataFolder, const char* table, LStringLongTemplate<char>& out) {
    LRecordTable records;
    records.OpenFolder(dataFolder, table);
    LRecord record;
    LRecordEnumerator* walk = records.EnumerateRecords(record);
    // EnumerateRecords has already bound the first record, so the loop tests before it moves on.
    // An empty table leaves out untouched.
    for (bool first = true; record.IsBound(); first = false) {
        if (!first) out.AppendChar(';');
        out.AppendFormat("%H", record.GetId());
        walk->Next(record);
    }
    // The caller ends the enumerator itself, and does so while the table it walks is still open.
    walk->DeleteThis();
}

}  // namespace

// Accepts a real calendar day from 1970 to 2999, written year-month-day. The widths in the pattern
// are upper limits, so "2024-1-5" passes as well as "2024-01-05"; an empty text fails because
// nothing is read.
bool InvoiceIsValidDateText(const char* text) {
    int year = 0, month = 0, day = 0;
    char end = 0;
    // The extra %c catches trailing text: "2024-01-05x" gives four conversions instead of three
    // and is refused.
    if (sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3) return false;
    if (year < 1970 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For 2024-02-29 this is 28 + 1 = 29 and the day passes; for 2023-02-29 it stays 28 and the
    // day is refused. The month has been range-checked above, so the index stays within the table.
    int last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    return day <= last;
}

// Writes today's date in the server's local time zone, in the zero-padded form that
// InvoiceIsValidDateText reads. The caller must supply at least 32 bytes, since the size is not
// passed.
void WebTodayDateText(char* out32) {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    snprintf(out32, 32, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

LDocumentEditorPage::LDocumentEditorPage(LWebRequest& webRequest, const LDocumentEditorKind& editorKind)
    : LWebRecordEditorPage(webRequest, 0), kind(editorKind), steps(editorKind.recording) {
    viewOnly = WebSessionPrivileges(request) == kWebPrivilegeViewOnly;
    phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    oldRateView = strcmp(request.GetParam("oldrate"), "true") == 0;
    // Two separate reasons lock the form: an account that may only view, and a document shown with
    // its old tax rates. Code that is about storing tests viewOnly by itself, because an old-rate
    // view still works on a real draft.
    fixed = viewOnly || oldRateView;
    // Must come before listUrl is built, which carries the type.
    ReadType();
    snprintf(listUrl, sizeof listUrl, "%s?type=%s", kind.listPath, type);
}

void LDocumentEditorPage::AddEditorTopLinks(const char* listCaption, const char* helpPage) {
    const LWebTopLink links[] = {{"main", "メイン", false},
                                 {kind.listPath, listCaption, false},
                                 {"logoff", "ログオフ", false},
                                 {helpPage, "ヘルプ", true},
                                 {nullptr, nullptr, false}};
    // On a phone the list starts at its second entry, which drops the link to the main page. The
    // null entry ends the list in both cases.
    AddTopLinks(phone ? links + 1 : links);
}

// Sets where the form goes after saving and after cancelling. Saving leads back to the list of the
// current type; cancelling may lead to the page named by "cncl" when the editor allows it.
void LDocumentEditorPage::SetReturns(bool cancelToCaller) {
    okCaption = "記録";
    SetDefaultOkUrl(listUrl);
    const char* cancelPage = cancelToCaller ? request.GetParam("cncl") : "";
    // The page name comes from the request and ends up in an address, so only lowercase letters
    // are accepted. A name such as "a/b" or "a?x" stops strspn early, the lengths differ and the
    // list is used instead; so is it for an empty name.
    if (*cancelPage && strspn(cancelPage, "abcdefghijklmnopqrstuvwxyz") == strlen(cancelPage)) {
        char cancelUrl[kShortTextSize];
        snprintf(cancelUrl, sizeof cancelUrl, "%s?type=%s", cancelPage, type);
        SetDefaultCancelUrl(cancelUrl);
    } else {
        SetDefaultCancelUrl(listUrl);
    }
}

void LDocumentEditorPage::ReadType() {
    // The list kinds only: the type is carried into addresses.
    const char* typeParam = request.GetParam("type");
    // The text copied is the table's own entry, not the parameter. An unknown or absent type
    // matches nothing and leaves the member as it was.
    for (const char* const* known = kind.types; *known; known++)
        if (strcmp(typeParam, *known) == 0) snprintf(type, sizeof type, "%s", *known);
}

// Makes the filled draft the one being edited. On success the request's "id" names it, which is
// how BeginForm finds it; on false the caller must not go on to show or edit the draft.
bool LDocumentEditorPage::Publish(LProfile& business, LDocumentRecord& draft) {
    if (viewOnly) {
        // A view-only account gets no stored draft and no session entry. The values stay in this
        // page object, and viewOnlyLoaded tells BeginForm that there is something to show.
        viewOnlyCopy.CopyValuesFrom(draft.record);
        viewOnlyLoaded = true;
        return true;
    }
    // The session names the id, written, before the finished record is linked to it: a
    // kill at any point leaves no draft, or a whole one that its session can drop. The
    // session's lock is taken before the counter's, as every request takes them.
    if (!request.session.Open()) return false;
    // The draft says whose unsaved copy it is: no list shows it, and only this session
    // drops it.
    WebMarkWorkingDraft(request, draft.record);
    // Captures nothing so that it can be passed as a plain function pointer; the page travels
    // through the void pointer. Its result says whether the session, now naming the draft, was
    // really written.
    auto noted = [](const char* id, void* page) {
        LDocumentEditorPage& self = *static_cast<LDocumentEditorPage*>(page);
        WebSessionSetWorkingDraft(self.request, self.kind.draftKind, id);
        return self.request.session.Write();
    };
    if (!kind.takeDraftId(business, draft, noted, this)) return false;
    request.parameters.SetText("id", draft.record.GetId());
    return true;
}

void LDocumentEditorPage::NothingToEdit(const char* message) {
    errorText.SetText(message);
    // The session's editing ends here as with any editor opened: its draft goes too.
    if (!viewOnly) WebDropWorkingDraft(request);
    // With an empty id BeginForm returns false, so Build writes no form and only the message
    // remains. A view-only page gets the same result because viewOnlyLoaded was not set.
    request.parameters.SetText("id", "");
    request.parameters.SetText("origid", "");
}

void LDocumentEditorPage::StartWorkingDraft() {
    if (viewOnly) return;
    // The session keeps one working draft: a new editor ends the one before, whatever
    // its kind, so none is left behind that the session no longer names.
    WebDiscardAllWorkingDrafts(request);
    // The source entries in the session belong to the editing that just ended; left in place they
    // would be taken as belonging to the new draft.
    ForgetSources();
}

// Copies a stored document into a new working draft, so that edits do not touch the original until
// the form is saved. The session then remembers which document the draft stands for and what it
// looked like when opened.
bool LDocumentEditorPage::EditStored(LProfile& business, LDocumentRecord& stored, const char* id,
                                     LDocumentRecord& draft) {
    // Keeps its own copy of the id, because Publish overwrites the request's "id" parameter with
    // the draft's id and the pointer passed in may lead there.
    LStringShortTemplate<char> given(id);
    StartWorkingDraft();
    draft.record.CopyValuesFrom(stored.record);
    if (viewOnly) return Publish(business, draft);
    if (!Publish(business, draft)) return false;
    request.session.SetValue("oldid", given.GetText());
    // What recording compares the stored document with, to tell another session's change.
    char digest[33];
    // Taken from stored, not from draft: Publish has marked the draft as a working copy, and the
    // digest must describe the document as it is in the store. ReplaceStored passes it on later.
    kind.digest(stored.record, digest);
    request.session.SetValue("olddigest", digest);
    return true;
}

// First gate for a posted form. It hands back the id of the session's draft in work, and returns
// false after showing an error when the form belongs to another draft or was posted already. The
// claim comes after the id check, so a form with a foreign id cannot use up the draft's claim.
bool LDocumentEditorPage::PostedWorkingDraft(LStringShortTemplate<char>& work) {
    work.Set(WebSessionWorkingDraft(request, kind.draftKind));
    // Only the session's own working draft, of this business, is ever stored.
    if (work.IsEmpty() || strcmp(request.GetParam("id"), work) != 0 || !WebIsSafeDocumentId(work)) {
        ShowErrorScript(kind.editingEnded);
        return false;
    }
    // The working draft is the form's one-time id: the same form posted twice at once
    // records one document.
    LStringLongTemplate<char> key;
    // The business is part of the key because two businesses may have drafts with the same id:
    // draft "12" of "shop" is claimed as "shop/12", apart from "store/12".
    key.AppendFormat("%s/%s", request.session.GetValue("profile", ""), work.GetText());
    if (!formClaim.Claim(key.GetText())) {
        ShowErrorScript(kFormAlreadyPosted);
        return false;
    }
    // Drafts keep rows too: a post beyond the cap is refused before any is read.
    static const int kShortFields[] = {kInvoiceOrderNumberId, kInvoiceSalesPersonId, kInvoiceShipById,
                                       kInvoiceTrackingId, kInvoiceCustomerPoId};
    return WebCheckPostedRowCount(*this) && WebCheckShortFields(*this, kShortFields);
}

bool LDocumentEditorPage::OpenWorkingDraft(LProfile& business, const char* work, LDocumentRecord& draft) {
    // kind.drafts is a pointer to a member of LProfile, so this one line opens the table that
    // belongs to the editor's kind. The draft can be gone by now, for instance when another editor
    // opened in the same session has discarded it.
    if ((business.*kind.drafts)->OpenRecord(draft.record, work)) return true;
    ShowErrorScript(kind.editingEnded);
    return false;
}

// Puts the working copy in place of the stored document old, provided that one still matches the
// digest EditStored noted. A change by someone else gets its own message, and any other failure
// the kind's general one; in both cases the caller must stop.
bool LDocumentEditorPage::ReplaceStored(const LRecordTable* table, const char* old, const LRecord& working,
                                        const char* const* keep, LDocumentRecord& before) {
    LStringShortTemplate<char> kept(request.session.GetValue("olddigest", ""));
    // An absent digest is passed as a null pointer rather than as an empty text, which keeps
    // "nothing noted" apart from a digest that does not match.
    LRecordOutcome outcome = DocumentReplaceIfUnchanged(*table, old, working, keep, kind.digest,
                                                        kept.IsEmpty() ? nullptr : kept.GetText(), "0", before.record);
    if (outcome == LRecordOutcome::kChanged) {
        ShowErrorScript(kWebRecordChangedMessage);
        return false;
    }
    if (outcome != LRecordOutcome::kDone) {
        ShowErrorScript(kind.notSaved);
        return false;
    }
    return true;
}

// Saves the form as a draft and returns in savedId the id it can be found under. If draft "3" was
// opened and "9" is its working copy, "3" takes the values, "9" is deleted and savedId is "3". For
// a new document, or when oldid is not in the drafts table, "9" itself becomes the user's draft.
bool LDocumentEditorPage::KeepAsDraft(LProfile& business, LDocumentRecord& working, const char* work,
                                      LStringShortTemplate<char>& savedId) {
    LRecordTable* drafts = business.*kind.drafts;
    LStringShortTemplate<char> old(request.session.GetValue("oldid", ""));
    savedId.Set(work);
    if (!old.IsEmpty() && strcmp(old, work) != 0 && drafts->RecordExists(old)) {
        // The draft that was opened takes the edit; the working copy goes.
        LRecord target;
        drafts->BindRecord(target, old);
        target.CopyValuesFrom(working.record);
        DocumentUnmarkWorkingDraft(target);
        // The opened draft must be written before the working copy is deleted. If the write fails,
        // the working copy still holds the edit and the session still names it.
        if (!target.Flush()) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
        // Closed first, because working is still bound to the record that the next line deletes.
        working.record.Close();
        drafts->DeleteRecord(work);
        savedId.Set(old);
    } else {
        // Saved: from now on the user's draft, in every list.
        working.record.SetString("IsDraft", "1");
        DocumentUnmarkWorkingDraft(working.record);
        if (!working.record.Flush()) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
    }
    // Reached only after a successful save. The session must let go of the id now, or the next
    // editor would discard a draft that the user has just saved.
    WebForgetWorkingDraft(request);
    return true;
}

void LDocumentEditorPage::ForgetSources() {
    // A kind without sources may leave the list null; otherwise a null entry ends it.
    for (const char* const* name = kind.sources; name && *name; name++) request.session.RemoveValue(*name);
}

void LDocumentEditorPage::Cancel() {
    // Only the form of the session's working draft ends it: a form left open in another
    // tab, whose draft the session no longer names, leaves the session's editing alone.
    if (WebCancelWorkingDraft(request, kind.draftKind)) WebForgetWorkingDraft(request);
}

// Opens what the form will show, sets hideDiscount, rowCount and discountRow, and writes the
// scripts and hidden fields. It must run before the item table and AppendScriptData, which use
// those members. False means there is no draft to show, and nothing has been written yet.
bool LDocumentEditorPage::BeginForm(LProfile& business, LRecord& tax, LDocumentRecord& draft) {
    WebOpenSessionBusiness(request, business);
    WebReadMiscRecord(business, "Tax", tax);
    LRecord options;
    WebReadMiscRecord(business, "Options", options);
    hideDiscount = options.GetBool("DontShowDiscountColumn", 1);
    const char* id = request.GetParam("id");
    if (viewOnly) {
        if (!viewOnlyLoaded) return false;
        // Works from the copy that Publish kept in this object, since a view-only page has no
        // record in the drafts table.
        draft.record.CopyValuesFrom(viewOnlyCopy);
    } else if (!*id || !WebIsSafeDocumentId(id) || !(business.*kind.drafts)->OpenRecord(draft.record, id)) {
        return false;
    }
    rowCount = draft.GetItemCount();
    int fixedLine = draft.GetFixedPercentageDiscountItem();
    // Rows are counted from 1 here: a fixed percentage discount on item 0 gives 1, on item 4 gives
    // 5. Without one the value is -2, which must equal iNoDiscountFixedItem in AppendScriptData.
    discountRow = fixedLine >= 0 ? fixedLine + 1 : -2;
    Write("<style> table.hidden { display: none } </style>");
    IncludeScriptFile("combobox.js");
    WebWriteEditableSelectStyle(*this);
    IncludeScriptFile("editor.js");
    WebAddBusinessNameField(*this);
    AddHiddenField("type", type);
    AddHiddenField("id", id);
    AddHiddenField("origid", request.GetParam("origid"));
    if (oldRateView) AddHiddenField("oldrate", "true");
    return true;
}

void LDocumentEditorPage::AppendScriptData(LProfile& business, LStringLongTemplate<char>& data) {
    WebEditorAppendScriptData(*this, business, data);
    WebEditorAppendDeleteRowScript(request.path, data);
    // 236 is the id of the percentage discount button in WriteAddRowButtons. The page's testInput
    // disables that button while iDiscountFixed differs from -2, so a document takes one such
    // discount at a time.
    data.AppendFormat("var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n", -2, 236);
    // In an old-rate view testInput disables the submit buttons and then returns at this flag, so
    // they are never enabled again.
    data.AppendFormat("var bAllowEditing = %s;\n", oldRateView ? "false" : "true");
    data.AppendFormat("var bDontShowDiscountColumn = %s;\nvar iDiscountFixed = %d;\nvar szDiscountText = '%V';\n",
                      hideDiscount ? "true" : "false", discountRow, kWebDiscountCode);
}

// Fills controls from a record: texts are single-line values read into a short buffer, lines are
// long values of several lines.
void LDocumentEditorPage::LoadTexts(const LRecord& document, std::initializer_list<LControlKey> texts,
                                    std::initializer_list<LControlKey> lines) {
    char text[kShortTextSize];
    for (const LControlKey& entry : texts) {
        document.GetString(entry.key, "", text);
        SetValue(entry.control, text);
    }
    for (const LControlKey& entry : lines) {
        LStringLongTemplate<char> value;
        document.GetLongString(entry.key, "", value);
        // Stored texts use CR LF while the page works with LF. StoreLines turns them back when the
        // form is saved.
        value.ReplaceAll("\r\n", "\n");
        SetValue(entry.control, value.GetText());
    }
}

bool LDocumentEditorPage::ValidateDateCustomerRows(LProfile& business, const char* dateMessage, bool checkStock) {
    // The rows are checked only once date and customer have passed, so the user sees one error at
    // a time, in the order of the form.
    return ValidateDateCustomer(business, dateMessage) && WebCheckPostedItems(*this, kWebItemRowBase, business, checkStock);
}

bool LDocumentEditorPage::ValidateDateCustomer(LProfile& business, const char* dateMessage) {
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceDateId, text);
    if (!InvoiceIsValidDateText(text)) {
        SetError(kInvoiceDateId, dateMessage);
        return false;
    }
    GetValueTrimmed(kInvoiceCustomerId, text);
    if (!text[0]) {
        SetError(kInvoiceCustomerId, "取引先名を入力してください。");
        return false;
    }
    return ValidateCustomerName(business);
}

// Checks more than the name: the typed rows and the totals are tested here too. A save that skips
// the date check can call this alone and still refuse numbers that cannot be read or stored.
bool LDocumentEditorPage::ValidateCustomerName(LProfile& business) {
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, text);
    if (CustomerNameTooLong(business, text)) {
        SetError(kInvoiceCustomerId, "取引先名が長すぎます");
        return false;
    }
    if (RecordNameHasControlCharacter(text)) {
        SetError(kInvoiceCustomerId, kRecordNameControlMessage);
        return false;
    }
    // Drafts too: a row stored from a text that does not read would come back as 0 or 1.
    if (!WebCheckTypedRows(*this, kWebItemRowBase, business)) return false;
    // Rows and shipping each in range can still make a total beyond it with the tax.
    int64_t shipping = 0;
    TypedMoneyRead(business.currencyFormat, GetValue(kInvoiceShippingId), shipping);
    return WebCheckPostedTotals(*this, kWebItemRowBase, business, static_cast<int>(GetIntValue(kInvoiceTaxId)),
                                shipping);
}

// Passes the customer data of the form on to the customer's record. values arrives by value, with
// whatever the editor has already set; the fields below are added to it.
void LDocumentEditorPage::SaveFormCustomer(LProfile& business, LDocumentCustomerSave values, bool shipAddress) {
    // The form posts no "save this customer's changes" box: an existing customer keeps
    // its own terms and sales person.
    char name[kShortTextSize], salesPerson[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, name);
    GetValueTrimmed(kInvoiceSalesPersonId, salesPerson);
    LStringLongTemplate<char> address, shipTo;
    TextToCrLfCopy(GetValue(kInvoiceAddressId), address);
    if (shipAddress) TextToCrLfCopy(GetValue(kInvoiceShipAddressId), shipTo);
    // These pointers lead to local buffers, so values must not be used after this method returns.
    values.name = name;
    values.salesPerson = salesPerson;
    values.address = address.GetText();
    if (shipAddress) values.shipAddress = shipTo.GetText();
    DocumentSaveCustomer(business, kind.counterKind, values);
}

// Stores the first part of the form and hands two results back: tax is filled for the caller's
// further steps, and the return value is the default entry found while setting the tax choice.
int LDocumentEditorPage::StoreCustomerTaxAndDate(LDocumentRecord& document, LProfile& business, LRecord& tax) {
    char text[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, text);
    document.record.SetString("Customer", text);
    WebReadMiscRecord(business, "Tax", tax);
    int defaultEntry = WebSetDocumentTaxChoice(tax, document, static_cast<int>(GetIntValue(kInvoiceTaxId)));
    GetValueTrimmed(kInvoiceDateId, text);
    // A date that does not read is skipped, not stored as empty, so the draft keeps the date it
    // had.
    if (InvoiceIsValidDateText(text)) document.record.SetString("Date", text);
    return defaultEntry;
}

void LDocumentEditorPage::StoreTotalsAndNotes(LDocumentRecord& document, LProfile& business,
                                              void (*recalculate)(LProfile& profile, LDocumentRecord& document)) {
    // Writes the rows and rates set so far before the totals are worked out. The notes are set
    // further down, so this flush does not cover them.
    document.record.Flush();
    recalculate(business, document);
    StoreLines(document.record, "Notes", kInvoiceNotesId);
    StoreLines(document.record, "NotesIternal", kInvoiceInternalNotesId);
}

void LDocumentEditorPage::StoreSalesPersonAndAddresses(LProfile& business, LRecord& record) {
    char salesPerson[kShortTextSize];
    GetValueTrimmed(kInvoiceSalesPersonId, salesPerson);
    // Makes sure the sales person exists in its own table before the document refers to it, so a
    // name typed for the first time can be chosen later.
    WebEnsureNamedRecord(business.dataFolder, "SalesPerson", salesPerson);
    record.SetString("SalesPerson", salesPerson);
    StoreLines(record, "Address", kInvoiceAddressId);
    StoreLines(record, "ShippingAddress", kInvoiceShipAddressId);
    // Shipping counts as separate only when its address is filled and differs from the billing
    // address. An empty or identical one stores "0"; the comparison is exact, so a different line
    // break or space already gives "1".
    bool shipElsewhere = *GetValue(kInvoiceShipAddressId) &&
                         strcmp(GetValue(kInvoiceShipAddressId), GetValue(kInvoiceAddressId)) != 0;
    record.SetString("ShippingAddressRequired", shipElsewhere ? "1" : "0");
    record.SetString("UseOldTaxRates", oldRateView ? "1" : "0");
}

// Writes the choice shown when the customer's name was changed. The table starts hidden through
// the style written in BeginForm, and the labels and notes are left empty with ids of their own,
// so the page's script can find and fill them.
void LDocumentEditorPage::WriteRenameChoices() {
    BeginRow(kInvoiceRenameTableId - 1, true, 0);
    Printf("<table border=0 id=%d class='hidden' width=\"100%%\"><tr><td><b>%H</b></td></tr>", kInvoiceRenameTableId,
           "取引先名が変更されています。以下のいずれかの作業を選択してください：");
    struct {
        int id;
        const char* script;
    } const radios[] = {{kInvoiceRenameId, "EnableCustomerPDL()"},
                        {kInvoiceNewCustomerId, "EnableCustomerPDL()"},
                        {kInvoiceKeepEditingId, "doOnClickSaveCustRadioDoNothing()"}};
    for (const auto& radio : radios)
        Printf("<tr><td><input type=radio name=rbg%d id=%d value=%d onclick=\"%s\"><label for=%d id=label%d></label>"
               "<div id=%d style='font-size:small'></div></td></tr>",
               radio.id / 100, radio.id, radio.id, radio.script, radio.id, radio.id, radio.id + 100);
    Write("</table>");
    EndRow();
}

void LDocumentEditorPage::WriteCustomerControl(LProfile& business, bool disabled, bool activeOnly) {
    // An editable drop-down of every customer; its text box is what the form posts.
    std::vector<std::string> customerNames{""};
    {
        // The inner block closes the table and the record as soon as the names are copied.
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        LRecord customer;
        LRecordEnumerator* walk = customers.EnumerateRecords(customer);
        // A customer without an "Active" value counts as active and stays in the list.
        for (; customer.IsBound(); walk->Next(customer))
            if (!activeOnly || customer.GetBool("Active", 1)) customerNames.push_back(customer.GetId());
        walk->DeleteThis();
    }
    std::vector<const char*> options;
    // Pointers are taken only after the list of names is complete; adding a name later could move
    // the strings and leave these pointers dangling.
    for (const std::string& name : customerNames) options.push_back(name.c_str());
    options.push_back(nullptr);
    LStringLongTemplate<char> selected;
    // The list's entry is given as "$" plus the name, for example "$ABC", while the text box keeps
    // the plain "ABC".
    selected.Format("$%s", GetValue(kInvoiceCustomerId));
    SetValue(kInvoiceCustomerListId, selected.GetText());
    LStringLongTemplate<char> selectAttributes, inputAttributes;
    selectAttributes.Format("onchange=\"onCustomerSelChange(%d)\"", kInvoiceCustomerListId);
    inputAttributes.Format("onchange=\"onCustomerEditChange(%d)\"", kInvoiceCustomerId);
    WebWriteEditableSelect(*this, kInvoiceCustomerListId, kInvoiceCustomerId, kInvoiceCustomerRowId - 1, "取引先：",
                           options.data(), disabled, selectAttributes.GetText(), inputAttributes.GetText());
}

void LDocumentEditorPage::WriteIdCombo(LProfile& business, int id, const char* label, const char* table) {
    LStringLongTemplate<char> choices;
    TableIds(business.dataFolder, table, choices);
    BeginRow(id, false, 0);
    // The choices go in with %s because TableIds has escaped each id already; %H would escape them
    // twice.
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d size=22 value=\"%H\" selectBoxOptions=\"%s\">", id,
           label, id, id, GetValue(id), choices.GetText());
    EndRow();
}

// Writes empty, invisible rows for subtotal, shipping, taxes and total. Only their ids matter
// here, as the page's script shows and fills them.
void LDocumentEditorPage::WriteTotalsBlock(const LRecord& tax, bool shippingLine) {
    auto cell = [&](const char* id) {
        Printf("<tr><td colspan=\"6\"><div id=\"%s\" style=\"visibility:hidden\" align=\"right\"><b></b></div></td></tr>",
               id);
    };
    BeginRow(kWebNoControl, true, 0);
    Write("<table width=\"100%\">");
    cell("textst");
    if (shippingLine) cell("textsc");
    // At least one tax row is written even when "TaxSystem" is 0 or absent: 0 and 1 give text1, 2
    // gives text1 and text2.
    for (int n = 1; n <= tax.GetInt("TaxSystem", 0) || n == 1; n++) {
        char id[32];
        snprintf(id, sizeof id, "text%d", n);
        cell(id);
    }
    cell("textt");
    Write("</table>");
    EndRow();
}

// The argument of doAddRow picks the kind of row: 0 an item, 1 a fixed amount off, 2 a percentage
// off. The ids are used by the page's script, 236 also through AppendScriptData.
void LDocumentEditorPage::WriteAddRowButtons() {
    BeginRow(kWebNoControl, true, 0);
    WebWriteButton(*this, 148, "品目を追加", "onclick=\"doAddRow(0);\"");
    WebWriteButton(*this, 235, "定額割引", "onclick=\"doAddRow(1);\"");
    WebWriteButton(*this, 236, "低率割引", "onclick=\"doAddRow(2);\"");
    WebWriteButton(*this, 237, "品目ごとに割引き", "onclick=\"showDiscountColumn();\"");
    EndRow();
}

// Fills the item controls from a document and returns whether any line has a discount. Each row
// owns a block of kWebItemRowIds control ids, so row 0 starts at kWebItemRowBase and row 2 starts
// two blocks later.
bool LDocumentEditorPage::LoadItemRowsFrom(LProfile& business, LDocumentRecord& document) {
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    bool anyDiscount = false;
    const LCurrencyFormat& format = business.currencyFormat;
    for (int n = 0, count = document.GetItemCount(); n < count; n++) {
        char code[kShortTextSize], taxName[kShortTextSize], unitText[kShortTextSize];
        document.GetItemCode(n, code);
        LStringLongTemplate<char> description;
        document.GetItemDescription(n, description);
        description.ReplaceAll("\r", "");
        double rate = 0, second = 0;
        bool flag = false;
        int choice = DocumentGetItemTaxRate(document.record, n, rate, second, flag);
        // A negative choice means that the line's rates match no entry of the tax settings. The
        // line then keeps the name stored with it, made distinct from the current entries, so its
        // own rates are not mistaken for one of them.
        if (choice < 0) {
            document.GetItemTaxName(n, taxName);
            DocumentLineDistinctTaxName(tax, document.record, n, tax.GetInt("DefaultRate", 0), taxName);
        } else {
            GetTaxShownNameByIndex(tax, choice, taxName);
        }
        int digits = document.GetItemUnitValueDigits(n);
        // A negative count means the line has no digits of its own: -1 in a currency with 2
        // decimals shows the unit price with 2.
        if (digits < 0) digits = format.currencyDecimals;
        FormatMoney(format, document.GetItemUnitValue(n), unitText, "", digits, false, false, true);
        double discount = document.GetItemDiscount(n);
        if (discount > 0) anyDiscount = true;
        WebEditorWriteItemRow(*this, business, code, description.GetText(), taxName, unitText, document.GetItemQty(n),
                              discount, kWebItemRowBase + kWebItemRowIds * n, false);
    }
    // A document with line discounts shows the column for good: the setting is stored
    // once, by an account that may change the business (a view-only account's page
    // shows the column without storing it).
    if (anyDiscount && !viewOnly) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        misc.UpdateRecordWith("Options", [](LRecord& options) {
            options.SetString("DontShowDiscountColumn", "0");
            return options.IsDirty();
        });
    }
    return anyDiscount;
}

// Leaves in the session what is needed to send the recorded document by e-mail. An unknown
// customer is no error; the address just stays empty.
void LDocumentEditorPage::SetRecordEmailInfo(LProfile& business, int documentKind, const char* id, bool nameEmpty) {
    char customer[kShortTextSize], email[kShortTextSize] = "";
    GetValueTrimmed(kInvoiceCustomerId, customer);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord record;
    if (customers.OpenRecord(record, customer)) record.GetString("Email", "", email);
    const char* folder = request.session.GetValue("profile", "");
    LStringLongTemplate<char> info;
    // An empty address is passed on only when nameEmpty asks for it; otherwise the field is left
    // out. Document "12" of customer "ABC" in "shop", kind 1, then gives
    // "type=1&customer=ABC&key=12&profile=shop".
    if (*email || nameEmpty)
        info.Format("type=%d&email=%U&customer=%U&key=%U&profile=%U", documentKind, email, customer, id, folder);
    else
        info.Format("type=%d&customer=%U&key=%U&profile=%U", documentKind, customer, id, folder);
    request.session.SetValue("recordEmailInfo", info.GetText());
}

// Counterpart of the multi-line part of LoadTexts: line breaks are stored as CR LF, whatever the
// browser posted.
void LDocumentEditorPage::StoreLines(LRecord& record, const char* key, int control) {
    LStringLongTemplate<char> lines;
    TextToCrLfCopy(GetValue(control), lines);
    record.SetString(key, lines.GetText());
}

void LDocumentEditorPage::StoreTrimmed(LRecord& record, const char* key, int control) {
    char text[kShortTextSize];
    GetValueTrimmed(control, text);
    record.SetString(key, text);
}
