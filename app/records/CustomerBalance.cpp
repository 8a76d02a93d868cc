#include "app/records/CustomerBalance.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/records/CreditNotes.h"
#include "app/records/CustomerRules.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/ShortTextTable.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LList.h"
#include "framework/core/LTaskMonitor.h"

namespace {

LRecordTable OpenTable(const LProfile& profile, const char* name) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, name);
    return table;
}

// Exactly the customer's own name, the one rule "Balance" is kept by: its due dates
// and last invoice follow the same documents, so "ABC" never takes "abc"'s invoices.
bool SameName(const LRecord& record, const char* customerId) {
    char name[kShortTextSize];
    record.GetString("Customer", "", name);
    return CustomerIsSame(name, customerId);
}

struct TallyNode {
    // The selected id as a 260-byte field holds it (cut to 259 bytes).
    std::string_view customerId;
    int64_t oldestDue = INT64_MAX;
    int64_t sum = 0;
    // The customer's record holds other figures than these (set by the walk of Customers).
    bool moved = false;
};

// A text as a 260-byte field holds it: the first 259 bytes. (A record's values never
// hold a NUL: reading a file drops them, and the setters take C texts.)
std::string_view ShortText(const char* text, size_t length) {
    return {text, length < kShortTextSize - 1 ? length : kShortTextSize - 1};
}

// A text value as a 260-byte read gives it (its first 259 bytes), without
// copying it; "" when missing.
std::string_view ShortTextOf(const LRecord& record, const LRecordValueKey& key) {
    uint64_t length = 0;
    const char* text = record.PeekText(key, length);
    return text ? ShortText(text, length) : std::string_view();
}

constinit const LRecordValueKey kCustomer("Customer");
constinit const LRecordValueKey kTotal("Total");
constinit const LRecordValueKey kAmount("Amount");
constinit const LRecordValueKey kIsRefund("IsRefund");
constinit const LRecordValueKey kDate("Date");
constinit const LRecordValueKey kBalance("Balance");
constinit const LRecordValueKey kOpeningBalance("OpeningBalance");
constinit const LRecordValueKey kOldestDue("OldestDue");

// The tally by customer id, so each record of a walk finds its customer at once rather
// than by reading the whole list. A customer selected twice is counted once, in its
// first node.
struct TallyIndex {
    explicit TallyIndex(std::vector<TallyNode>& tally) : byId(tally.size()) {
        for (TallyNode& node : tally) {
            bool added;
            TallyNode*& first = byId.Add(node.customerId.data(), node.customerId.size(), added);
            if (added) first = &node;
        }
    }
    TallyNode* Find(std::string_view customerId) const {
        TallyNode* const* node = byId.Find(customerId.data(), customerId.size());
        return node ? *node : nullptr;
    }

private:
    ShortTextTable<TallyNode*> byId;
};

// The walk's status line changes every so many records, not for each: a task's text goes
// to the window's thread, and nobody reads thousands of names a second.
constexpr int kStatusEvery = 256;

// Walks a table for the recalculation, visiting every record; false when stopped.
template <typename F>
bool ScanForTally(LTaskMonitor& monitor, const LRecordTable& table, const char* status, F&& visit) {
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    bool stopped = false;
    for (int seen = 0; record.IsBound(); walk->Next(record), seen++) {
        if (monitor.IsStopRequested()) {
            stopped = true;
            break;
        }
        if (seen % kStatusEvery == 0) ProgressSetTextF(monitor, 1, status, record.GetId());
        visit(record);
    }
    record.Reset();
    walk->DeleteThis();
    return !stopped;
}

// The same for the documents of a table, each handed to its selected customer's node.
template <typename F>
bool ScanForTally(LTaskMonitor& monitor, const LRecordTable& table, const char* status, const TallyIndex& tally,
                  F&& apply) {
    return ScanForTally(monitor, table, status, [&](LRecord& record) {
        if (TallyNode* node = tally.Find(ShortTextOf(record, kCustomer))) apply(*node, record);
    });
}

}  // namespace

bool CustomerAddToBalance(LRecord& customer, int64_t delta) {
    int64_t balance;
    if (__builtin_add_overflow(customer.GetInt64("Balance", 0), delta, &balance)) return false;
    customer.SetInt64("Balance", balance);
    return true;
}

bool CustomerAddToBalanceById(LProfile& profile, const char* customerId, int64_t delta) {
    return CustomerMoveBalance(OpenTable(profile, "Customers"), customerId, delta);
}

