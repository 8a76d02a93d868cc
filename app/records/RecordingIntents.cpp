/*
 * Keeps a journal record, the intent, for each recording that takes several steps, so that an
 * interrupted one can be completed later. Begin writes the intent under a shared file lock, Note
 * adds progress to it, and Finish deletes it and releases the lock. Recovery takes the same lock
 * exclusively, so the intents it finds belong to recordings that ended without Finish, and it
 * handles each by its kind. Balances and paid amounts are computed anew, while stock moves are
 * guarded by started and done marks.
 */
#include "app/records/RecordingIntents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/records/BusinessList.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CustomerBalance.h"
#include "app/records/Inventory.h"
#include "app/records/InvoicePayments.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecurringSchedule.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LDate.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr const char kIntentFolder[] = ".Intents";
constexpr const char kLockName[] = ".lock";
// A document created within this many seconds before its intent was written still
// counts as the intent's (file times and the intent's clock may differ by a step).
constexpr time_t kClockSlack = 2;

// Called by RecordingIntentStep with the name of the step just reached; null means no hook.
LRecordingStepHook g_stepHook = nullptr;
std::atomic<unsigned> g_sequence{0};

// The lock file lives in the same folder and is passed over because of its leading dot.
bool IsRecordName(const char* name) {
    size_t length = strlen(name);
    return name[0] != '.' && length > 4 && strcmp(name + length - 4, ".dat") == 0;
}

LRecordTable IntentTable(const char* dataFolder) {
    LRecordTable table;
    table.OpenFolder(dataFolder, kIntentFolder);
    return table;
}

// The lock every recording shares and recovery holds alone; -1 when not had.
int TakeLock(const char* dataFolder, int operation, unsigned waitMs) {
    LRecordTable table = IntentTable(dataFolder);
    // A refused folder has no path: the lock is never taken beside it (nor at the root).
    std::string folder = table.GetPath();
    if (folder.empty()) return -1;
    std::string path = folder + "/" + kLockName;
    int fd = LFileOpenOwn(path.c_str(), kStreamedFileMaxBytes);
    // The folder is made when its table is opened (LRecordTable::Open): one removed since is made
    // again here, as a new open of its table would have.
    if (fd < 0 && errno == ENOENT && mkdir(folder.c_str(), 0700) == 0)
        fd = LFileOpenOwn(path.c_str(), kStreamedFileMaxBytes);
    if (fd < 0) return -1;
    // The lock is polled without blocking so that the wait has a limit: waitMs 0 tries once,
    // waitMs 50 tries at about 0, 20, 40 and 60 ms.
    for (unsigned waited = 0;; waited += 20) {
        // flock belongs to the opened file, and each call opens its own, so two intents of one
        // process hold separate shared locks and an exclusive request conflicts with either of
        // them.
        if (flock(fd, operation | LOCK_NB) == 0) return fd;
        if (waited >= waitMs) break;
        LSleepMs(20);
    }
    close(fd);
    return -1;
}

std::string Text(const LRecord& record, const char* key) {
    char text[kShortTextSize];
    record.GetString(key, "", text);
    return text;
}

// Where one kind of document keeps its drafts and recorded records, and which record of "Misc"
// holds its "Number". The pointers are borrowed from the profile.
struct KindTables {
    const LRecordTable* drafts = nullptr;
    const LRecordTable* recorded = nullptr;
    const char* miscRecord = nullptr;
};

// A kind not listed here gives null tables, at which RecoverDocument stops. Balance, payment and
// batch intents are handled before this is called.
KindTables TablesOf(LProfile& profile, const std::string& kind) {
    if (kind == "Invoice") return {profile.draftInvoices, profile.recordedInvoices, "Invoice"};
    if (kind == "CreditNote") return {profile.draftCreditNotes, profile.creditNotes, "CreditNote"};
    if (kind == "Order") return {profile.draftOrders, profile.recordedOrders, "Order"};
    if (kind == "Quote") return {profile.draftQuotes, profile.recordedQuotes, "Quote"};
    return {};
}

