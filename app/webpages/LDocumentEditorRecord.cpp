// Saving and recording the working draft for the document kinds whose recording touches
// only their own tables (quotes, credit notes). Apart from the page because these are
// templates on the kind's document class, made here for those kinds alone.
#include <cstdio>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/LDocumentEditorPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

template <class Document>
bool LDocumentEditorPage::StoreFormInto(LProfile& business, const char* id) {
    Document document;
    if (!kind.find(business, document, id)) return false;
    StoreForm(document, business);
    return document.record.Flush();
}

template <class Document>
bool LDocumentEditorPage::SaveFormAsDraft(LProfile& business, const char* work, bool newItems,
                                          const LDocumentRecordingKind& steps) {
    Document working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    StoreForm(working, business);
    LStringShortTemplate<char> savedId;
    if (!KeepAsDraft(business, working, work, savedId)) return false;
    if (newItems) {
        LStringLongTemplate<char> url;
        url.Format("%s?type=%s&onok=%U&oncancel=%U&id=%U", steps.itemsSavePath, type, steps.listPath, steps.listPath,
                   savedId.GetText());
        Redirect(url.GetText());
    }
    return true;
}

template <class Document>
bool LDocumentEditorPage::RecordForm(LProfile& business, const char* work, const LDocumentRecordingKind& steps,
                                     char* id) {
    LRecordTable* drafts = business.*kind.drafts;
    LRecordTable* recorded = steps.recorded(business);
    LStringShortTemplate<char> old(request.session.GetValue("oldid", ""));
    bool oldIsDraft = !old.IsEmpty() && drafts->RecordExists(old);
    Document working;
    if (!OpenWorkingDraft(business, work, working)) return false;
    if (old.IsEmpty() || oldIsDraft) {
        StoreForm(working, business);
        if (!working.record.Flush()) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
        working.record.Close();
        snprintf(id, kShortTextSize, "%s", work);
        if (!steps.recordDraft(business, id, false)) {
            ShowErrorScript(steps.notRecorded);
            return false;
        }
        if (oldIsDraft && strcmp(old, work) != 0) drafts->DeleteRecord(old);
        Document done;
        if (recorded->OpenRecord(done.record, id)) {
            done.record.SetString("IsDraft", "0");
            done.record.Flush();
        }
    } else {
        Document before;
        if (!WebIsSafeDocumentId(old) || !ReplaceStored(recorded, old, working.record, nullptr, before)) return false;
        working.record.Close();
        drafts->DeleteRecord(work);
        if (!StoreFormInto<Document>(business, old)) {
            ShowErrorScript(kind.notSaved);
            return false;
        }
        snprintf(id, kShortTextSize, "%s", old.GetText());
    }
    ForgetAll();
    return true;
}

void LDocumentEditorPage::RedirectAfterRecord(const LDocumentRecordingKind& steps, const char* id, bool newItems,
                                              bool mail) {
    LStringLongTemplate<char> url;
    if (newItems) {
        const char* next = mail ? "recordemailinfo" : steps.listPath;
        url.Format("%s?type=%s&onok=%U&oncancel=%U&id=%U", steps.itemsSavePath, type, next, next, id);
    } else if (mail) {
        url.SetText("recordemailinfo");
    } else {
        // The list of the kind the editor came from, whatever return address it was given.
        url.Format("%s?type=%s", steps.listPath, type);
    }
    Redirect(url.GetText());
}

template bool LDocumentEditorPage::StoreFormInto<LQuoteRecord>(LProfile&, const char*);
template bool LDocumentEditorPage::SaveFormAsDraft<LQuoteRecord>(LProfile&, const char*, bool,
                                                                 const LDocumentRecordingKind&);
template bool LDocumentEditorPage::RecordForm<LQuoteRecord>(LProfile&, const char*, const LDocumentRecordingKind&,
                                                            char*);
template bool LDocumentEditorPage::StoreFormInto<LCreditNoteRecord>(LProfile&, const char*);
template bool LDocumentEditorPage::SaveFormAsDraft<LCreditNoteRecord>(LProfile&, const char*, bool,
                                                                      const LDocumentRecordingKind&);
template bool LDocumentEditorPage::RecordForm<LCreditNoteRecord>(LProfile&, const char*,
                                                                 const LDocumentRecordingKind&, char*);