void PaymentAdjustCustomerBalance(LProfile& profile, const LRecord& payment, int sign) {
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    CustomerAddToBalanceById(profile, customer, -(payment.GetInt64("Amount", 0) * sign));
}

void DocumentAdjustCustomerBalance(LProfile& profile, const LRecord& document, int sign) {
    char customer[kShortTextSize];
    document.GetString("Customer", "", customer);
    CustomerAddToBalanceById(profile, customer, -(document.GetInt64("Total", 0) * sign));
}

namespace {

int64_t ComputeBalance(LProfile& profile, const LRecord& customer, bool withRefunds) {
    // Exactly the customer's own name, as every recording moves "Balance" and the
    // recalculation sums it: a name in another letter case is another customer's record,
    // and a suggestion or rewrite that counted it would disagree with the stored balance.
    const char* id = customer.GetId();
    if (!customer.IsBound() || !id[0]) return 0;
    int64_t balance = 0;
    LRecord record;
    LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(record);
    for (; record.IsBound(); walk->Next(record))
        if (SameName(record, id)) balance += record.GetInt64("Total", 0);
    walk->DeleteThis();
    LRecordTable payments = OpenTable(profile, "Payments");
    walk = payments.EnumerateRecords(record);
    for (; record.IsBound(); walk->Next(record)) {
        if (!SameName(record, id)) continue;
        if (!record.GetBool("IsRefund", 0))
            balance -= record.GetInt64("Amount", 0);
        else if (withRefunds)
            balance += record.GetInt64("Amount", 0);
    }
    walk->DeleteThis();
    walk = profile.creditNotes->EnumerateRecords(record);
    for (; record.IsBound(); walk->Next(record))
        if (SameName(record, id)) balance -= record.GetInt64("Total", 0);
    walk->DeleteThis();
    return balance;
}

}  // namespace

int64_t CustomerComputeBalance(LProfile& profile, const LRecord& customer, bool withRefunds) {
    return ComputeBalance(profile, customer, withRefunds);
}

int64_t CustomerComputeStoredBalance(LProfile& profile, const LRecord& customer) {
    return ComputeBalance(profile, customer, true);
}

void CustomerFindOldestDue(LProfile& profile, const char* customerId, char* out) {
    if (!out || !customerId || !customerId[0]) return;
    out[0] = 0;
    time_t best = time(nullptr);
    LRecord invoice;
    LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(invoice);
    for (; invoice.IsBound(); walk->Next(invoice)) {
        if (!SameName(invoice, customerId) || !InvoiceIsOpen(invoice)) continue;
        time_t due = InvoiceGetDueDate(invoice);
        if (due < best || !out[0]) {
            LDateToText(due, out);
            best = due;
        }
    }
    walk->DeleteThis();
}

void CustomerUpdateOldestDue(LProfile& profile, const char* customerId) {
    LRecordTable customers = OpenTable(profile, "Customers");
    if (!customerId || !customerId[0] || !customers.RecordExists(customerId)) return;
    char due[kShortTextSize];
    CustomerFindOldestDue(profile, customerId, due);
    customers.UpdateRecordWith(customerId, [&](LRecord& customer) {
        if (!customer.GetValues()) return false;
        customer.SetString("OldestDue", due);
        return true;
    });
}

void CustomerFindLastInvoice(LProfile& profile, const char* customerId, char* out) {
    if (!out || !customerId || !customerId[0]) return;
    out[0] = 0;
    time_t best = 0;
    LRecord invoice;
    char date[kShortTextSize];
    LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(invoice);
    for (; invoice.IsBound(); walk->Next(invoice)) {
        if (!SameName(invoice, customerId)) continue;
        invoice.GetString("Date", "", date);
        time_t t = 0;
        LDateTimeFromText(t, date, "12:00:00");
        if (t > best || (t == best && strcmp(out, invoice.GetId()) < 0)) {
            snprintf(out, kShortTextSize, "%s", invoice.GetId());
            best = t;
        }
    }
    walk->DeleteThis();
}

void CustomerUpdateLastInvoice(LProfile& profile, const char* customerId) {
    LRecordTable customers = OpenTable(profile, "Customers");
    if (!customerId || !customerId[0] || !customers.RecordExists(customerId)) return;
    char last[kShortTextSize];
    CustomerFindLastInvoice(profile, customerId, last);
    customers.UpdateRecordWith(customerId, [&](LRecord& customer) {
        if (!customer.GetValues()) return false;
        customer.SetString("LastInvoice", last);
        return true;
    });
}

