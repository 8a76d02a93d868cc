// The document editors' submit: the checks, keeping the form as a draft, handing it to
// the schedule, and recording a new or edited document. Apart from the page because
// these are templates on the kind's document class, made here for the four kinds.
#include <cstdio>
#include <cstring>

#include "app/install/LinkParameters.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "app/webpages/LDocumentEditorPage.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

// Compared byte for byte with the posted "submit" value, so each text must equal the caption of
// the button that sends it; anything else is handled as recording.
constexpr const char* kDraftButton = "下書きとして保存";
constexpr const char* kRecurringButton = "定期発行として保存";

}  // namespace

// Every check comes before the first write of the form. PostedWorkingDraft goes first because the
// rest works on the id it returns, and the three save paths at the end each reopen the draft by
// that id.
template <class Document>
bool LDocumentEditorPage::SubmitForm() {
    LStringShortTemplate<char> work;
    if (!PostedWorkingDraft(work)) return false;
    LProfile business;
    WebOpenSessionBusiness(request, business);
    if (!MayChange(business)) return false;
    LStringShortTemplate<char> pressed(request.GetParam("submit"));
    bool draft = strcmp(pressed, kDraftButton) == 0;
    bool recurring = steps->schedulePath && strcmp(pressed, kRecurringButton) == 0;
    // Scheduling gets the full recording checks unless the kind sets recurringChecksAsDraft;
    // keeping as a draft always gets the lighter ones.
    bool checkAsDraft = draft || (recurring && steps->recurringChecksAsDraft);
    if (!(checkAsDraft ? ValidateForDraft(business) : ValidateForRecord(business))) return false;
    Document working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    // The customer the draft was stored with, read before the form overwrites it, since the rename
    // question compares the two. The record is closed again because answer 800 renames the
    // customer throughout the business, and the save paths open the draft themselves.
    char stored[kShortTextSize];
    working.record.GetString("Customer", "", stored);
    working.record.Close();
    if (steps->asksRename && !fixed && !CheckCustomerRename(business, stored)) return false;
    // A submit that got past the checks counts as a use, whatever it then saves.
    if (steps->usageCounter) UsageStatsIncrement(steps->usageCounter);
    int unknownRow = -1;
    bool newItems = WebScanPostedItemRows(*this, kWebItemRowBase, business, unknownRow);
    if (draft) return SaveFormAsDraft<Document>(business, work, newItems);
    if (recurring) return SaveFormAsRecurring<Document>(business, work, newItems);
    return RecordForm<Document>(business, work, newItems);
}

// Leaves working open and unflushed on success: the caller decides how it is written. Stock is
// never moved here, as a kept or scheduled form is not yet a recorded document.
bool LDocumentEditorPage::StoreKeptForm(LProfile& business, const char* work, LDocumentRecord& working) {
    if (!OpenWorkingDraft(business, work, working)) return false;
    StoreForm(working, business, false);
    if (steps->zeroedWhenKept) working.record.SetInt64(steps->zeroedWhenKept, 0);
    return true;
}

template <class Document>
bool LDocumentEditorPage::SaveFormAsDraft(LProfile& business, const char* work, bool newItems) {
    Document working;
    if (!StoreKeptForm(business, work, working)) return false;
    MarkSources(business);
    LStringShortTemplate<char> savedId;
    if (!KeepAsDraft(business, working, work, savedId)) return false;
    if (newItems) {
        LStringLongTemplate<char> url;
        // savedId rather than work: when an edited draft was saved, the edit went into that
        // draft's own id and the working copy is gone.
        url.Format("%s?type=%s&onok=%U&oncancel=%U&id=%U", steps->itemsSavePath, type, kind.listPath, kind.listPath,
                   savedId.GetText());
        Redirect(url.GetText());
    }
    return true;
}

