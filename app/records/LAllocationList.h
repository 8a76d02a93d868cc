#pragma once
// The in-memory model the payment, refund and credit-note windows edit: one customer's
// invoices in allocation order with the amount this payment gives each, and an index of
// the nodes in the order the user last edited them (most recent first), which decides
// whose amounts survive a cap. Never stored; one thread.
#include <cstdint>
#include <ctime>

#include "framework/core/LList.h"
#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LRecord;

struct LAllocationNode {
    LAllocationNode* next = nullptr;
    char invoiceId[kShortTextSize] = {};
    time_t date = 0;
    time_t due = 0;
    int64_t total = 0;
    int64_t paid = 0;
    int64_t allocated = 0;
    int64_t refunded = 0;
    int64_t refundAllocated = 0;
    // Read from the stored payment; non-zero marks an invoice already applied.
    int64_t stored = 0;
};

struct LAllocationIndexEntry {
    LAllocationIndexEntry* next = nullptr;
    LAllocationNode* node = nullptr;  // not owned
    int rank = 0;
};

struct LAllocationList {
    explicit LAllocationList(LProfile& context) : profile(&context) {}
    LList<LAllocationNode> nodes;
    LProfile* profile;
    LList<LAllocationIndexEntry> index;
    int topRank = 0;
};

// Fills a node from an open invoice; allocated and stored take the given amount.
void AllocationNodeInit(LAllocationNode& node, const LRecord& invoice, int64_t allocated);
// True when a comes before b.
bool AllocationNodeCompare(const LAllocationNode& a, const LAllocationNode& b);
void AllocationListSort(LAllocationList& list);
// now: the time the age of paid invoices is measured from.
void AllocationListCollectCustomerInvoices(LAllocationList& list, const char* customer, const char* exclude,
                                           time_t now = time(nullptr));
void AllocationListRebuild(LAllocationList& list, const char* customer, time_t now = time(nullptr));
void AllocationListLoadPayment(LAllocationList& list, const LRecord& payment, time_t now = time(nullptr));
// A stored payment or refund opened as a refund of amount: only the invoices it applies
// to, spread anew. A refund's own earlier shares are room it may use again.
void AllocationListLoadRefund(LAllocationList& list, const LRecord& payment, int64_t amount, time_t now = time(nullptr));
void AllocationListAddInvoices(LAllocationList& list, const char* ids);
void AllocationListAddUnpaidCustomerInvoices(LAllocationList& list, const char* customer);

// The most one payment can give an invoice: what is still open of it; for a refund, what
// was paid on it and not yet taken back (a refund never reaches an unpaid invoice).
int64_t AllocationNodeRoom(const LAllocationNode& node, bool refundMode);

void AllocationListBuildIndex(LAllocationList& list);
void AllocationIndexSort(LAllocationList& list);
void AllocationListSetAmount(LAllocationList& list, const char* invoiceId, int64_t amount);
void AllocationListSetRefundAmount(LAllocationList& list, const char* invoiceId, int64_t amount);
void AllocationListLimit(LAllocationList& list, int64_t amount, bool refundMode);
void AllocationListSpread(LAllocationList& list, int64_t amount, bool refundMode);