// The recorded document carrying the draft's values, written since the intent began.
std::string FindByDigest(const LRecordTable& recorded, const std::string& digest, time_t since) {
    // The first match of the walk is taken; an empty result means that no recorded document fits.
    std::string found;
    LRecord record;
    LRecordEnumerator* walk = recorded.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) {
        char now[33];
        RecordingIntentDigest(record, now);
        if (digest != now) continue;
        char path[kRecordPathSize];
        struct stat st;
        if (!recorded.GetRecordPath(path, record.GetId()) || stat(path, &st) != 0) continue;
        // Passes over an equal document from an earlier recording. With since at 1000, a file last
        // written at 998 still counts and one written at 997 does not.
        if (st.st_mtime + kClockSlack < since) continue;
        found = record.GetId();
        break;
    }
    record.Reset();
    if (walk) walk->DeleteThis();
    return found;
}

// Collects the customers an intent names, under the current, the old and the numbered keys, and
// recalculates their balances in one call. An intent without customers changes nothing, and only
// the kind "Invoice" also updates each customer's last invoice.
void RecomputeCustomers(LProfile& profile, const LRecord& intent, const std::string& kind) {
    std::vector<std::string> ids;
    for (const char* key : {kIntentCustomer, kIntentOldCustomer}) {
        std::string id = Text(intent, key);
        if (!id.empty()) ids.push_back(id);
    }
    // Reads the keys RecordingIntentNameCustomers writes and stops at the first number missing, so
    // they must run from 1 without a gap: with Customer1 and Customer3 present, only the first is
    // read.
    for (int i = 1;; i++) {
        char key[32];
        snprintf(key, sizeof key, "Customer%d", i);
        if (!intent.HasValue(key)) break;
        ids.push_back(Text(intent, key));
    }
    if (ids.empty()) return;
    std::vector<const char*> names;
    // These pointers lead into the strings of ids, which must not grow or change until the calls
    // below are done.
    for (const std::string& id : ids) names.push_back(id.c_str());
    LPlainTaskMonitor monitor;
    RecalculateSelectedCustomerBalances(monitor, profile, names.data(), int(names.size()));
    if (kind != "Invoice") return;
    for (const std::string& id : ids) CustomerUpdateLastInvoice(profile, id.c_str());
}