bool CustomerRecalculateOldestDue(LTaskMonitor& monitor, LProfile& profile, const char* customerName) {
    monitor.SetStatusText("取引先を再計算", 0);
    monitor.SetStatusText("お待ちください...", 1);
    LRecordTable customers = OpenTable(profile, "Customers");
    LRecord customer;
    customers.OpenOrCreateRecord(customer, customerName);
    int64_t balance = customer.GetInt64("Balance", 0);
    if (balance < 1) {
        customer.SetString("OldestDue", "");
        customer.Flush();
        return false;
    }
    struct Due {
        Due* next = nullptr;
        time_t due = 0;
        int64_t total = 0;
    };
    LList<Due> collected;
    int64_t sum = 0;
    LRecord invoice;
    LRecordEnumerator* walk = profile.recordedInvoices->EnumerateRecords(invoice);
    for (; invoice.IsBound(); walk->Next(invoice)) {
        int64_t total = invoice.GetInt64("Total", 0);
        if (total != 0 && monitor.IsStopRequested()) {
            invoice.Reset();
            walk->DeleteThis();
            return true;
        }
        if (!SameName(invoice, customerName)) continue;
        auto* due = new Due;
        due->due = InvoiceGetDueDate(invoice);
        due->total = total;
        collected.Push(due);
        sum += total;
    }
    walk->DeleteThis();
    char text[kShortTextSize] = {};
    if (!collected.IsEmpty() && sum >= balance) {
        collected.Sort([](const Due* a, const Due* b) { return a->due < b->due; });
        for (Due* due : collected) {
            LDateToText(due->due, text);
            sum -= due->total;
            if (sum < balance) break;
        }
    }
    customer.SetString("OldestDue", text);
    customer.Flush();
    return false;
}

bool CustomerNameTooLong(const LProfile& profile, const char* name) {
    char escaped[kShortTextSize];
    // The record's file name is what must fit, not the whole path: a 26-kanji name is an
    // ordinary company name.
    return LRecordEscapeId(name ? name : "", escaped) > kRecordEscapedIdMax;
}

bool ItemCodeTooLong(const char* code) {
    char escaped[kShortTextSize];
    return strlen(code) > 100 || LRecordEscapeId(code, escaped) > kRecordEscapedIdMax;
}

