/*
 * Builds and edits the list of invoices that a payment or refund is divided over. The load
 * functions fill the nodes from stored invoices, sort them and build an index whose ranks record
 * the order of editing. Spread hands money out in list order, while Limit cuts amounts back in
 * index order. The index points into the nodes without owning them, so it has to be rebuilt after
 * nodes are added or removed, and before amounts are set by invoice id.
 */
#include "app/records/LAllocationList.h"

#include <cstdio>
#include <cstring>

#include "app/records/AllocationLists.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Payments.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LDate.h"

namespace {

// Paid invoices shown whatever their age; older ones only within this many seconds.
constexpr int kPaidShownAlways = 8;
// 180 days of 86400 seconds.
constexpr int32_t kPaidShownSeconds = 15552000;

// An overpaid invoice counts as paid too.
bool IsPaid(const LAllocationNode& node) { return node.paid >= node.total; }

LAllocationNode* NewNode(const LRecord& invoice, int64_t allocated) {
    auto* node = new LAllocationNode;
    AllocationNodeInit(*node, invoice, allocated);
    return node;
}

void ClearIndex(LAllocationList& list) {
    list.index.DeleteAll();
    list.topRank = 0;
}

// The index goes first because its entries point at the nodes.
void Empty(LAllocationList& list) {
    ClearIndex(list);
    list.nodes.DeleteAll();
}

// Finds only nodes that were in the list when the index was last built.
LAllocationIndexEntry* FindEntry(LAllocationList& list, const char* invoiceId) {
    for (LAllocationIndexEntry* entry : list.index)
        if (strcmp(entry->node->invoiceId, invoiceId) == 0) return entry;
    return nullptr;
}

// Gives the entry a rank above the others. With ranks 3, 2, 1, editing the last makes it 4 and the
// order 4, 3, 2; gaps do no harm because ranks are only compared. An entry already on top needs no
// new sort.
void MoveToTop(LAllocationList& list, LAllocationIndexEntry* entry) {
    if (entry->rank == list.topRank) return;
    entry->rank = ++list.topRank;
    AllocationIndexSort(list);
}

}  // namespace

// stored keeps the starting amount while allocated changes with editing, which is why the sort
// order looks at stored.
void AllocationNodeInit(LAllocationNode& node, const LRecord& invoice, int64_t allocated) {
    snprintf(node.invoiceId, sizeof node.invoiceId, "%s", invoice.GetId());
    char date[kShortTextSize];
    invoice.GetString("Date", "", date);
    node.date = 0;
    LDateTimeFromText(node.date, date, "00:00:00");
    node.due = InvoiceGetDueDate(invoice);
    node.total = invoice.GetInt64("Total", 0);
    node.paid = invoice.GetInt64("AmountPaid", 0);
    node.refunded = invoice.GetInt64("AmountRefunded", 0);
    node.refundAllocated = node.refunded;
    node.allocated = allocated;
    node.stored = allocated;
}

// Invoices with a stored amount come first, then open before paid. Open ones run from the earliest
// due date, so the oldest debt is served first; paid ones run from the latest, which the trimming
// in AllocationListCollectCustomerInvoices relies on. The id settles equal dates, so the order
// does not depend on how the records were read.
bool AllocationNodeCompare(const LAllocationNode& a, const LAllocationNode& b) {
    if ((a.stored != 0) != (b.stored != 0)) return a.stored != 0;
    if (IsPaid(a) != IsPaid(b)) return !IsPaid(a);
    if (a.due != b.due) return IsPaid(a) ? a.due > b.due : a.due < b.due;
    return strcmp(a.invoiceId, b.invoiceId) < 0;
}

void AllocationListSort(LAllocationList& list) {
    list.nodes.Sort([](const LAllocationNode* a, const LAllocationNode* b) { return AllocationNodeCompare(*a, *b); });
}

