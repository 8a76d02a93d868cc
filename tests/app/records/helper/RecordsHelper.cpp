// A small program the record store tests start several times at once, so that real
// processes read, save, create and rename records of one folder against each other.
//   records_helper <data folder> <table> <command> [arguments]
// Commands: read <id> | walk | set <id> <name=value>... | create <count> | rename <old> <new>
//           | add <id> <name> <count> | savemany <id> <count> | hold <id> <ms>
//           | stock <item code> <delta> <count> | alternate <id> | serve <id>
//           | bulk <count> <n> (records R0... saved as save n, in one batch)
//           | bulkadd <rounds> <id>... (N of each id plus one, one batch a round)
// Commands on a business (table "-"): record <kind> <count> <customer>... | pay <amount>
//           <customer> [<payment id to re-record>] | change <invoice> <customer> <total>
//           <qty> | changeorder <order> <qty> | recur <profile id> <now, seconds of the epoch> | batch <count> <customer>...
//           (new invoices of one line of item "A" recorded as one batch) | cashsale | unpay <id>
// ORVANTA_RECORDS_KILL_AT=<point> makes a save kill its own process at that point;
// ORVANTA_RECORDS_LOCK_MS sets the lock budget. Exit 0 on success, 3 on a failed step.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/records/BatchRecording.h"
#include "app/records/CashSales.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/Inventory.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/records/PaymentRecording.h"
#include "app/records/Payments.h"
#include "app/records/RecordingIntents.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"

namespace {
void KillAtPoint(const char* point, const char*) {
    const char* wanted = getenv("ORVANTA_RECORDS_KILL_AT");
    if (wanted && strcmp(wanted, point) == 0) raise(SIGKILL);
}

// The consistent content of save number i: every value names i, so a reader can tell a
// whole record from a mixed or cut one.
void FillSave(LRecord& record, int i) {
    std::string n = std::to_string(i);
    record.SetString("A", n.c_str());
    record.SetString("B", n.c_str());
    record.SetString("Pad", std::string(size_t(i % 700) * 7, 'x').c_str());
    record.SetString("Check", (n + ":" + std::to_string((i % 700) * 7)).c_str());
}
int g_stepsSeen = 0;

void KillAtStep(const char* step) {
    const char* wanted = getenv("ORVANTA_INTENT_KILL_AT");
    if (wanted && strcmp(wanted, step) == 0) raise(SIGKILL);
    const char* after = getenv("ORVANTA_INTENT_KILL_AFTER");
    if (after && ++g_stepsSeen >= atoi(after)) raise(SIGKILL);
}

// "records_helper <data folder> - record <kind> <count> <customer>..." makes a draft of kind (invoice: an editor's recording with stock, import: a
// handed-over invoice, creditnote, returned: a credit note copied from invoice "1", order) for each customer in turn and records it,
// printing each recorded number. ORVANTA_INTENT_KILL_AT=<step> kills the process after
// that step of a recording, ORVANTA_INTENT_KILL_AFTER=<n> after the nth step seen.
int RecordDocuments(const char* folder, const std::string& kind, int count, char** customers, int customerCount) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    bool creditNote = kind == "creditnote" || kind == "returned";
    for (int i = 0; i < count; i++) {
        LInvoiceRecord draft;
        bool made = creditNote ? CreditNoteGetNextDraftNumber(profile, draft)
                    : kind == "order"    ? OrderGetNextDraftNumber(profile, draft)
                                         : InvoiceGetNextDraftNumber(profile, draft);
        if (!made) return 3;
        std::string memo = std::to_string(getpid()) + "-" + std::to_string(i);
        draft.record.SetString("Customer", customers[i % customerCount]);
        draft.record.SetString("Date", "2024-03-01");
        draft.record.SetInt64("Total", 100 + i);
        draft.record.SetString("Memo", memo.c_str());
        draft.record.SetString("ItemCount", "1");
        draft.record.SetString("Item1Code", "A");
        draft.record.SetString("Item1Qty", "1");
        if (kind == "returned") draft.record.SetString(kCreditNoteSourceInvoice, "1");
        if (!draft.record.Flush()) return 3;
        char id[260];
        snprintf(id, sizeof id, "%s", draft.record.GetId());
        draft.record.Reset();
        bool recorded = kind == "invoice"      ? InvoiceRecordWorkingDraft(profile, id, nullptr, -1, true) ==
                                                    LRecordOutcome::kDone
                        : kind == "import"     ? InvoiceRecordDraft(profile, id, false, nullptr, true)
                        : creditNote           ? CreditNoteRecordDraft(profile, id, false)
                                               : OrderRecordDraft(profile, id, false);
        if (!recorded) return 3;
        printf("%s\n", id);
        fflush(stdout);
    }
    return 0;
}
// A payment of amount by the customer spread over its open invoices, or the payment
// given re-recorded with that amount; prints its id.
int RecordPayment(const char* folder, int64_t amount, const char* customer, const char* paymentId) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    PaymentEntry entry;
    snprintf(entry.customer, sizeof entry.customer, "%s", customer);
    entry.amount = amount;
    snprintf(entry.date, sizeof entry.date, "2024-03-02");
    char id[260];
    snprintf(id, sizeof id, "%s", paymentId ? paymentId : "");
    PaymentRecordRequest request;
    request.paymentId = id;
    if (PaymentRecordEntry(profile, entry, request) != LPaymentRecordResult::kStored) return 3;
    printf("%s\n", id);
    return 0;
}