// Cuts a comma list into its items in order and drops empty ones: "A,,B," gives A and B.
// RecoverDocumentBatch pairs two such lists by position, so an empty item inside one of them would
// shift the pairs after it.
std::vector<std::string> SplitList(const LRecord& intent, const char* key) {
    LStringLongTemplate<char> listed;
    intent.GetLongString(key, "", listed);
    std::string list = listed.GetText() ? listed.GetText() : "";
    std::vector<std::string> items;
    for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        if (comma > at) items.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

// Recomputes the paid amounts for both customers and the listed invoices, then the customer
// balances. The payment record itself is neither restored nor removed; its state at the
// interruption is what counts.
void RecoverPayment(LProfile& profile, const LRecord& intent) {
    std::vector<std::string> customers, invoices = SplitList(intent, kIntentInvoices);
    for (const char* key : {kIntentCustomer, kIntentOldCustomer}) {
        std::string id = Text(intent, key);
        if (!id.empty()) customers.push_back(id);
    }
    std::vector<const char*> customerIds, invoiceIds;
    for (const std::string& id : customers) customerIds.push_back(id.c_str());
    for (const std::string& id : invoices) invoiceIds.push_back(id.c_str());
    InvoicesRecomputeAppliedAmounts(profile, customerIds.data(), int(customerIds.size()), invoiceIds.data(),
                                    int(invoiceIds.size()));
    LLogTextParam("記録の中断: 入金の割り当てから請求書の入金額を計算し直しました:", Text(intent, kIntentDocument).c_str());
    RecomputeCustomers(profile, intent, kIntentKindPayment);
}

// "RecurLast" of the recurring profile id moves to date unless it is there or later.
void ClaimRecurringRun(LProfile& profile, const std::string& id, const std::string& date) {
    if (id.empty() || date.empty() || !profile.recurringInvoices) return;
    time_t run = 0;
    LDateFromText(run, date.c_str());
    // run stays 0 when no time was read from the date, and the profile is then left alone.
    if (run == 0) return;
    profile.recurringInvoices->UpdateRecordWith(id.c_str(), [&](LRecord& stored) {
        if (!stored.GetValues()) return false;
        time_t next = RecurringGetNextRecurrence(stored);
        // Makes a repeated claim harmless: once the next due run lies after the claimed one,
        // nothing moves. With the next run on 1 May, claiming 1 April leaves "RecurLast" as it is.
        if (next == kRecurNever || next > run) return false;
        stored.SetString("RecurLast", date.c_str());
        return true;
    });
}

// A batch of documents (a recurring catch-up when runs, else new documents of an
// import) as the header says.
void RecoverDocumentBatch(LProfile& profile, const LRecordTable& intents, const LRecord& intent, bool runs) {
    bool orders = Text(intent, kIntentDocumentKind) == "Order";
    const LRecordTable* table = orders ? profile.recordedOrders : profile.recordedInvoices;
    if (!table) return;
    std::vector<std::string> numbers = SplitList(intent, kIntentDocuments);
    std::vector<std::string> dates = SplitList(intent, kIntentRecurDates);
    std::vector<std::string> standing;
    for (size_t i = 0; i < numbers.size(); i++) {
        if (!table->RecordExists(numbers[i].c_str())) continue;
        // For recurring runs the index equals standing.size() only while no earlier document is
        // missing, so just an unbroken series from the start is kept. With A, B and C listed and B
        // missing, A stands, but C has index 2 against a size of 1 and is deleted. An import keeps
        // each document that exists.
        if (!runs || (i == standing.size() && i < dates.size())) {
            standing.push_back(numbers[i]);
            continue;
        }
        // Past a run that was not made: its run stays due, so the invoice goes.
        table->DeleteRecord(numbers[i].c_str());
        LLogTextParam("記録の中断: 定期発行の途中の請求書を削除しました:", numbers[i].c_str());
    }
    // standing is here the beginning of numbers, so its size less one is the index of the last
    // kept run. The test against dates.size() above keeps that index within the list.
    if (runs && !standing.empty())
        ClaimRecurringRun(profile, Text(intent, kIntentRecurring), dates[standing.size() - 1]);
    bool stockLeft = !standing.empty() && !intent.GetBool(kIntentStockDone, 0);
    // Started but not done leaves open which documents have already moved their goods, so the case
    // is logged for someone to check instead of being repeated.
    if (stockLeft && intent.GetBool(kIntentStockStarted, 0)) {
        LLogTextParam("記録の中断: 在庫の移動が途中の可能性があります。在庫を確認してください:", standing[0].c_str());
    } else if (stockLeft) {
        // The mark is written before the loop. If this recovery is cut off halfway, the next one
        // finds it and logs the stock instead of moving the first documents' goods twice.
        intents.UpdateRecordWith(intent.GetId(), [](LRecord& stored) {
            if (!stored.GetValues()) return false;
            stored.SetString(kIntentStockStarted, "1");
            return true;
        });
        for (const std::string& number : standing) {
            if (orders)
                OrderApplyToStock(profile, number.c_str());
            else
                InvoiceApplyStock(profile, number.c_str());
        }
    }
    RecomputeCustomers(profile, intent, orders ? "Order" : "Invoice");
}

// The stock of a recording that noted its moves: made when not started (noted started
// first, so they are made once), logged when started and not done. Without noted
// moves, a stock move not noted done is only logged: the old lines are gone.
void RecoverStockMoves(LProfile& profile, const LRecordTable& intents, const LRecord& intent) {
    if (intent.GetBool(kIntentStockDone, 0)) return;
    LStringLongTemplate<char> text;
    intent.GetLongString(kIntentStockMoves, "", text);
    std::string moves = text.GetText() ? text.GetText() : "";
    if (moves.empty() || intent.GetBool(kIntentStockStarted, 0)) {
        LLogTextParam("記録の中断: 在庫の移動が途中の可能性があります。在庫を確認してください:",
                      Text(intent, kIntentDocument).c_str());
        return;
    }
    intents.UpdateRecordWith(intent.GetId(), [](LRecord& stored) {
        if (!stored.GetValues()) return false;
        stored.SetString(kIntentStockStarted, "1");
        return true;
    });
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    for (size_t at = 0; at < moves.size();) {
        size_t end = moves.find('\n', at);
        if (end == std::string::npos) end = moves.size();
        std::string line = moves.substr(at, end - at);
        at = end + 1;
        // A line is an item id, a tab and a quantity, split at the last tab. Lines without a tab
        // or without an id are skipped.
        size_t tab = line.rfind('\t');
        if (tab == std::string::npos || tab == 0) continue;
        // The noted quantity is applied with its sign reversed: 3 adjusts the item by -3, and -2
        // adjusts it by 2.
        ItemAdjustQuantity(items, line.substr(0, tab).c_str(), -atof(line.c_str() + tab + 1));
    }
}

// Carries an interrupted recording on from its document. Balance, payment and batch intents branch
// off first. For the others, a recording without a document leaves the draft in place; with one,
// the later steps are made up in order: contents, number counter, customer, paid amounts,
// balances, removal of the draft and last the stock. The caller holds the exclusive lock and
// deletes the intent afterwards.
void RecoverDocument(LProfile& profile, const LRecordTable& intents, const LRecord& intent) {
    std::string kind = Text(intent, kIntentKind), draftId = Text(intent, kIntentDraft);
    if (kind == kIntentKindBalance) {
        RecomputeCustomers(profile, intent, kind);
        if (intent.GetBool(kIntentTakeStock, 0)) RecoverStockMoves(profile, intents, intent);
        return;
    }
    if (kind == kIntentKindPayment) {
        RecoverPayment(profile, intent);
        return;
    }
    if (kind == kIntentKindRecurringRuns || kind == kIntentKindNewDocuments) {
        RecoverDocumentBatch(profile, intents, intent, kind == kIntentKindRecurringRuns);
        return;
    }
    KindTables tables = TablesOf(profile, kind);
    if (!tables.recorded || !tables.drafts) return;
    std::string documentId = Text(intent, kIntentDocument);
    // No noted id means the recording ended either before the document was created or between its
    // creation and the note. The search by digest tells the two apart.
    if (documentId.empty())
        documentId = FindByDigest(*tables.recorded, Text(intent, kIntentDraftDigest),
                                  time_t(intent.GetInt64(kIntentStarted, 0)));
    if (documentId.empty() || !tables.recorded->RecordExists(documentId.c_str())) {
        LLogTextParam("記録の中断: 書類は記録されていません。下書きはそのまま残ります:", draftId.c_str());
        // Nothing to move, but a balance left by an older program is mended all the same.
        RecomputeCustomers(profile, intent, kind);
        return;
    }
    LRecord draft;
    bool hasDraft = !draftId.empty() && tables.drafts->OpenRecord(draft, draftId.c_str());
    LRecord document;
    tables.recorded->OpenRecord(document, documentId.c_str());
    // The recorded document can exist without contents. It is then filled from the draft, or
    // deleted when there is no draft left to fill it from.
    if (!document.GetValues()) {
        if (!hasDraft) {
            tables.recorded->DeleteRecord(documentId.c_str());
            LLogTextParam("記録の中断: 内容のない書類を削除しました:", documentId.c_str());
            return;
        }
        tables.recorded->UpdateRecordWith(documentId.c_str(), [&](LRecord& stored) {
            // Tested again inside the update, because the look above was a separate read; contents
            // found now are not overwritten.
            if (stored.GetValues()) return false;
            stored.CopyValuesFrom(draft);
            DocumentUnmarkWorkingDraft(stored);
            return true;
        });
    }
    document.Reset();
    if (intent.GetBool(kIntentMarkRecorded, 0))
        tables.recorded->UpdateRecordWith(documentId.c_str(), [](LRecord& stored) {
            if (!stored.GetValues()) return false;
            stored.SetString("IsDraft", "0");
            return true;
        });
    // Without a typed number the value reads as -1 and the counter is left alone. A typed 120 sets
    // "Number" to 121, and doing so again gives the same result.
    int typed = intent.GetInt(kIntentTypedValue, -1);
    if (typed >= 0 && tables.miscRecord) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        misc.UpdateRecordWith(tables.miscRecord, [&](LRecord& settings) {
            settings.SetInt("Number", typed + 1);
            return true;
        });
    }
    if (kind == "Invoice") {
        // When the intent names no recurring profile, the id is empty and the call returns at
        // once.
        ClaimRecurringRun(profile, Text(intent, kIntentRecurring), Text(intent, kIntentRecurDate));
        tables.recorded->OpenRecord(document, documentId.c_str());
        std::string customer = Text(document, "Customer"), salesPerson = Text(document, "SalesPerson");
        document.Reset();
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        // The customer takes over the invoice's sales person, an empty one included. A customer
        // that no longer exists is passed over.
        if (!customer.empty() && customers.RecordExists(customer.c_str()))
            customers.UpdateRecordWith(customer.c_str(), [&](LRecord& stored) {
                if (!stored.GetValues()) return false;
                stored.SetString("SalesPerson", salesPerson.c_str());
                return true;
            });
    }
    // A payment of the document (a cash sale's): its paid amount is what the payments give.
    std::vector<std::string> paid = SplitList(intent, kIntentInvoices);
    if (!paid.empty()) {
        std::vector<const char*> ids;
        for (const std::string& id : paid) ids.push_back(id.c_str());
        InvoicesRecomputeAppliedAmounts(profile, nullptr, 0, ids.data(), int(ids.size()));
    }
    RecomputeCustomers(profile, intent, kind);
    draft.Reset();
    // The draft goes only after the document has been filled from it. A recovery cut off earlier
    // leaves both the draft and the intent for the next one.
    if (hasDraft && !intent.GetBool(kIntentKeepDraft, 0)) tables.drafts->DeleteRecord(draftId.c_str());
    // An invoice takes its goods out of stock; a credit note copied from one puts its own
    // lines back.
    if (intent.GetBool(kIntentTakeStock, 0) && (kind == "Invoice" || kind == "CreditNote")) {
        if (intent.GetBool(kIntentStockDone, 0)) return;
        if (intent.GetBool(kIntentStockStarted, 0)) {
            LLogTextParam("記録の中断: 在庫の移動が途中の可能性があります。在庫を確認してください:",
                          documentId.c_str());
            return;
        }
        // Noted before the move: a second recovery never moves it again.
        intents.UpdateRecordWith(intent.GetId(), [](LRecord& stored) {
            if (!stored.GetValues()) return false;
            stored.SetString(kIntentStockStarted, "1");
            return true;
        });
        if (kind == "Invoice") InvoiceApplyStock(profile, documentId.c_str());
        else CreditNoteReturnStock(profile, documentId.c_str());
    }
}

}  // namespace