// Adds to the nodes already present and leaves the index alone; the caller empties the list before
// and builds the index after. exclude is a comma list of ids that already have a node.
void AllocationListCollectCustomerInvoices(LAllocationList& list, const char* customer, const char* exclude,
                                           time_t now) {
    LRecord invoice;
    char invoiceCustomer[kShortTextSize];
    LRecordEnumerator* walk = list.profile->recordedInvoices->EnumerateRecords(invoice);
    for (; invoice.IsBound(); walk->Next(invoice)) {
        // An invoice with a total of 0 has nothing to allocate.
        if (invoice.GetInt64("Total", 0) == 0) continue;
        invoice.GetString("Customer", "", invoiceCustomer);
        if (strcmp(invoiceCustomer, customer) != 0) continue;
        if (exclude && exclude[0] && LCommaListContains(exclude, invoice.GetId())) continue;
        list.nodes.Push(NewNode(invoice, 0));
    }
    walk->DeleteThis();
    AllocationListSort(list);

    // Paid invoices this payment does not touch: the latest few always, older ones only
    // while recent, so that a long history does not bury the open ones.
    int count = -1;
    // Counting starts at the first paid invoice without an amount. With 12 such invoices the first
    // 8 stay; if the ninth fell due 100 days ago it stays too, and if the tenth fell due 200 days
    // ago, it and the two after it go. Later nodes are due no later, so one hit ends the search.
    for (auto it = list.nodes.begin(); it != list.nodes.end(); ++it) {
        LAllocationNode* node = *it;
        if (count < 0 && node->allocated == 0 && IsPaid(*node)) count = 0;
        if (count < 0) continue;
        if (count >= kPaidShownAlways && int32_t(int32_t(now) - int32_t(node->due)) > kPaidShownSeconds) {
            while (LAllocationNode* rest = node->next) delete list.nodes.Remove(rest);
            // Its followers are removed first, while its next pointer is still valid; after this
            // the iterator points at a deleted node, so the loop must end.
            delete list.nodes.Remove(node);
            break;
        }
        count++;
    }
}

void AllocationListRebuild(LAllocationList& list, const char* customer, time_t now) {
    Empty(list);
    AllocationListCollectCustomerInvoices(list, customer, "", now);
    AllocationListBuildIndex(list);
}

// The payment's own invoices enter with their stored amounts, then the customer's others with 0.
// Pairs whose invoice cannot be opened get no node.
void AllocationListLoadPayment(LAllocationList& list, const LRecord& payment, time_t now) {
    Empty(list);
    LStringLongTemplate<char> ids;
    LStringLongTemplate<char> amounts;
    PaymentGetInvoiceNumbers(payment, ids, *list.profile);
    PaymentGetInvoiceAmounts(payment, amounts, *list.profile);
    LAllocationPairs pairs;
    AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
    LRecord invoice;
    for (LAllocationPair* pair : pairs)
        if (list.profile->recordedInvoices->OpenRecord(invoice, pair->invoiceId))
            list.nodes.Push(NewNode(invoice, pair->amount));
    invoice.Reset();
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    // The ids already loaded are excluded, or those invoices would appear twice. Collecting also
    // sorts, so without a customer the sort is done here.
    if (customer[0])
        AllocationListCollectCustomerInvoices(list, customer, ids.GetText(), now);
    else
        AllocationListSort(list);
    AllocationListBuildIndex(list);
}

void AllocationListLoadRefund(LAllocationList& list, const LRecord& payment, int64_t amount, time_t now) {
    LStringLongTemplate<char> ids;
    PaymentGetInvoiceNumbers(payment, ids, *list.profile);
    LAllocationPairs own;
    // For a payment that is not a refund, own stays empty and the shares taken back below are 0.
    if (payment.GetBool("IsRefund", 0)) PaymentReadAllocations(payment, *list.profile, own);
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    AllocationListRebuild(list, customer, now);
    for (auto it = list.nodes.begin(); it != list.nodes.end();) {
        LAllocationNode* node = *it;
        // Steps on before the node may be deleted.
        ++it;
        if (!LCommaListContains(ids.GetText(), node->invoiceId)) delete list.nodes.Remove(node);
    }
    for (LAllocationNode* node : list.nodes) {
        int64_t mine = AllocationPairsAmountFor(own, node->invoiceId);
        // Takes this refund's earlier share out of the refunded sum: with 1000 paid and 300
        // refunded, 200 of it by this refund, refunded becomes 100 and the room 900.
        node->refunded -= mine;
        node->stored = mine;
    }
    AllocationListSpread(list, amount, true);
    // The index made by AllocationListRebuild still points at the nodes removed above, so it must
    // be replaced before use. The spread is unaffected because it walks the nodes.
    AllocationListBuildIndex(list);
}

// Ids must not be in the list yet, since each one that opens gets a new node. Null adds nothing.
// The index is not updated: call AllocationListBuildIndex afterwards.
void AllocationListAddInvoices(LAllocationList& list, const char* ids) {
    LCommaTokenizer reader;
    LRecord invoice;
    for (reader.Begin(ids ? ids : ""); !reader.IsEnd(); reader.Next()) {
        if (!list.profile->recordedInvoices->OpenRecord(invoice, reader.GetField())) continue;
        list.nodes.Append(NewNode(invoice, 0));
    }
    AllocationListSort(list);
}