template <class Document>
bool LDocumentEditorPage::SaveFormAsRecurring(LProfile& business, const char* work, bool newItems) {
    Document working;
    if (!StoreKeptForm(business, work, working)) return false;
    // The schedule page receives only the id in its address, so the form has to be in the table
    // before the browser is sent there.
    if (!working.record.Flush()) {
        ShowErrorScript(kind.notSaved);
        return false;
    }
    // The schedule page moves the working draft into the recurring documents; the
    // session keeps naming it until then.
    const char* scheduleType = steps->scheduleType && !*request.GetParam("type") ? steps->scheduleType : type;
    LStringLongTemplate<char> schedule, url;
    schedule.Format("%s?type=%s&id=%U", steps->schedulePath, scheduleType, work);
    // Both answers to the new-items question lead on to the schedule page, so declining to add the
    // items does not lose the schedule.
    if (newItems)
        url.Format("%s?type=%s&onok=%U&oncancel=%U&id=%U", steps->itemsSavePath, type, schedule.GetText(),
                   schedule.GetText(), work);
    else
        url.SetText(schedule.GetText());
    Redirect(url.GetText());
    return true;
}

// Three cases, told apart by the session's "oldid". Empty means a new document, and an id found in
// the drafts table means an edited draft; both are recorded from the working draft. Any other id
// is a stored document, which is replaced in place and keeps its id.
template <class Document>
bool LDocumentEditorPage::RecordForm(LProfile& business, const char* work, bool newItems) {
    LRecordTable* drafts = business.*kind.drafts;
    LRecordTable* recorded = business.*steps->recorded;
    LStringShortTemplate<char> old(request.session.GetValue("oldid", ""));
    bool oldIsDraft = !old.IsEmpty() && drafts->RecordExists(old);
    char id[kShortTextSize];
    if (old.IsEmpty() || oldIsDraft) {
        // An edited draft is passed as not edited: it has never been recorded, so there is no
        // earlier stock movement to give back.
        bool moveStock = MovesStock(false, true);
        Document working;
        if (!OpenWorkingDraft(business, work, working)) return false;
        StoreForm(working, business, moveStock);
        if (!working.record.Flush()) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
        working.record.Close();
        // recordDraft takes a writable buffer, so it gets a copy. From here id names the recorded
        // document and work still names the working draft; FollowUp receives both.
        snprintf(id, sizeof id, "%s", work);
        // A failed recording is never reported as recorded: the working draft stays.
        if (!steps->recordDraft(business, id, moveStock)) {
            ShowErrorScript(steps->notRecorded);
            return false;
        }
        // The edited draft goes only after recording succeeded, so a failure leaves both it and
        // the working draft in place. The comparison keeps a draft that was itself the working
        // draft from being deleted here.
        if (oldIsDraft && strcmp(old, work) != 0) drafts->DeleteRecord(old);
        Document done;
        if (steps->markRecorded && recorded->OpenRecord(done.record, id)) {
            done.record.SetString("IsDraft", "0");
            done.record.Flush();
        }
    } else {
        if (!WebIsSafeDocumentId(old) || !ReplaceWithForm<Document>(business, work, old)) return false;
        snprintf(id, sizeof id, "%s", old.GetText());
    }
    // Has to run before the session is cleared, because the sources it marks are forgotten there.
    MarkSources(business);
    // The sources too: a later document never marks them.
    WebForgetWorkingDraft(request);
    return FollowUp(business, work, id, newItems);
}

