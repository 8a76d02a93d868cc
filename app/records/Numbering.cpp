/*
 * Hands out document numbers and draft ids from counters in the "Misc" table, takes unused draft
 * ids back, and removes the numbers of orders and quotes from documents that name them. The
 * assigning functions make sure the counter record exists, then step the counter, test candidates
 * and create the document's file inside one UpdateRecordWith callback. That callback can run
 * again, so what it has already reserved is remembered in locals outside it. The functions taking
 * an LProfile choose the tables, counter key and id format and leave the work to the functions
 * above them.
 */
#include "app/records/Numbering.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordStoreConfig.h"
#include "app/records/RecordsUserSettings.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// Stands in for a draft or recurring counter that is not stored yet, so the first ids are "DFT1"
// and "RCR1". The step-back functions use the same default and must stay in line with
// AssignCounterId.
constexpr int kFirstCounterId = 1;

// kTaken is kept apart from kFailed because the automatic numbering answers them differently: a
// taken id means trying the next number, a failure means giving up.
enum class CreateResult { kCreated, kTaken, kFailed };

// Creates the record file of id holding the document's values, only when no file of
// that id exists: a finished temp file is linked to the name, so the file never shows
// half written and a second creator gets EEXIST.
CreateResult CreateExclusive(const LRecordTable& table, const char* id, const LRecord& document) {
    char file[kRecordPathSize], temp[kRecordPathSize];
    if (!table.GetRecordPath(file, id)) return CreateResult::kFailed;
    LStringLongTemplate<char> text;
    LRecordSerialise(document.GetValues(), text);
    int written = -1;
    if (!RecordTempWrite(table.GetPath(), text, temp, &written)) return CreateResult::kFailed;
    bool linked = link(temp, file) == 0;
    // Saved at once, because unlink and close below may overwrite errno, and the choice between
    // kTaken and kFailed rests on it.
    int error = errno;
    // The temp name goes while its writer's lock is held: a reader never finds the new
    // record with a second name, which the store would set aside.
    unlink(temp);
    close(written);
    if (linked) {
        // The file was linked into place here and not written through the table, so the change has
        // to be announced by hand.
        table.NotifyChange(id);
        return CreateResult::kCreated;
    }
    if (error == EEXIST) return CreateResult::kTaken;
    RecordStoreLog(1, "Could not create record %s: %s", file, strerror(error));
    return CreateResult::kFailed;
}

// Makes sure the counter record has a file, so that the update below runs under its
// lock (an update of a missing record has no file to lock).
void EnsureCounterRecord(const LRecordTable& misc, const char* kindRecord) {
    if (misc.RecordExists(kindRecord)) return;
    // The callback returns true only for a record without values. If another process creates the
    // record between the check above and this update, its counters are left as they are.
    misc.UpdateRecordWith(kindRecord, [](LRecord& record) { return record.GetValues() == nullptr; });
}

// Binds document under id in table, keeping the values it had.
void BindKeepingValues(const LRecordTable& table, LRecord& document, const char* id) {
    // The values are set aside before binding and put back afterwards, so the document keeps its
    // content whatever BindRecord leaves in the record.
    LRecord saved;
    saved.CopyValuesFrom(document);
    table.BindRecord(document, id);
    document.CopyValuesFrom(saved);
}

// The same for a temporary storage, which AssignCounterId uses when it has no table to bind to.
void BindKeepingValues(LQVTempRecordStorage& storage, LRecord& document, const char* id) {
    LRecord saved;
    saved.CopyValuesFrom(document);
    storage.BindRecord(document, id);
    document.CopyValuesFrom(saved);
}

}  // namespace

const char* DocumentKindMiscRecord(int kind) {
    switch (kind) {
        case kKindInvoice: return "Invoice";
        case kKindOrder: return "Order";
        case kKindQuote: return "Quote";
        case kKindCreditNote: return "CreditNote";
        default: return nullptr;
    }
}

void NumberingGetPrefix(const LRecord& counters, char* out260) {
    char prefix[kShortTextSize];
    // With sync active the prefix stored in counters is not looked at, even when the device has
    // none of its own.
    if (RecordStoreIsSyncActive())
        RecordsUserSettingGet("Sync", "SyncDevicePrefix", "", prefix);
    else
        counters.GetString("NumberPrefix", "", prefix);
    // Only an exact match in any case gets the dash: "dft" becomes "dft-" and yields "dft-10000",
    // while "DFTX" stays as it is.
    if (strcasecmp(prefix, "DFT") == 0 || strcasecmp(prefix, "RCR") == 0) strcat(prefix, "-");
    strcpy(out260, prefix);
}

