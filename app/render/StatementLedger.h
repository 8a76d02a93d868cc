#pragma once
// The statement of account of one customer, apart from its drawing: the period, the
// opening balance, one row per invoice, payment, refund and credit note dated inside
// the period, their order, the running balance and the totals. The print and PDF
// pages, and whoever else shows a statement, build it here.
#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class LProfile;
class LRecord;
struct ReportTable;
struct StatementRef;

// Row and cell style of the totals row: a line above its amounts.
inline constexpr int kStatementTotalsStyle = 8;

enum class StatementEntryKind { kInvoice, kPayment, kRefund, kCreditNote };

// One document of a customer as the statement reads it. Its texts live in the index
// that holds it.
struct StatementEntry {
    StatementEntryKind kind = StatementEntryKind::kInvoice;
    time_t dayStart = 0;     // the document's date at 00:00:00 (0: no date)
    time_t dayEnd = 0;       // the same day at 23:59:59
    int64_t amount = 0;      // invoice or credit note total, payment or refund amount
    std::string_view date;   // the stored date text (NUL-terminated)
    std::string_view number; // invoice number; unused for the others (NUL-terminated)
    std::string_view detail; // customer PO, payment reference or applied invoices (NUL-terminated)
    const char* status = "";
};

// Every document of a business read once, grouped by customer (names folded to ASCII
// lower case); within a customer the invoices come first, then the payments and
// refunds, then the credit notes, each in the store's enumeration order.
class StatementLedgerIndex {
public:
    StatementLedgerIndex();
    ~StatementLedgerIndex();
    StatementLedgerIndex(const StatementLedgerIndex&) = delete;
    StatementLedgerIndex& operator=(const StatementLedgerIndex&) = delete;

    void Build(LProfile& business);
    // The index of the business's documents for statements made one by one (printed,
    // mailed, shown, downloaded): one pass over the documents serves them all while the
    // three tables stay as they were when it began. Kept for the next statement only
    // when their folders were settled then (the record store's rule for trusting an
    // unchanged folder), and never across a change of time zone. Any thread.
    static std::shared_ptr<const StatementLedgerIndex> Current(LProfile& business);
    // The customer's documents; empty when there are none.
    std::span<const StatementEntry* const> Find(const char* customer) const;
    // Reads the record of that name in Customers as it was when the index was built;
    // false when the index does not hold it.
    bool ReadCustomer(const char* customer, LRecord& out) const;
    size_t DocumentCount() const { return m_count; }

private:
    struct Map;
    std::unique_ptr<Map> m_map;
    size_t m_count = 0;
};

struct StatementLedgerRow {
    StatementEntryKind kind = StatementEntryKind::kInvoice;
    time_t key = 0;
    const StatementEntry* entry = nullptr;
    int64_t charge = 0;   // the charges column (invoice total, refund amount)
    int64_t payment = 0;  // the payments column (payment amount, credit note total)
    int64_t balance = 0;  // after this row
};

struct StatementLedger {
    time_t start = 0;
    time_t end = 0;
    int64_t opening = 0;
    int64_t invoiced = 0;
    int64_t refunded = 0;
    int64_t paid = 0;
    int64_t credited = 0;
    int64_t closing = 0;
    // The business's index when the reference named none: the rows point into it.
    std::shared_ptr<const StatementLedgerIndex> index;
    std::vector<StatementLedgerRow> rows;  // in printed order, balances filled
};

// The period of the statement; the automatic one runs from the 1st of this month (of
// the previous one up to the 14th) to today 23:59:59, and reaches back to the
// customer's "OldestDue" less "PaymentTermsDays" calendar days when that is earlier.
void StatementComputePeriod(const StatementRef& ref, const LRecord& customer, time_t now, time_t& start,
                            time_t& end);
// Builds the ledger for the reference's customer (customer: its Customers record, empty
// when there is none): from the reference's index when it has one, else from the
// business's current one (StatementLedgerIndex::Current).
void StatementBuildLedger(const StatementRef& ref, const LRecord& customer, time_t now, StatementLedger& out);
// Reads the reference's customer's record (Customers) into customer: from the
// reference's index when it holds it, else from its file. False when there is no such
// customer.
bool StatementReadCustomer(const StatementRef& ref, LRecord& customer);
// Appends one seven-cell row per ledger row (dates printed with options: Misc/Options).
void StatementLedgerAppendRows(const StatementLedger& ledger, const LRecord& options, LProfile* business,
                               ReportTable& table);
// Appends the totals row: charges, payments and closing balance, marked as totals.
void StatementLedgerAppendTotals(const StatementLedger& ledger, LProfile* business, ReportTable& table);