// The order matters: begin the intent, replace the document, give the old goods back, store the
// form, then take the new goods out. With 20 in stock and a line changed from 5 to 7, restoring
// gives 25 and the final adjustment leaves 18.
template <class Document>
bool LDocumentEditorPage::ReplaceWithForm(LProfile& business, const char* work, const char* old) {
    LRecordTable* recorded = business.*steps->recorded;
    // A kind without a schedule has a null recurring member, so it must count as recorded here;
    // the next line uses that member only when this is false.
    bool recordedTable = !steps->recurring || recorded->RecordExists(old);
    const LRecordTable* table = recordedTable ? recorded : business.*steps->recurring;
    bool moveStock = MovesStock(true, recordedTable);
    Document working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    // What the change moves besides the document (stock, balances) follows the replace:
    // an intent begun first ties them together for a process killed in between.
    LRecordingIntent intent;
    if (recordedTable && steps->beginRecordedChange) {
        char customer[kShortTextSize], oldCustomer[kShortTextSize] = "";
        LReadDocument current;
        if (table->OpenRecord(current.record, old)) current.record.GetString("Customer", "", oldCustomer);
        current.record.Close();
        GetValueTrimmed(kInvoiceCustomerId, customer);
        // A form with no customer name passes the stored customer as both names. Nothing has been
        // changed yet, so a refusal can simply stop.
        if (!steps->beginRecordedChange(business, intent, old, customer[0] ? customer : oldCustomer, oldCustomer)) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
    }
    Document before;
    // The document was not replaced, so nothing is left to tie together and the intent is closed
    // at once.
    if (!ReplaceStored(table, old, working.record, steps->keep, before)) {
        intent.Finish();
        return false;
    }
    RecordingIntentStep("document");
    bool notedStock = intent.IsOpen() && moveStock && steps->adjustStock;
    // Noted before Replaced, which makes the first stock movement; its counterpart follows the
    // last one, so an interruption between them shows as started but not done.
    if (notedStock) intent.Note(kIntentStockStarted, "1");
    Replaced(business, working.record, before, moveStock);
    working.record.Close();
    (business.*kind.drafts)->DeleteRecord(work);
    Document document;
    if (!table->OpenRecord(document.record, old)) {
        ShowErrorScript(kind.notSaved);
        return false;
    }
    // The stored document already holds the working draft's copy; the posted form now goes on top
    // of it.
    StoreForm(document, business, moveStock);
    if (!document.record.Flush()) {
        ShowErrorScript(kind.notSaved);
        return false;
    }
    // After the flush, so goods leave stock only for a document that was really written.
    if (moveStock && steps->adjustStock) steps->adjustStock(business, document, -1);
    if (notedStock) intent.Note(kIntentStockDone, "1");
    intent.Finish();
    return true;
}

// A kind that overrides this takes over giving the old goods back as well, unless it calls this
// version.
void LDocumentEditorPage::Replaced(LProfile& business, const LRecord& working, LDocumentRecord& before,
                                   bool moveStock) {
    if (moveStock && steps->restoreStock) steps->restoreStock(business, before);
}

// Runs when the document is already recorded, so a false from here stops only the browser's next
// step. Printing returns early: neither SendAfterRecord nor the new-items question is reached.
bool LDocumentEditorPage::FollowUp(LProfile& business, const char* work, const char* id, bool newItems) {
    const char* pressed = request.GetParam("submit");
    if (steps->printPath && strcmp(pressed, "記録して印刷") == 0) {
        LStringLongTemplate<char> url;
        // Hides the profile parameter within this block: business here is the name text for the
        // address.
        LStringShortTemplate<char> business;
        WebSessionBusinessName(request, business);
        url.Format("%s?type=%s&profile=%U&key=%U&cfm=1", steps->printPath, type, business.GetText(), id);
        Redirect(url.GetText());
        return true;
    }
    if (!SendAfterRecord(business, work, id)) return false;
    bool mail = strcmp(pressed, "記録してメール送信") == 0;
    if (mail) SetRecordEmailInfo(business, steps->mailKind, id);
    RedirectAfterRecord(id, newItems, mail);
    return true;
}

void LDocumentEditorPage::RedirectAfterRecord(const char* id, bool newItems, bool mail) {
    LStringLongTemplate<char> url;
    if (newItems) {
        // The same page serves as onok and oncancel, so the browser continues to the e-mail
        // details or the list whichever answer is given.
        const char* next = mail ? "recordemailinfo" : kind.listPath;
        url.Format("%s?type=%s&onok=%U&oncancel=%U&id=%U", steps->itemsSavePath, type, next, next, id);
    } else if (mail) {
        // Needs no id in the address: FollowUp has put the details into the session beforehand.
        url.SetText("recordemailinfo");
    } else {
        // The list of the kind the editor came from, whatever return address it was given.
        url.Format("%s?type=%s", kind.listPath, type);
    }
    Redirect(url.GetText());
}

// The template bodies exist only in this file, so a further document class needs its own line here
// or its editor will not link. SubmitForm pulls in the other templates it calls.
template bool LDocumentEditorPage::SubmitForm<LInvoiceRecord>();
template bool LDocumentEditorPage::SubmitForm<LOrderRecord>();
template bool LDocumentEditorPage::SubmitForm<LQuoteRecord>();
template bool LDocumentEditorPage::SubmitForm<LCreditNoteRecord>();