// What the invoice window does when a recorded invoice is saved with another customer,
// total and quantity of its one line.
int ChangeRecordedInvoice(const char* folder, const char* invoiceId, const char* customer, int64_t total,
                          double quantity) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    LInvoiceRecord working;
    if (!profile.recordedInvoices->OpenRecord(working.record, invoiceId)) return 3;
    char loaded[33], before[260];
    InvoiceEditorDigest(working.record, loaded);
    working.record.GetString("Customer", "", before);
    int64_t beforeTotal = working.record.GetInt64("Total", 0);
    LInvoiceRecord copy;
    copy.record.CopyValuesFrom(working.record);
    working.record.Reset();
    copy.record.SetString("Customer", customer);
    copy.record.SetInt64("Total", total);
    copy.record.SetDouble("Item1Qty", quantity);
    LRecordingIntent intent;
    if (!InvoiceBeginRecordedChange(profile, intent, invoiceId, customer, before, true)) return 3;
    static const char* const kKeep[] = {"AmountPaid", "AmountRefunded", nullptr};
    LInvoiceRecord previous;
    if (DocumentReplaceIfUnchanged(*profile.recordedInvoices, invoiceId, copy.record, kKeep, InvoiceEditorDigest,
                                   loaded, "0", previous.record) != LRecordOutcome::kDone)
        return 3;
    InvoiceMoveAfterRecordedChange(profile, intent, invoiceId, before, beforeTotal, previous, copy, true);
    return 0;
}

// What the order window does when a recorded order is saved with another quantity of
// its one line.
int ChangeRecordedOrder(const char* folder, const char* orderId, double quantity) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    LOrderRecord copy;
    if (!profile.recordedOrders->OpenRecord(copy.record, orderId)) return 3;
    char loaded[33], customer[260];
    OrderEditorDigest(copy.record, loaded);
    copy.record.GetString("Customer", "", customer);
    LOrderRecord working;
    working.record.CopyValuesFrom(copy.record);
    copy.record.Reset();
    working.record.SetDouble("Item1Qty", quantity);
    LRecordingIntent intent;
    if (!OrderBeginRecordedChange(profile, intent, orderId, customer, customer)) return 3;
    LOrderRecord previous;
    if (DocumentReplaceIfUnchanged(*profile.recordedOrders, orderId, working.record, nullptr, OrderEditorDigest,
                                   loaded, nullptr, previous.record) != LRecordOutcome::kDone) {
        intent.Finish();
        return 3;
    }
    OrderMoveAfterRecordedChange(profile, intent, previous, working);
    return 0;
}

int RecordBatch(const char* folder, int count, char** customers, int customerCount) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    std::vector<std::unique_ptr<LInvoiceRecord>> invoices;
    std::vector<LDocumentRecord*> list;
    for (int i = 0; i < count; i++) {
        invoices.push_back(std::make_unique<LInvoiceRecord>());
        LRecord& invoice = invoices.back()->record;
        invoice.SetString("Customer", customers[i % customerCount]);
        invoice.SetString("Date", "2024-03-01");
        invoice.SetInt64("Total", 100 + i);
        invoice.SetString("Memo", (std::to_string(getpid()) + "-" + std::to_string(i)).c_str());
        invoice.SetString("ItemCount", "1");
        invoice.SetString("Item1Code", "A");
        invoice.SetString("Item1Qty", "1");
        list.push_back(invoices.back().get());
    }
    return RecordNewDocuments(profile, kKindInvoice, list.data(), list.size()) == list.size() ? 0 : 3;
}

// A cash sale of one "A" at 100.
int RecordSale(const char* folder) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    LInvoiceRecord invoice;
    invoice.record.SetString("ItemCount", "1");
    invoice.record.SetString("Item1Code", "A");
    invoice.record.SetString("Item1Qty", "1");
    invoice.record.SetInt64("Item1UnitValue", 100);
    CashSale sale;
    char paymentId[260], invoiceId[260];
    return RecordCashSale(profile, invoice, sale, time(nullptr), paymentId, invoiceId) ? 0 : 3;
}

