/*
 * Edits a credit note, either a stored one, an empty one or one made from a recorded invoice. The
 * constructor first finds out whether the note has been applied, because that fixes the fields the
 * form would otherwise let the user change. With an "invoiceid" in the request, LoadFromSource has
 * FromInvoice build and publish a working draft, then loads the form from it. WriteForm writes the
 * controls from the loaded values and ends with the page script. The session's "oldid" tells that
 * script whether choosing an invoice may still replace the lines.
 */
#include "app/webpages/LCreditNotePropPage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/DocumentCopies.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const char* const kCreditNoteTypes[] = {"recorded", "draft", "all", nullptr};

// Binds the shared editor code to credit notes: how a note is found, how drafts are numbered,
// which messages are shown and which list the editor belongs to.
const LDocumentEditorKind kCreditNoteEditorKind = {
    kWebDraftCreditNote, kKindCreditNote, &LProfile::draftCreditNotes, ProfileFindCreditNote,
    CreditNoteGetNextDraftNumber, CreditNoteEditorDigest, "この貸方票の編集は終了しています。もう一度開いてください。",
    "貸方票を保存できませんでした。", "この貸方票は見つかりません。", kCreditNoteTypes, nullptr, "creditnotelist",
    &kCreditNoteRecording};

// Choosing an invoice for a new note makes the note from it: rows typed so far are
// replaced only when the user says so.
constexpr const char* kInvoiceChoiceScript =
    "function hasTypedRows() {for (var base = 400; document.getElementById(String(base)); base += 10)"
    "for (var k = 0; k < 4; k++) {var f = document.getElementById(String(base + k));"
    "if (f && f.value.replace(/^\\s+|\\s+$/g, '') != '') return true;}return false;}\n"
    "function doChangeInvoice(obj) {if (!bMakeFromInvoice || obj.selectedIndex <= 0) return;"
    "if (hasTypedRows() && !confirm('入力済みの品目を、選択した請求書の品目で置き換えますか？')) return;"
    "var type = document.getElementsByName('type')[0];"
    "location.href = 'creditnoteprop?type=' + encodeURIComponent(type ? type.value : 'recorded') + '&invoiceid=' + "
    "encodeURIComponent(obj.options[obj.selectedIndex].text);}\n";

}  // namespace

// True once at least 1 has been applied in sum; a sum of 0 counts as not applied. An empty id, an
// id that fails the check and a note that cannot be opened all give false.
bool WebCreditNoteIsApplied(LProfile& business, const char* id) {
    LCreditNoteRecord note;
    // The order matters: the id is checked before it is used to open a record.
    if (!*id || !WebIsSafeDocumentId(id) || !business.creditNotes->OpenRecord(note.record, id)) return false;
    // Asking writes nothing: an older note's lists are rebuilt on a copy.
    LRecord copy;
    copy.CopyValuesFrom(note.record);
    return CreditNoteSumAppliedAmounts(copy, business) >= 1;
}

LCreditNotePropPage::LCreditNotePropPage(LWebRequest& webRequest)
    : LKindEditorPage(webRequest, kCreditNoteEditorKind) {
    {
        // The business is needed only for this question, so it lives in a block of its own and
        // ends before the buttons are added.
        LProfile business;
        WebOpenSessionBusiness(request, business);
        applied = WebCreditNoteIsApplied(business, request.GetParam("id"));
    }
    // An applied note is fixed even if the base class left it open; a note already fixed stays so.
    fixed = fixed || applied;
    // Each goes to the head of the row: shown in reverse order.
    if (!viewOnly) {
        AddButton("記録して適用", listUrl);
        // This writes to the head of the button row, so it must directly follow the AddButton call
        // whose title it sets.
        snprintf(buttons->attributes, sizeof buttons->attributes, "title=\"%s\"", "既存の請求書にクレジットを適用する");
    }
    if (!viewOnly)
        AddConfirmButton("記録してメール送信", listUrl, "PDF形式の貸方票を電子メールにて取引先に送付");
    AddButton("下書きとして保存", listUrl);
    SetReturns(true);
    SetTitle(*request.GetParam("id") ? "貸方票を編集" : "新規貸方票を追加");
    heading.Set(title);
    AddEditorTopLinks("貸方票一覧", "help/creditnotemainweb.html");
}