// Like AllocationListAddInvoices, this leaves the index to the caller and expects invoices not yet
// listed.
void AllocationListAddUnpaidCustomerInvoices(LAllocationList& list, const char* customer) {
    LRecord invoice;
    char invoiceCustomer[kShortTextSize];
    LRecordEnumerator* walk = list.profile->recordedInvoices->EnumerateRecords(invoice);
    for (; invoice.IsBound(); walk->Next(invoice)) {
        invoice.GetString("Customer", "", invoiceCustomer);
        if (strcmp(invoiceCustomer, customer) != 0 || invoice.GetInt64("Total", 0) == 0) continue;
        if (!InvoiceIsOpen(invoice)) continue;
        list.nodes.Append(NewNode(invoice, 0));
    }
    walk->DeleteThis();
    AllocationListSort(list);
}

// With a total of 1000, 400 paid leaves room for 600, and 1200 paid gives 0 instead of -200.
int64_t AllocationNodeRoom(const LAllocationNode& node, bool refundMode) {
    // An over-paid (over-refunded) invoice has no room; it never hands money on to the next one.
    int64_t room = refundMode ? node.paid - node.refunded : node.total - node.paid;
    return room < 0 ? 0 : room;
}

// The first node gets the highest rank, so until an edit the index follows the list: three nodes
// get 3, 2, 1 and topRank is 3. Earlier editing order is lost.
void AllocationListBuildIndex(LAllocationList& list) {
    ClearIndex(list);
    int n = int(list.nodes.Count());
    list.topRank = n;
    int rank = n;
    for (LAllocationNode* node : list.nodes) {
        auto* entry = new LAllocationIndexEntry;
        entry->node = node;
        entry->rank = rank--;
        list.index.Append(entry);
    }
    AllocationIndexSort(list);
}

void AllocationIndexSort(LAllocationList& list) {
    list.index.Sort([](const LAllocationIndexEntry* a, const LAllocationIndexEntry* b) { return a->rank > b->rank; });
}

// Stores the amount without comparing it with the invoice's room or the payment. Moving the entry
// to the top makes AllocationListLimit serve it first. An unknown id changes nothing.
void AllocationListSetAmount(LAllocationList& list, const char* invoiceId, int64_t amount) {
    LAllocationIndexEntry* entry = FindEntry(list, invoiceId);
    if (!entry) return;
    entry->node->allocated = amount;
    MoveToTop(list, entry);
}

void AllocationListSetRefundAmount(LAllocationList& list, const char* invoiceId, int64_t amount) {
    LAllocationIndexEntry* entry = FindEntry(list, invoiceId);
    if (!entry) return;
    entry->node->refundAllocated = amount;
    MoveToTop(list, entry);
}

// Lowers amounts until they fit, serving the latest edit first. A limit of 1000 over 600, 500 and
// 200 leaves 600, 400 and 0. Amounts that fit stay as they are, and money left over is not handed
// out.
void AllocationListLimit(LAllocationList& list, int64_t amount, bool refundMode) {
    int64_t rest = amount;
    for (LAllocationIndexEntry* entry : list.index) {
        LAllocationNode* node = entry->node;
        // Once the money is used up, both fields are cleared, whichever mode is on.
        if (rest < 1) {
            node->allocated = 0;
            node->refundAllocated = 0;
            continue;
        }
        int64_t& field = refundMode ? node->refundAllocated : node->allocated;
        if (field > rest) field = rest;
        rest -= field;
    }
}

// Replaces the earlier amounts, filling invoices in list order up to their room: 1000 over rooms
// of 600, 0 and 700 gives 600, 0 and 400. An amount beyond the total room stays unallocated and is
// not reported; an amount below 1 clears the list's shares.
void AllocationListSpread(LAllocationList& list, int64_t amount, bool refundMode) {
    int64_t rest = amount;
    for (LAllocationNode* node : list.nodes) {
        if (rest < 1) {
            node->allocated = 0;
            node->refundAllocated = 0;
            continue;
        }
        int64_t room = AllocationNodeRoom(*node, refundMode);
        int64_t share = rest < room ? rest : room;
        rest -= share;
        (refundMode ? node->refundAllocated : node->allocated) = share;
    }
}