time_t g_recurNow = 0;
time_t RecurClock() { return g_recurNow; }

// ORVANTA_RECORDS_KILL_AT_SAVE=<n>: killed when the nth temp file of any save is written,
// so a batch of several commits can be cut between two of them.
int g_tempsWritten = 0;
void KillAtSave(const char* point, const char*) {
    if (strcmp(point, "temp-written") == 0 && ++g_tempsWritten >= atoi(getenv("ORVANTA_RECORDS_KILL_AT_SAVE")))
        raise(SIGKILL);
}

// Every due run of the invoice profile, as the start of the program makes them.
int RunRecurring(const char* folder, const char* profileId, time_t now) {
    LProfile profile;
    SelectBusiness(profile, folder);
    RecordingIntentSetStepHook(KillAtStep);
    if (getenv("ORVANTA_RECORDS_KILL_AT_SAVE")) RecordStoreSetSaveHook(KillAtSave);
    g_recurNow = now;
    RecurringSetClock(RecurClock);
    LInvoiceRecord recurring;
    if (!profile.recurringInvoices->OpenRecord(recurring.record, profileId)) return 3;
    LPlainTaskMonitor monitor;
    printf("%d\n", RunDueRecurringInvoice(monitor, profile, recurring));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    // ORVANTA_RECORDS_FILES=<n>: a lower limit of open files, so batches commit in parts.
    if (const char* files = getenv("ORVANTA_RECORDS_FILES")) {
        struct rlimit limit = {rlim_t(atoi(files)), rlim_t(atoi(files))};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "pay") == 0 && (argc == 6 || argc == 7))
        return RecordPayment(argv[1], atoll(argv[4]), argv[5], argc == 7 ? argv[6] : nullptr);
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "change") == 0 && argc == 8)
        return ChangeRecordedInvoice(argv[1], argv[4], argv[5], atoll(argv[6]), atof(argv[7]));
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "changeorder") == 0 && argc == 6)
        return ChangeRecordedOrder(argv[1], argv[4], atof(argv[5]));
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "batch") == 0 && argc >= 6)
        return RecordBatch(argv[1], atoi(argv[4]), argv + 5, argc - 5);
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "cashsale") == 0 && argc == 4) return RecordSale(argv[1]);
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "unpay") == 0 && argc == 5) {
        LProfile profile;
        SelectBusiness(profile, argv[1]);
        RecordingIntentSetStepHook(KillAtStep);
        PaymentDelete(argv[4], profile, false);
        return 0;
    }
    if (strcmp(argv[2], "-") == 0 && strcmp(argv[3], "recur") == 0 && argc == 6)
        return RunRecurring(argv[1], argv[4], time_t(atoll(argv[5])));
    // Documents of a business, not records of one table.
    if (argc >= 7 && strcmp(argv[3], "record") == 0)
        return RecordDocuments(argv[1], argv[4], atoi(argv[5]), argv + 6, argc - 6);
    if (getenv("ORVANTA_RECORDS_KILL_AT")) RecordStoreSetSaveHook(KillAtPoint);
    if (const char* ms = getenv("ORVANTA_RECORDS_LOCK_MS")) RecordStoreSetLockTimeout(unsigned(atoi(ms)));
    LRecordTable table;
    table.Open(argv[1], argv[2], "ID");
    std::string command = argv[3];
    // "kept" when the walk starts from a listing kept by an earlier process, "checked"
    // when it looks at the files; then per record its id, a tab and its text on one line.
    if (command == "walk" && argc == 4) {
        LRecord record;
        LRecordEnumerator walk(table, record);
        printf("%s\n", RecordCacheHasListing(RecordCacheFolderOf(table.GetPath())) ? "kept" : "checked");
        LStringLongTemplate<char> text;
        for (; record.IsBound(); walk.Next(record)) {
            LRecordSerialise(record.GetValues(), text);
            std::string line = text.GetText();
            for (char& c : line)
                if (c == '\n') c = '|';
            printf("%s\t%s\n", record.GetId(), line.c_str());
        }
        return 0;
    }
    if (command == "bulk" && argc == 6) {
        int count = atoi(argv[4]);
        std::vector<std::unique_ptr<LRecord>> records;
        std::vector<LRecord*> list;
        for (int i = 0; i < count; i++) {
            records.push_back(std::make_unique<LRecord>());
            table.OpenOrCreateRecord(*records.back(), ("R" + std::to_string(i)).c_str());
            FillSave(*records.back(), atoi(argv[5]));
            list.push_back(records.back().get());
        }
        return table.WriteRecords(list.data(), list.size()) == list.size() ? 0 : 3;
    }
    if (command == "bulkadd" && argc >= 6) {
        for (int round = atoi(argv[4]); round > 0; round--) {
            size_t added = table.UpdateRecordsWith(argv + 5, size_t(argc - 5), [](size_t, LRecord& record) {
                record.SetInt64("N", record.GetInt64("N", 0) + 1);
                return true;
            });
            if (added != size_t(argc - 5)) return 3;
        }
        return 0;
    }
    if (command == "read" && argc == 5) {
        LRecord record;
        if (!table.OpenRecord(record, argv[4])) return 3;
        LStringLongTemplate<char> text;
        LRecordSerialise(record.GetValues(), text);
        printf("%s\n", text.GetText());
        return 0;
    }
    if (command == "set" && argc >= 5) {
        LRecord record;
        table.OpenOrCreateRecord(record, argv[4]);
        for (int i = 5; i < argc; i++) {
            std::string pair = argv[i];
            size_t eq = pair.find('=');
            if (eq == std::string::npos) continue;
            record.SetString(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str());
        }
        return record.Flush() ? 0 : 3;
    }
    if (command == "create" && argc == 5) {
        int count = atoi(argv[4]);
        for (int i = 0; i < count; i++) {
            LRecord record;
            table.NewRecord(record);
            FillSave(record, i + getpid());
            if (!record.Flush()) return 3;
            printf("%s\n", record.GetId());
        }
        fflush(stdout);
        return 0;
    }
    if (command == "rename" && argc == 6) {
        LRecord record;
        if (!table.OpenRecord(record, argv[4])) return 3;
        record.SetId(argv[5]);
        return record.Flush() ? 0 : 3;
    }
    if (command == "add" && argc == 7) {
        int count = atoi(argv[6]);
        for (int i = 0; i < count; i++)
            if (!table.UpdateRecordWith(argv[4], [&](LRecord& record) {
                    record.SetInt64(argv[5], record.GetInt64(argv[5], 0) + 1);
                    return true;
                }))
                return 3;
        return 0;
    }
    if (command == "stock" && argc == 7) {
        int count = atoi(argv[6]);
        for (int i = 0; i < count; i++)
            if (!ItemAdjustQuantity(table, argv[4], atof(argv[5]))) return 3;
        return 0;
    }
    if (command == "savemany" && argc == 6) {
        int count = atoi(argv[5]);
        for (int i = 1; i <= count; i++) {
            LRecord record;
            table.OpenOrCreateRecord(record, argv[4]);
            FillSave(record, i);
            if (!record.Flush()) return 3;
        }
        return 0;
    }
    if (command == "alternate" && argc == 5) {
        // Each line n on standard input: the record must hold Value n (the other
        // process's last save); then it saves n + 1 and says so.
        char line[64];
        while (fgets(line, sizeof line, stdin)) {
            int n = atoi(line);
            LRecord record;
            if (!table.OpenRecord(record, argv[4])) return 3;
            if (record.GetInt("Value", -1) != n) {
                printf("stale %d after %d\n", record.GetInt("Value", -1), n);
                return 3;
            }
            char next[16];
            snprintf(next, sizeof next, "%06d", n + 1);
            record.SetString("Value", next);
            if (!record.Flush()) return 3;
            printf("%d\n", n + 1);
            fflush(stdout);
        }
        return 0;
    }
    if (command == "serve" && argc == 5) {
        // Each line on standard input: "s <text>" saves Value = text over the record,
        // "r <text>" deletes the record and creates it anew with Value = text; then "ok".
        char line[300];
        while (fgets(line, sizeof line, stdin)) {
            line[strcspn(line, "\n")] = 0;
            if (strlen(line) < 2) return 2;
            LRecord record;
            if (line[0] == 'r') {
                if (table.RecordExists(argv[4]) && !table.DeleteRecord(argv[4])) return 3;
                table.BindRecord(record, argv[4]);
            } else {
                table.OpenOrCreateRecord(record, argv[4]);
            }
            record.SetString("Value", line + 2);
            if (!record.Flush()) return 3;
            printf("ok\n");
            fflush(stdout);
        }
        return 0;
    }
    if (command == "hold" && argc == 6) {
        char path[260];
        if (!table.GetRecordPath(path, argv[4])) return 3;
        int fd = open(path, O_RDONLY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) return 3;
        printf("locked\n");
        fflush(stdout);
        usleep(useconds_t(atoi(argv[5])) * 1000);
        return 0;
    }
    return 2;
}
