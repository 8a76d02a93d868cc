/*
 * Tells the draft an open web editor still works on from one a user saved, by a tag stored in the
 * record, and deletes the former. The removals build on each other: the sweep over all businesses
 * runs the sweep of one data folder, which collects ids with their tags and passes each pair to
 * the single drop. That one compares the tag again as it deletes, so a draft saved or retagged
 * since the walk stays.
 */
#include "app/records/WorkingDrafts.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/records/BusinessList.h"
#include "app/records/Numbering.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordTable.h"

bool DocumentPathIsDraftFile(const char* path) {
    const char* slash = strrchr(path, '/');
    if (!slash || slash == path) return false;
    size_t nameLength = strlen(slash + 1);
    if (nameLength <= 4 || strcmp(slash + 1 + nameLength - 4, kRecordFileExtension) != 0) return false;
    static const char kSuffix[] = "Drafts";
    const size_t suffixLength = sizeof kSuffix - 1;
    // The length test stands first so that memcmp cannot read before the start of path. For
    // "a/InvoiceDrafts/DFT7.dat" the slash is at offset 15 and the six bytes before it are
    // "Drafts".
    return size_t(slash - path) >= suffixLength && memcmp(slash - suffixLength, kSuffix, suffixLength) == 0;
}

void DocumentWorkingDraftTag(const LRecord& record, char* out260) { record.GetString(kWorkingDraftKey, "", out260); }

bool DocumentIsWorkingDraft(const LRecord& record) {
    if (!record.HasValue(kWorkingDraftKey)) return false;
    char tag[kShortTextSize];
    DocumentWorkingDraftTag(record, tag);
    return tag[0] != 0;
}

void DocumentMarkWorkingDraft(LRecord& record, const char* sessionTag) { record.SetString(kWorkingDraftKey, sessionTag); }

void DocumentUnmarkWorkingDraft(LRecord& record) {
    if (record.FindValue(kWorkingDraftKey)) record.RemoveValue(kWorkingDraftKey);
}

bool DocumentTextIsWorkingDraft(const char* text) {
    struct Found {
        bool seen = false;
        bool working = false;
    } found;
    LRecordDecodePairs(
        text,
        [](void* context, const char* name, uint64_t, const char* value, uint64_t valueLength) {
            Found& f = *static_cast<Found*>(context);
            // The first value under the key decides; a later duplicate is ignored.
            if (f.seen || strcmp(name, kWorkingDraftKey) != 0) return;
            f.seen = true;
            // An empty value means a saved draft, as in DocumentIsWorkingDraft, so both tests
            // agree on one record.
            f.working = valueLength > 0 && value[0];
        },
        &found);
    return found.working;
}

bool DocumentDropWorkingDraft(const char* dataFolder, int kind, const char* draftId, const char* sessionTag,
                              bool handBack) {
    const char* tableName = DocumentKindDraftTable(kind);
    // An empty sessionTag must be refused: a saved draft's tag reads as "" and would match it, and
    // the user's draft would be deleted.
    if (!tableName || !dataFolder || !*dataFolder || !draftId || !*draftId || !sessionTag || !*sessionTag) return false;
    LRecordTable drafts;
    drafts.OpenFolder(dataFolder, tableName);
    bool dropped = drafts.DeleteRecordIfWith(draftId, [sessionTag](const LRecord& stored) {
        char tag[kShortTextSize];
        DocumentWorkingDraftTag(stored, tag);
        return strcmp(tag, sessionTag) == 0;
    });
    // The number goes back only after a real deletion; otherwise the id of a draft still stored
    // could be given out again.
    if (!dropped || !handBack) return dropped;
    // A working draft nobody kept hands its id back, so opening editors and leaving them
    // uses up no draft numbers.
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    DocumentDraftCounterGiveBackIn(misc, kind, draftId);
    return true;
}

int DocumentDropWorkingDraftsIn(const char* dataFolder, LWorkingDraftTest drop, void* context) {
    int dropped = 0;
    // Relies on the kinds from invoice to credit note being consecutive numbers.
    for (int kind = kKindInvoice; kind <= kKindCreditNote; kind++) {
        // The ids first: a table is not changed under its own walk.
        std::vector<std::pair<std::string, std::string>> found;
        LRecordTable drafts;
        drafts.OpenFolder(dataFolder, DocumentKindDraftTable(kind));
        LRecord draft;
        LRecordEnumerator* walk = drafts.EnumerateRecords(draft);
        for (; walk && draft.IsBound(); walk->Next(draft)) {
            char tag[kShortTextSize];
            DocumentWorkingDraftTag(draft, tag);
            // Saved drafts are skipped before drop is asked, so the callback never gets an empty
            // tag.
            if (tag[0] && drop(tag, context)) found.emplace_back(draft.GetId(), tag);
        }
        draft.Reset();
        if (walk) walk->DeleteThis();
        for (const auto& [id, tag] : found)
            if (DocumentDropWorkingDraft(dataFolder, kind, id.c_str(), tag.c_str())) dropped++;
    }
    return dropped;
}

int DocumentDropWorkingDraftsEverywhere(LWorkingDraftTest drop, void* context) {
    LBusinessList businesses;
    BusinessCollectList(businesses, LBusinessKinds::WithCurrencies);
    int dropped = 0;
    for (uint64_t i = 0; i < businesses.GetCount(); i++)
        dropped += DocumentDropWorkingDraftsIn(businesses.folders.Get(i), drop, context);
    return dropped;
}

bool DraftTableHasSavedDraft(const LRecordTable& table) {
    LRecord draft;
    LRecordEnumerator* walk = table.EnumerateRecords(draft);
    bool found = false;
    // Stops at the first saved draft, but Next still runs once after found is set, so draft no
    // longer holds the one that was found.
    for (; walk && draft.IsBound() && !found; walk->Next(draft)) found = !DocumentIsWorkingDraft(draft);
    draft.Reset();
    if (walk) walk->DeleteThis();
    return found;
}
