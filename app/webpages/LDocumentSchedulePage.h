#pragma once
// The schedule form of a recurring document (start, interval and the two switches),
// shared by the kinds that recur: each kind names its controls, links and lookup once.
// Connection thread only.
#include "app/records/LProfile.h"
#include "app/webpages/LWebRecordEditorPage.h"

class LDocumentRecord;

struct LScheduleKind {
    int startId;
    int intervalId;
    int replaceTextId;
    int updatePricesId;
    const char* title;
    const char* listPath;  // the kind's list, also a link at the top
    const char* listCaption;
    const char* helpPath;
    // Finds the document of a number in any of the kind's tables.
    bool (*find)(LProfile& profile, LDocumentRecord& document, const char* number);
    LRecordTable* LProfile::*recurring;  // the stored profiles of the kind
    // Finds the editor's working draft of a number.
    bool (*findDraft)(LProfile& profile, LDocumentRecord& document, const char* number);
    const char* draftEnded;  // the message when the working draft is no longer the session's
    LRecordTable* LProfile::*drafts;  // the editor's working drafts
    // A new stored profile's number into the document; false when none can be had.
    bool (*assignNew)(LProfile& profile, LDocumentRecord& document);
    const char* notSaved;  // the message when the profile cannot be stored
    int draftKind;         // kWebDraftInvoice...: the kind of the editor's working drafts
};

class LDocumentSchedulePage : public LWebRecordEditorPage {
public:
    LDocumentSchedulePage(LWebRequest& request, const LScheduleKind& kind);
    void Build() override;
    // The schedule of the document of "id", and its digest without the run state.
    void Load() override;

protected:
    // The start and interval of a document into the form (a draft's switches are not
    // offered again).
    void LoadStartAndInterval(LDocumentRecord& document);
    // The start date, trimmed; false (error set) when missing or invalid, or when the
    // interval is not one of the offered.
    bool CheckStartDate(char* out260);
    // Interval and the two switches from the posted form.
    virtual void StoreScheduleValues(LDocumentRecord& profile);
    // The working draft's values, the posted start (its year completed as dates typed
    // anywhere are) and the schedule, into the profile to store.
    void FillProfile(LDocumentRecord& target, LDocumentRecord& draft, const char* start);
    // The document of a number that is safe to look up, in any of the kind's tables.
    bool FindDocument(LProfile& profile, LDocumentRecord& document, const char* id);
    // After a save, the kind's list of the page's "type" (or of defaultType).
    void SetListOkUrl(const char* defaultType);
    // The start and interval of the session's working draft into the form.
    void LoadWorkingDraft();
    // The posted start (260 bytes) and the session's own working draft of "id"; false
    // (the message shown) otherwise.
    bool OpenWorkingDraft(LProfile& profile, LDocumentRecord& draft, char* start);
    // The profile a schedule is stored in: the stored one the session's "oldid" names
    // (`existing`), else a new one; false (the kind's message shown) when no number can
    // be had. `oldId` is the session's "oldid" when it is a safe id, else empty.
    bool BindScheduleTarget(LProfile& profile, LDocumentRecord& target, const char* oldId, bool& existing);
    // Stores the profile, then removes the working draft "id" and the old draft of
    // `oldId`; false (the kind's message shown) when the profile cannot be written.
    bool StoreScheduleAndDropDrafts(LProfile& profile, LDocumentRecord& target, LDocumentRecord& draft,
                                    const char* oldId);
    // The session's "oldid" when it is a safe document id, else "" (260 bytes).
    void SafeOldId(char* out260);
    // A schedule submitted over a stored profile: opens it (OpenStoredSchedule), then
    // `update(profile, document, start)` stores the form into it and answers.
    template <class Document, class Update>
    bool SubmitStoredSchedule(Update update) {
        char start[260];
        LProfile profile;
        Document document;
        bool answer = false;
        if (!OpenStoredSchedule(profile, document, start, answer)) return answer;
        return update(profile, document, start);
    }
    // A schedule made from the session's working draft: opens the draft, binds the
    // profile (BindScheduleTarget) and fills it from the draft and the form, then
    // `store(profile, draft, target, oldId, existing)` adds the kind's values, stores it
    // and answers.
    template <class Document, class Store>
    bool SubmitWorkingDraft(Store store) {
        char start[260], oldId[260];
        LProfile profile;
        Document draft, target;
        if (!OpenWorkingDraft(profile, draft, start)) return false;
        SafeOldId(oldId);
        bool existing = false;
        if (!BindScheduleTarget(profile, target, oldId, existing)) return false;
        FillProfile(target, draft, start);
        return store(profile, draft, target, oldId, existing);
    }
    // The posted start (260 bytes) and the stored profile of "id", unchanged since the
    // form was loaded; false otherwise, with what Submit answers in `answer` (true when
    // the id is found nowhere: nothing is stored and nothing is wrong).
    bool OpenStoredSchedule(LProfile& profile, LDocumentRecord& document, char* start, bool& answer);

    const LScheduleKind& kind;
};

// Answers a request with a schedule page of a kind.
template <class Page>
void WebProcessSchedulePage(LWebRequest& request) {
    Page page(request);
    page.Process();
}