// Without Finish only the lock is given up. The intent's record stays in the folder, and the next
// recovery acts on it.
LRecordingIntent::~LRecordingIntent() {
    if (m_lockFd >= 0) close(m_lockFd);
}

bool LRecordingIntent::Begin(const char* dataFolder, const LRecord& values) {
    // An intent that is already open cannot be begun again. The length test leaves room for the
    // closing NUL, which the strcpy into m_folder below relies on.
    if (IsOpen() || !dataFolder || !dataFolder[0] || strlen(dataFolder) >= sizeof m_folder) return false;
    // The lock comes before the record. Written without it, the new intent could be found by a
    // recovery and replayed while its recording is still running. A recovery in progress is waited
    // for up to 10 seconds.
    int fd = TakeLock(dataFolder, LOCK_SH, 10000);
    if (fd < 0) return false;
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) random = uint32_t(time(nullptr));
    // The process id separates processes and the sequence number separates the intents of one
    // process. The random part covers a process id used again while an older intent still lies in
    // the folder.
    snprintf(m_id, sizeof m_id, "%d-%u-%08x", int(getpid()), g_sequence.fetch_add(1), random);
    LRecordTable table = IntentTable(dataFolder);
    LRecord record;
    table.BindRecord(record, m_id);
    record.CopyValuesFrom(values);
    // Set after the copy, so it replaces a start time contained in values. FindByDigest measures
    // file times against it.
    record.SetInt64(kIntentStarted, int64_t(time(nullptr)));
    if (!table.WriteRecord(record)) {
        close(fd);
        m_id[0] = 0;
        return false;
    }
    strcpy(m_folder, dataFolder);
    m_lockFd = fd;
    RecordingIntentStep("intent");
    return true;
}