// Runs one of two routes under the counter's lock: a typed number is created as it stands or
// refused, an automatic one is searched upwards from "Number". The caller's document is rebound
// only after the update has succeeded.
bool AssignRecordedNumber(const LRecordTable& misc, const char* kindRecord, const LRecordTable& recorded,
                          LRecord& document, const char* typedNumber) {
    EnsureCounterRecord(misc, kindRecord);
    char id[kShortTextSize] = {};
    bool typed = typedNumber && typedNumber[0];
    int reserved = 0;  // the number whose file this run created, should the update run again
    bool done = misc.UpdateRecordWith(kindRecord, [&](LRecord& counters) {
        char prefix[kShortTextSize], candidate[kShortTextSize];
        NumberingGetPrefix(counters, prefix);
        if (typed) {
            // A typed number is taken only when it is free: another process recording
            // it meanwhile keeps its invoice, and this one is not written (D2).
            if (!reserved) {
                CreateResult created = CreateExclusive(recorded, typedNumber, document);
                if (created != CreateResult::kCreated) return false;
                LShortString copy(typedNumber);
                strcpy(id, copy.GetText());
                // Only a flag on this route, not a number. A second run must skip the creation,
                // which would find the file made by the first run and report the number as taken.
                reserved = 1;
            }
            // The counter moves only when the typed text is what it would have produced next. With
            // prefix "A" and "Number" 10000, typing "A10000" sets 10001; typing "A10005" leaves
            // 10000, and the automatic search later steps over 10005 because its record exists.
            int n = counters.GetInt("Number", kFirstRecordedNumber);
            LFormatTo260(candidate, "%s%d", prefix, n);
            if (strcmp(candidate, typedNumber) != 0) return true;
            counters.SetInt("Number", n + 1);
            return true;
        }
        // On a second run the file already exists, so only the counter is brought past it. With
        // 10003 reserved, a counter reading 10000 becomes 10004, while one reading 10007 has moved
        // on already and is kept.
        if (reserved) {
            if (counters.GetInt("Number", kFirstRecordedNumber) <= reserved) counters.SetInt("Number", reserved + 1);
            return true;
        }
        for (;;) {
            int n = counters.GetInt("Number", kFirstRecordedNumber);
            // Stepped before the candidate is tested, so that each continue below goes on with the
            // next number. If 10000 and 10001 exist, the document gets 10002 and the counter ends
            // at 10003.
            counters.SetInt("Number", n + 1);
            LFormatTo260(candidate, "%s%d", prefix, n);
            // A cheap test that saves writing a temp file for a number known to be used.
            // CreateExclusive still decides, since a file may appear in between.
            if (recorded.RecordExists(candidate)) continue;
            CreateResult created = CreateExclusive(recorded, candidate, document);
            if (created == CreateResult::kTaken) continue;
            // Giving up here matters: a cause such as an unwritable folder would fail for the next
            // number too, and the loop would not end.
            if (created == CreateResult::kFailed) return false;
            strcpy(id, candidate);
            reserved = n;
            return true;
        }
    });
    if (!done || !id[0]) return false;
    BindKeepingValues(recorded, document, id);
    return true;
}