// Makes a new working draft from a recorded invoice. Returns false before the working draft is
// started if the id fails the check or the invoice cannot be opened, and also when publishing
// fails.
bool LCreditNotePropPage::FromInvoice(LProfile& business, const char* invoiceId, LDocumentRecord& draft) {
    LInvoiceRecord invoice;
    if (!WebIsSafeDocumentId(invoiceId) || !business.recordedInvoices->OpenRecord(invoice.record, invoiceId))
        return false;
    StartWorkingDraft();
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    CreditNoteCopyFromInvoice(tax, invoice.record, draft.record);
    char date[32];
    WebTodayDateText(date);
    // The note carries today's date, whatever date the invoice had.
    draft.record.SetString("Date", date);
    // Totals are worked out after the copy, from the note's own lines, and before publishing, so
    // the published draft holds them.
    CreditNoteRecalculateTotals(business, draft);
    if (!Publish(business, draft)) return false;
    // The draft now stands for a new note, so what the session remembers of an earlier opened one
    // must go. WriteForm also reads "oldid" to decide whether another invoice may be chosen.
    request.session.RemoveValue("oldid");
    request.session.RemoveValue("olddigest");
    return true;
}

// Returns false when the request names no invoice or no draft could be made from it; the form
// values are then left unloaded here.
bool LCreditNotePropPage::LoadFromSource(LProfile& business, const char* given) {
    LStringShortTemplate<char> invoiceId(request.GetParam("invoiceid"));
    LCreditNoteRecord draft;
    if (invoiceId.IsEmpty() || !FromInvoice(business, invoiceId, draft)) return false;
    LoadFromDocument(business, draft);
    return true;
}

void LCreditNotePropPage::NewDocument(LProfile& business, LDocumentRecord& draft) {
    draft.record.SetString("Customer", "");
}

void LCreditNotePropPage::LoadFromDocument(LProfile& business, LDocumentRecord& document) {
    LoadHeaderValues(business, document);
    LoadItemRowsFrom(business, document);
}

void LCreditNotePropPage::LoadHeaderValues(LProfile& business, LDocumentRecord& note) {
    LoadCommonValues(note.record, false);
    const char* invoiceId = request.GetParam("invoiceid");
    // An invoice named in the request is shown as the choice just made. Otherwise the invoices
    // come from the note, read through a copy so that the document itself is not changed.
    if (*invoiceId) {
        SetSelectText(kCreditNoteInvoiceId, invoiceId);
    } else {
        LRecord copy;
        copy.CopyValuesFrom(note.record);
        LStringLongTemplate<char> invoices;
        CreditNoteShownInvoices(copy, invoices, business);
        SetSelectText(kCreditNoteInvoiceId, invoices.GetText());
    }
}

void LCreditNotePropPage::WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) {
    WriteCustomerControl(business, fixed, true);
    WriteDateField();
    if (fixed) {
        // A fixed note shows its invoices in a read-only text field. That field takes a plain
        // value, so the text loaded for the drop-down is carried over first.
        char invoices[kShortTextSize];
        GetSelectText(kCreditNoteInvoiceId, invoices);
        SetValue(kCreditNoteInvoiceId, invoices);
        WebWriteTextField(*this, kCreditNoteInvoiceId, "請求書番号：", "readonly style=\"background-color:#e0e0e0\"", 24,
                          true);
    } else {
        std::vector<std::string> ids;
        LRecord invoice;
        // The enumerator may be null, which leaves the choice without ids. The loop ends when the
        // record is no longer bound. Each id is copied into a string because the same record is
        // bound anew at each step, and the enumerator is released through DeleteThis.
        LRecordEnumerator* walk = business.recordedInvoices->EnumerateRecords(invoice);
        for (; walk && invoice.IsBound(); walk->Next(invoice)) ids.push_back(invoice.GetId());
        if (walk) walk->DeleteThis();
        WriteIdChoice(kCreditNoteInvoiceId, "請求書を流用（任意）： ", ids, "onchange=\"doChangeInvoice(this);\"");
    }
    WriteIdCombo(business, kInvoiceSalesPersonId, "営業担当者：", "SalesPerson");
    WriteTaxChoice(fixed);
    AddTextArea(kInvoiceAddressId, "取引先住所：", 3, 0);
    WriteFormTail(business, tax);

    LStringLongTemplate<char> data;
    AppendScriptData(business, data);
    // Comes after AppendScriptData, so that for an applied note this assignment is the last word
    // on editing.
    if (applied) data.Append("bAllowEditing = false;\n");
    // Only a new note is made from the invoice chosen; an edited one keeps its own lines.
    data.AppendFormat("var bMakeFromInvoice = %s;\n", *request.session.GetValue("oldid", "") ? "false" : "true");
    AppendDateRowsScript(data);
    // Typed rows are looked for at ids 400 to 403, then 410 to 413, and so on until a row's first
    // id does not exist. This text must come before EvOnLoad is opened: inside that function,
    // doChangeInvoice would be local and the drop-down's onchange could not reach it.
    data.Append(kInvoiceChoiceScript);
    // The function is left open here on purpose, and the text goes to EndPageScript in that state;
    // anything appended between the two lines would run on load.
    data.Append("function EvOnLoad() {");
    EndPageScript(data);
}

void WebHandleCreditNoteProp(LWebRequest& request) {
    LCreditNotePropPage page(request);
    page.Process();
}