bool LRecordingIntent::BeginDocument(const char* dataFolder, const char* kind, const LRecord& draft, bool keepDraft,
                                     const LRecord* more) {
    LRecord planned;
    // Copied first, so that the keys set below win over the same keys in more.
    if (more) planned.CopyValuesFrom(*more);
    char digest[33], customerId[kShortTextSize];
    // Taken from the draft before any document exists; recovery compares recorded documents with
    // it when no id was noted.
    RecordingIntentDigest(draft, digest);
    draft.GetString("Customer", "", customerId);
    planned.SetString(kIntentKind, kind);
    planned.SetString(kIntentDraft, draft.GetId());
    planned.SetString(kIntentDraftDigest, digest);
    if (customerId[0]) planned.SetString(kIntentCustomer, customerId);
    planned.SetInt(kIntentKeepDraft, keepDraft ? 1 : 0);
    return Begin(dataFolder, planned);
}

// The two steps enclose the note. At "document" the document exists but the intent does not name
// it yet, the gap that the search by digest covers; at "noted" recovery can go straight to the id.
void LRecordingIntent::NoteDocument(const char* id) {
    RecordingIntentStep("document");
    Note(kIntentDocument, id);
    RecordingIntentStep("noted");
}

bool LRecordingIntent::Note(const char* key, const char* value) {
    if (!IsOpen()) return false;
    return IntentTable(m_folder).UpdateRecordWith(m_id, [&](LRecord& stored) {
        // An intent record that no longer holds values is left as it is, so a late note does not
        // build a new one with a single key.
        if (!stored.GetValues()) return false;
        stored.SetString(key, value);
        return true;
    });
}