// Searches like the automatic route of AssignRecordedNumber, but with the counter key and id
// format given by the caller, and a candidate must be free in the storage and in all tables of
// space. idFormat has to take exactly one int.
bool AssignCounterId(const LRecordTable& misc, const char* kindRecord, const char* counterKey,
                     const char* idFormat, const LCounterIdSpace& space, LRecord& document, LIdNoted noted,
                     void* context) {
    EnsureCounterRecord(misc, kindRecord);
    char id[kShortTextSize] = {};
    int reserved = 0;
    bool done = misc.UpdateRecordWith(kindRecord, [&](LRecord& counters) {
        if (reserved) {
            if (counters.GetInt(counterKey, kFirstCounterId) <= reserved) counters.SetInt(counterKey, reserved + 1);
            return true;
        }
        for (;;) {
            int n = counters.GetInt(counterKey, kFirstCounterId);
            counters.SetInt(counterKey, n + 1);
            char candidate[kShortTextSize];
            LFormatTo260(candidate, idFormat, n);
            bool taken = space.storage && space.storage->FindRecord(candidate);
            // Ends at the first table that knows the candidate, and is passed over when the
            // storage already has it.
            for (int t = 0; t < space.tableCount && !taken; t++) taken = space.tables[t]->RecordExists(candidate);
            if (taken) continue;
            // A false from noted ends the whole assignment. When the creation below then finds the
            // id taken, noted is called again with the next one, so it has to cope with several
            // ids for one document.
            if (noted && !noted(candidate, context)) return false;
            // Without a bindTable no file is created, and the id is kept from being handed out
            // again by the counter alone.
            if (space.bindTable) {
                CreateResult created = CreateExclusive(*space.bindTable, candidate, document);
                if (created == CreateResult::kTaken) continue;
                if (created == CreateResult::kFailed) return false;
            }
            strcpy(id, candidate);
            reserved = n;
            return true;
        }
    });
    if (!done || !id[0]) return false;
    // The table wins when both are given; the storage then only served as a place where the id had
    // to be free.
    if (space.bindTable)
        BindKeepingValues(*space.bindTable, document, id);
    else if (space.storage)
        BindKeepingValues(*space.storage, document, id);
    return true;
}

// Steps back without asking which id was handed out last, so it suits only a caller who knows that
// the last one is unused. DocumentDraftCounterGiveBackIn makes that check itself.
void DocumentDraftCounterStepBackIn(const LRecordTable& misc, int kind) {
    const char* record = DocumentKindMiscRecord(kind);
    if (!record) return;
    misc.UpdateRecordWith(record, [](LRecord& counters) {
        counters.SetInt("DraftNumber", counters.GetInt("DraftNumber", kFirstCounterId) - 1);
        return true;
    });
}

void DocumentDraftCounterGiveBackIn(const LRecordTable& misc, int kind, const char* draftId) {
    const char* record = DocumentKindMiscRecord(kind);
    // Only "DFT" in capitals followed by at least one character goes on; recurring ids and
    // recorded numbers leave the counter alone.
    if (!record || !draftId || strncmp(draftId, "DFT", 3) != 0 || !draftId[3]) return;
    long n = 0;
    for (const char* c = draftId + 3; *c; c++) {
        // The limit is tested before the next digit is added, so n ends at 1000000009 at most and
        // both n + 1 and the cast to int below stay in range.
        if (*c < '0' || *c > '9' || n > 100000000) return;
        n = n * 10 + (*c - '0');
    }
    misc.UpdateRecordWith(record, [n](LRecord& counters) {
        // The counter holds the next id, so the discarded one was the last only if the counter is
        // one above it. Giving back "DFT7" turns 8 into 7; if "DFT8" has gone out since, the
        // counter is 9 and stays.
        if (counters.GetInt("DraftNumber", kFirstCounterId) != n + 1) return false;
        counters.SetInt("DraftNumber", int(n));
        return true;
    });
}

const char* DocumentKindDraftTable(int kind) {
    switch (kind) {
        case kKindInvoice: return "InvoicesDrafts";
        case kKindOrder: return "OrdersDrafts";
        case kKindQuote: return "QuotesDrafts";
        case kKindCreditNote: return "CreditNotesDrafts";
        default: return nullptr;
    }
}

bool DocumentDiscardDraftIn(const char* dataFolder, int kind, const char* draftId) {
    const char* tableName = DocumentKindDraftTable(kind);
    if (!dataFolder || !*dataFolder || !draftId || !*draftId || !tableName) return false;
    LRecordTable drafts;
    drafts.OpenFolder(dataFolder, tableName);
    // The id is given back only once the record is gone. If the deletion fails, the id is still in
    // use and the counter must not return to it.
    if (!drafts.RecordExists(draftId) || !drafts.DeleteRecord(draftId)) return false;
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    DocumentDraftCounterGiveBackIn(misc, kind, draftId);
    return true;
}