bool RecalculateSelectedCustomerBalances(LTaskMonitor& monitor, LProfile& profile, const char* const* customerIds,
                                         int count) {
    monitor.SetStatusText("再計算中...", 0);
    if (monitor.IsStopRequested()) return true;
    std::vector<TallyNode> tally(size_t(count > 0 ? count : 0));  // in the selection's order
    for (int i = 0; i < count; i++) {
        const char* id = customerIds[i] ? customerIds[i] : "";
        tally[size_t(i)].customerId = ShortText(id, strnlen(id, kShortTextSize));
    }
    monitor.SetProgress(0.2);
    TallyIndex index(tally);
    // Each date text is converted from local time once: invoices share few dates, and
    // every conversion asks the system's time zone file again.
    ShortTextTable<time_t> dated;
    bool done = ScanForTally(monitor, *profile.recordedInvoices, "以下の請求書を調査：%s", index,
                             [&](TallyNode& node, LRecord& invoice) {
                                 int64_t total = invoice.GetInt64(kTotal, 0);
                                 node.sum += total;
                                 if (!InvoiceIsOpen(invoice, total)) return;
                                 std::string_view date = ShortTextOf(invoice, kDate);
                                 if (date.empty()) return;
                                 bool added;
                                 time_t& at = dated.Add(date.data(), date.size(), added);
                                 if (added) {
                                     char text[kShortTextSize];
                                     memcpy(text, date.data(), date.size());
                                     text[date.size()] = 0;
                                     LDateTimeFromText(at, text, "01:00:00");
                                 }
                                 node.oldestDue = std::min<int64_t>(node.oldestDue, InvoiceDueDateFrom(invoice, at));
                             });
    if (!done) return true;
    monitor.SetProgress(0.7);
    done = ScanForTally(monitor, OpenTable(profile, "Payments"), "以下の支払いを調査：%s", index,
                        [](TallyNode& node, LRecord& payment) {
                            int64_t amount = payment.GetInt64(kAmount, 0);
                            node.sum += payment.GetBool(kIsRefund, 0) ? amount : -amount;
                        });
    if (!done) return true;
    monitor.SetProgress(0.8);
    done = ScanForTally(monitor, *profile.creditNotes, "以下の貸方票を調査：%s", index,
                        [](TallyNode& node, LRecord& note) { node.sum -= note.GetInt64(kTotal, 0); });
    if (!done) return true;
    monitor.SetProgress(0.9);
    // True when the record's figures are already these (a record without "Balance" is not).
    auto stands = [](const LRecord& customer, int64_t sum, std::string_view due) {
        return !ShortTextOf(customer, kBalance).empty() &&
               customer.GetInt64(kBalance, 0) == customer.GetInt64(kOpeningBalance, 0) + sum &&
               ShortTextOf(customer, kOldestDue) == due;
    };
    // Customers share few due dates: each is written as text once.
    std::unordered_map<int64_t, std::string> dueTexts;
    auto dueText = [&](const TallyNode& node) -> std::string_view {
        if (node.oldestDue == INT64_MAX) return {};
        auto [at, added] = dueTexts.try_emplace(node.oldestDue);
        if (added) {
            char due[kShortTextSize];
            LDateToText(time_t(node.oldestDue), due);
            at->second = due;
        }
        return at->second;
    };
    // One walk of the customers finds those whose stored figures moved. A customer whose
    // figures stand is not written again: each write is a locked, synced one, and most
    // customers of a recalculation have not moved. The lock's own read decides when they
    // seem to have.
    LRecordTable customers = OpenTable(profile, "Customers");
    done = ScanForTally(monitor, customers, "以下の取引先を調査：%s", [&](LRecord& customer) {
        const char* id = customer.GetId();
        TallyNode* node = index.Find(std::string_view(id, strnlen(id, kShortTextSize - 1)));
        if (!node) return;
        node->moved = !stands(customer, node->sum, dueText(*node));
    });
    if (!done) return true;
    // The moved customers are written as one batch: each under its lock, which decides
    // again, and all of them flushed together.
    std::vector<TallyNode*> moved;
    std::vector<std::string> movedIds;
    for (TallyNode& node : tally) {
        if (!node.moved || index.Find(node.customerId) != &node) continue;
        moved.push_back(&node);
        movedIds.emplace_back(node.customerId);
    }
    std::vector<const char*> ids;
    for (const std::string& id : movedIds) ids.push_back(id.c_str());
    customers.UpdateRecordsWith(ids.data(), ids.size(), [&](size_t i, LRecord& customer) {
        const TallyNode& node = *moved[i];
        std::string_view due = dueText(node);
        if (!customer.GetValues() || stands(customer, node.sum, due)) return false;
        customer.SetInt64("Balance", customer.GetInt64("OpeningBalance", 0) + node.sum);
        customer.SetString("OldestDue", std::string(due).c_str());
        return true;
    });
    monitor.SetProgress(1.0);
    return false;
}

void CustomerSumCreditNotes(LProfile& profile, const LRecord& customer, int64_t& sum) {
    if (!customer.GetId()[0]) return;
    LRecord note;
    char name[kShortTextSize];
    LRecordEnumerator* walk = profile.creditNotes->EnumerateRecords(note);
    for (; note.IsBound(); walk->Next(note)) {
        note.GetString("Customer", "", name);
        if (strcmp(name, customer.GetId()) != 0) continue;
        sum += note.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(note, profile);
    }
    walk->DeleteThis();
}

namespace {

// Runs add on the customer record of that id; nothing when there is none.
template <typename F>
void WithCustomer(LProfile& profile, const char* customerId, F&& add) {
    if (!customerId || !customerId[0]) return;
    LRecordTable customers = OpenTable(profile, "Customers");
    LRecord customer;
    if (customers.OpenRecord(customer, customerId)) add(customer);
}

}  // namespace

void CustomerSumCreditNotesById(LProfile& profile, const char* customerId, int64_t& sum) {
    WithCustomer(profile, customerId, [&](const LRecord& customer) { CustomerSumCreditNotes(profile, customer, sum); });
}

void CustomerSumUnappliedPaymentsById(LProfile& profile, const char* customerId, int64_t& sum) {
    WithCustomer(profile, customerId, [&](const LRecord& customer) { CustomerSumPayments(profile, customer, sum); });
}