void LRecordingIntent::Finish() {
    if (!IsOpen()) return;
    // Deleted while the lock is still held. Released first, the lock would let a recovery find the
    // finished intent and replay it.
    IntentTable(m_folder).DeleteRecord(m_id);
    close(m_lockFd);
    m_lockFd = -1;
}

// Records a draft as a document: intent, assign, noted id, balance, removal of the draft, stock.
// id260 comes in with the draft's id and leaves with the document's. moveBalance and moveStock may
// be null, which skips their steps. False comes back when the draft cannot be opened, the intent
// cannot be begun or assign fails.
bool RecordingRecordDraft(LProfile& profile, const LRecordTable* drafts, const char* kind, int kindCode,
                          bool (*assign)(LProfile&, LDocumentRecord&),
                          void (*moveBalance)(LProfile&, LDocumentRecord&), LDocumentRecord& document, char* id260,
                          bool keepDraft, bool (*moveStock)(LProfile&, const char*)) {
    if (!drafts || !id260 || !id260[0] || !drafts->RecordExists(id260)) return false;
    LRecord draft;
    if (!drafts->OpenRecord(draft, id260)) return false;
    // Created whole with its number; the intent ties the document to the draft's removal.
    document.record.Reset();
    document.record.CopyValuesFrom(draft);
    DocumentUnmarkWorkingDraft(document.record);
    LRecordingIntent intent;
    LRecord more;
    more.SetInt(kIntentTakeStock, moveStock ? 1 : 0);
    if (!intent.BeginDocument(profile.dataFolder, kind, draft, keepDraft, &more)) return false;
    if (!assign(profile, document)) {
        // With no document assigned there is nothing to recover, so the intent is withdrawn and
        // the draft stays.
        intent.Finish();
        return false;
    }
    char draftId[kShortTextSize];
    // The draft's id is set aside before id260 is overwritten, since the removal below still needs
    // it.
    strcpy(draftId, id260);
    strcpy(id260, document.record.GetId());
    draft.Reset();
    intent.NoteDocument(id260);
    if (moveBalance) {
        moveBalance(profile, document);
        RecordingIntentStep("balance");
    }
    // Follows the noted id and the balance, so until then a recovery can still fill the document
    // from the draft.
    if (!keepDraft) {
        drafts->DeleteRecord(draftId);
        DocumentDraftCounterStepBack(profile, kindCode);
    }
    RecordingIntentStep("draft");
    if (moveStock) {
        // Stock cannot be recomputed from the documents: both ends of the move are
        // noted so that a recovery never moves it twice.
        intent.Note(kIntentStockStarted, "1");
        moveStock(profile, id260);
        RecordingIntentStep("stock");
        intent.Note(kIntentStockDone, "1");
    }
    intent.Finish();
    return true;
}

void RecordingIntentDigest(const LRecord& document, char out[33]) {
    // A recorded document is its draft without the draft's own marks.
    static const char* const kSkipped[] = {"IsDraft", kWorkingDraftKey, nullptr};
    LRecordDigest(document, kSkipped, out);
}