namespace {

// Walks the whole table with one record that the enumerator binds to each entry in turn; the walk
// is over when the record is no longer bound.
void ClearReferencesIn(const char* dataFolder, const char* tableName, const char* key, const char* number) {
    LRecordTable table;
    table.OpenFolder(dataFolder, tableName);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    if (!walk) return;
    LStringLongTemplate<char> value;
    while (record.IsBound()) {
        // A document made from several names them all: only this one goes.
        record.GetLongString(key, "", value);
        // Records that do not name the number are not written at all. In one that does,
        // "10001,10004" without 10001 becomes "10004".
        if (LCommaListContains(value.GetText(), number)) {
            LCommaListRemove(value, number);
            // The text may be null once the last number has left the list, and an empty string is
            // stored in its place.
            record.SetString(key, value.GetText() ? value.GetText() : "");
        }
        walk->Next(record);
    }
    walk->DeleteThis();
}

}  // namespace

// An empty number is turned away before the walk, so no list is searched for an empty entry.
void ClearOrderReferencesIn(const char* dataFolder, const char* orderNumber) {
    if (!orderNumber || !orderNumber[0]) return;
    ClearReferencesIn(dataFolder, "Invoices", "OrderNumber", orderNumber);
}

void ClearQuoteReferencesIn(const char* dataFolder, const char* quoteNumber) {
    if (!quoteNumber || !quoteNumber[0]) return;
    ClearReferencesIn(dataFolder, "Invoices", "QuoteNumber", quoteNumber);
    ClearReferencesIn(dataFolder, "Orders", "QuoteNumber", quoteNumber);
}

namespace {

LRecordTable MiscOf(const LProfile& profile) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    return misc;
}

bool AssignNumberIn(LProfile& profile, const LRecordTable* recorded, const char* kindRecord,
                    LDocumentRecord& document, const char* typedNumber) {
    // Tested before the counter is touched, so a profile without this table uses up no number.
    if (!recorded) return false;
    return AssignRecordedNumber(MiscOf(profile), kindRecord, *recorded, document.record, typedNumber);
}

// Gathers the arguments into an LCounterIdSpace. At most four tables may be listed, the size of
// its array, and the count is not checked here.
bool AssignIdIn(LProfile& profile, const char* kindRecord, const char* counterKey, const char* idFormat,
                std::initializer_list<const LRecordTable*> tables, LQVTempRecordStorage* storage,
                const LRecordTable* bindTable, LDocumentRecord& document, LIdNoted noted = nullptr,
                void* context = nullptr) {
    LCounterIdSpace space;
    for (const LRecordTable* table : tables) {
        // One absent table fails the whole call, because the id could not be shown to be free
        // there.
        if (!table) return false;
        space.tables[space.tableCount++] = table;
    }
    space.storage = storage;
    space.bindTable = bindTable;
    if (!bindTable && !storage) return false;
    return AssignCounterId(MiscOf(profile), kindRecord, counterKey, idFormat, space, document.record, noted, context);
}

}  // namespace

bool InvoiceAssignNumber(LProfile& profile, LDocumentRecord& document, const char* typedNumber) {
    return AssignNumberIn(profile, profile.recordedInvoices, "Invoice", document, typedNumber);
}

size_t DocumentAssignNumbersAndWrite(LProfile& profile, int kind, LDocumentRecord* const* documents, size_t count,
                                     LNumbersNoted noted, void* context) {
    // Kinds other than invoice and order have no table here and return 0. That also means
    // DocumentKindMiscRecord below cannot return null.
    const LRecordTable* table = kind == kKindInvoice ? profile.recordedInvoices
                                : kind == kKindOrder ? profile.recordedOrders
                                                     : nullptr;
    if (!table || count == 0) return 0;
    const LRecordTable& recorded = *table;
    const char* kindRecord = DocumentKindMiscRecord(kind);
    LRecordTable misc = MiscOf(profile);
    EnsureCounterRecord(misc, kindRecord);
    size_t saved = 0;
    int last = 0;  // the last number this run took, should the update run again
    misc.UpdateRecordWith(kindRecord, [&](LRecord& counters) {
        // A second run neither chooses numbers nor writes documents again; it only lifts the
        // counter past the last number taken.
        if (last) {
            if (counters.GetInt("Number", kFirstRecordedNumber) <= last) counters.SetInt("Number", last + 1);
            return true;
        }
        char prefix[kShortTextSize], candidate[kShortTextSize];
        NumberingGetPrefix(counters, prefix);
        std::vector<std::string> ids;
        int n = counters.GetInt("Number", kFirstRecordedNumber);
        // Collects free numbers and steps over used ones. For three documents from 10000 with
        // 10001 in use it takes 10000, 10002 and 10003; n then stands at 10004, which makes last
        // 10003 and the new counter 10004.
        for (; ids.size() < count; n++) {
            LFormatTo260(candidate, "%s%d", prefix, n);
            if (!recorded.RecordExists(candidate)) ids.emplace_back(candidate);
        }
        last = n - 1;
        counters.SetInt("Number", n);
        std::vector<const char*> names;
        std::vector<LRecord*> records;
        for (size_t i = 0; i < count; i++) {
            // names points into the strings of ids, so ids must not change from here until noted
            // has returned.
            names.push_back(ids[i].c_str());
            BindKeepingValues(recorded, documents[i]->record, ids[i].c_str());
            records.push_back(&documents[i]->record);
        }
        if (noted) noted(names.data(), count, context);
        saved = recorded.WriteRecords(records.data(), count);
        // True even when fewer than count were saved, so the counter moves past the whole batch
        // and the shortfall shows only in the returned number.
        return true;
    });
    return saved;
}