// Gives the number of intents handled, or -1 when the exclusive lock was not had within waitMs,
// for instance because a recording is still under way.
int RecordingIntentsRecover(LProfile& profile, unsigned waitMs, bool quiet) {
    LRecordTable intents = IntentTable(profile.dataFolder);
    int fd = TakeLock(profile.dataFolder, LOCK_EX, waitMs);
    if (fd < 0) {
        if (!quiet) LLogTextParam("記録の中断の確認を後に回します(記録中):", profile.dataFolder);
        return -1;
    }
    // The ids are collected before any work starts, because the loop below deletes records from
    // the very table the walk goes through.
    std::vector<std::string> ids;
    LRecord record;
    LRecordEnumerator* walk = intents.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
    record.Reset();
    if (walk) walk->DeleteThis();
    int handled = 0;
    for (const std::string& id : ids) {
        LRecord intent;
        // An intent that holds nothing was cut before its first step: nothing to do.
        if (intents.OpenRecord(intent, id.c_str()) && intent.GetValues()) RecoverDocument(profile, intents, intent);
        intent.Reset();
        // Deleted after the recovery, not before it. If the recovery itself is cut off, the intent
        // is still there with its marks for the next run.
        intents.DeleteRecord(id.c_str());
        handled++;
    }
    close(fd);
    return handled;
}

// Takes no lock, so the intent of a recording still in progress counts as well. True means that a
// recovery is worth trying, not that something was interrupted.
bool RecordingIntentsLeft(const char* dataFolder) {
    if (!dataFolder || !dataFolder[0]) return false;
    // By hand: opening the table would make the folder and walk it for stale files.
    std::string folder = std::string(dataFolder) + (dataFolder[strlen(dataFolder) - 1] == '/' ? "" : "/");
    folder += kIntentFolder;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (struct dirent* entry = readdir(dir))
        if (IsRecordName(entry->d_name)) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

int RecordingIntentsRecoverAll(unsigned waitMs) {
    LBusinessList businesses;
    BusinessCollectList(businesses, LBusinessKinds::WithCurrencies);
    int handled = 0;
    for (uint64_t i = 0; i < businesses.GetCount(); i++) {
        LProfile profile;
        SelectBusiness(profile, businesses.folders.Get(i));
        // waitMs applies to each business anew: three locked ones at 500 ms hold this loop for
        // about 1.5 seconds.
        int n = RecordingIntentsRecover(profile, waitMs);
        // A business whose lock was not had gives -1 and is left out of the sum, so the total
        // alone does not show that it was passed over.
        if (n > 0) handled += n;
    }
    return handled;
}

bool RecordingIntentBeginPayment(LRecordingIntent& intent, const char* dataFolder, const char* customer,
                                 const char* oldCustomer, const char* paymentId, const char* invoices) {
    LRecord planned;
    planned.SetString(kIntentKind, kIntentKindPayment);
    planned.SetString(kIntentCustomer, customer ? customer : "");
    // The old customer is named only when it differs, which keeps one customer from being
    // recalculated twice. With a null customer, an old one that is not empty is always named.
    if (oldCustomer && oldCustomer[0] && (!customer || strcmp(oldCustomer, customer) != 0))
        planned.SetString(kIntentOldCustomer, oldCustomer);
    if (paymentId && paymentId[0]) planned.SetString(kIntentDocument, paymentId);
    planned.SetString(kIntentInvoices, invoices ? invoices : "");
    return intent.Begin(dataFolder, planned);
}

// Numbers the keys from 1 without gaps, as RecomputeCustomers expects: ids[0] goes to Customer1
// and ids[1] to Customer2.
void RecordingIntentNameCustomers(LRecord& planned, const std::vector<std::string>& ids) {
    for (size_t i = 0; i < ids.size(); i++) {
        char key[32];
        snprintf(key, sizeof key, "Customer%zu", i + 1);
        planned.SetString(key, ids[i].c_str());
    }
}

void RecordingIntentSetStepHook(LRecordingStepHook hook) { g_stepHook = hook; }

void RecordingIntentStep(const char* step) {
    if (g_stepHook) g_stepHook(step);
}