bool OrderAssignNumber(LProfile& profile, LDocumentRecord& document) {
    return AssignNumberIn(profile, profile.recordedOrders, "Order", document, nullptr);
}

bool QuoteAssignNumber(LProfile& profile, LDocumentRecord& document) {
    return AssignNumberIn(profile, profile.recordedQuotes, "Quote", document, nullptr);
}

bool CreditNoteAssignNumber(LProfile& profile, LDocumentRecord& document) {
    return AssignNumberIn(profile, profile.creditNotes, "CreditNote", document, nullptr);
}

// Has a storage but no bindTable, so the sample gets an id and no record file, though its id is
// tested against the drafts, recurring and recorded tables as well.
bool InvoiceAssignTempDraftId(LProfile& profile, LDocumentRecord& document) {
    return AssignIdIn(profile, "Invoice", "DraftNumber", "DFT%d",
                      {profile.draftInvoices, profile.recurringInvoices, profile.recordedInvoices},
                      profile.tempInvoices, nullptr, document);
}

bool QuoteEditorAssignDraftId(LProfile& profile, LDocumentRecord& document) {
    return AssignIdIn(profile, "Quote", "DraftNumber", "DFT%d", {profile.draftQuotes, profile.recordedQuotes},
                      profile.tempQuotes, nullptr, document);
}

bool CreditNoteAssignDraftId(LProfile& profile, LDocumentRecord& document) {
    return AssignIdIn(profile, "CreditNote", "DraftNumber", "DFT%d", {profile.draftCreditNotes, profile.creditNotes},
                      profile.tempCreditNotes, nullptr, document);
}

// The drafts table is both the only place tested and the place bound to, so the file is created
// there under the counter's lock.
bool QuoteAssignDraftId(LProfile& profile, LDocumentRecord& document, LIdNoted noted, void* context) {
    return AssignIdIn(profile, "Quote", "DraftNumber", "DFT%d", {profile.draftQuotes}, nullptr, profile.draftQuotes,
                      document, noted, context);
}

bool OrderAssignDraftId(LProfile& profile, LDocumentRecord& document) {
    return AssignIdIn(profile, "Order", "DraftNumber", "DFT%d",
                      {profile.draftOrders, profile.recurringOrders, profile.recordedOrders}, nullptr,
                      profile.draftOrders, document);
}

// Counts with "RecurringNumber", apart from "DraftNumber", so recurring profiles use up no draft
// ids.
bool OrderAssignRecurringId(LProfile& profile, LDocumentRecord& document) {
    return AssignIdIn(profile, "Order", "RecurringNumber", "RCR%d", {profile.recurringOrders}, nullptr,
                      profile.recurringOrders, document);
}

void DocumentDraftCounterStepBack(LProfile& profile, int kind) { DocumentDraftCounterStepBackIn(MiscOf(profile), kind); }
void DocumentDraftCounterGiveBack(LProfile& profile, int kind, const char* draftId) {
    DocumentDraftCounterGiveBackIn(MiscOf(profile), kind, draftId);
}

bool DocumentDiscardDraft(LProfile& profile, int kind, const char* draftId) {
    return DocumentDiscardDraftIn(profile.dataFolder, kind, draftId);
}

void ClearOrderReferences(LProfile& profile, const char* orderNumber) {
    ClearOrderReferencesIn(profile.dataFolder, orderNumber);
}

void ClearQuoteReferences(LProfile& profile, const char* quoteNumber) {
    ClearQuoteReferencesIn(profile.dataFolder, quoteNumber);
}
