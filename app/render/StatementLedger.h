#pragma once
// The statement of account of one customer, apart from its drawing: the period, the
// opening balance, one row per invoice, payment, refund and credit note dated inside
// the period, their order, the running balance and the totals. The print and PDF
// pages, and whoever else shows a statement, build it here.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

class LProfile;
class LRecord;
struct ReportTable;
struct StatementRef;

// Row and cell style of the totals row: a line above its amounts.
inline constexpr int kStatementTotalsStyle = 8;

enum class StatementEntryKind : uint8_t { kInvoice, kPayment, kRefund, kCreditNote };

// A day of the documents' dates as an index keeps it.
struct StatementDay {
    time_t start = 0;       // the day at 00:00:00 (0: no date)
    time_t end = 0;         // the same day at 23:59:59
    std::string_view text;  // the stored date text (NUL-terminated)
};

inline constexpr uint32_t kNoStatementEntry = UINT32_MAX;

// One document of a customer as the statement reads it. Its day and texts live in the
// index that holds it. Small and plain: an index holds one for every document of a
// business, each written once where the walk reads its document (every page of new
// memory costs a fault on first use).
struct StatementEntry {
    int64_t amount;   // invoice or credit note total, payment or refund amount
    uint32_t number;  // invoice number (StatementLedgerIndex::Text); "" for the others
    uint32_t detail;  // customer PO, payment reference or applied invoices (the same)
    uint32_t day;     // its day in its index (StatementLedgerIndex::Day)
    uint32_t next;    // the same customer's next entry in its index, or kNoStatementEntry
    StatementEntryKind kind;
    uint8_t status;   // see Status
    // The status words of an invoice or credit note; "" for the others.
    const char* Status() const;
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
    // A customer's documents, in the order above.
    class Entries {
    public:
        class Iterator {
        public:
            const StatementEntry& operator*() const { return m_index->Entry(m_at); }
            Iterator& operator++() {
                m_at = m_index->Entry(m_at).next;
                return *this;
            }
            bool operator==(const Iterator& other) const { return m_at == other.m_at; }

        private:
            friend class Entries;
            Iterator(const StatementLedgerIndex* index, uint32_t at) : m_index(index), m_at(at) {}
            const StatementLedgerIndex* m_index;
            uint32_t m_at;
        };
        Entries() = default;
        Entries(const StatementLedgerIndex* index, uint32_t first, uint32_t count)
            : m_index(index), m_first(first), m_count(count) {}
        Iterator begin() const { return Iterator(m_index, m_index ? m_first : kNoStatementEntry); }
        Iterator end() const { return Iterator(m_index, kNoStatementEntry); }
        size_t size() const { return m_count; }

    private:
        const StatementLedgerIndex* m_index = nullptr;
        uint32_t m_first = kNoStatementEntry;
        uint32_t m_count = 0;
    };
    // The customer's documents; none when there are none.
    Entries Find(const char* customer) const;
    // The entry at a place an entry's next names, the day an entry's day names, and the
    // text (NUL-terminated) its number or detail names.
    const StatementEntry& Entry(uint32_t at) const;
    const StatementDay& Day(uint32_t day) const;
    const char* Text(uint32_t text) const;
    // Reads the record of that name in Customers as it was when the index was built;
    // false when the index does not hold it.
    bool ReadCustomer(const char* customer, LRecord& out) const;

private:
    struct Map;
    std::unique_ptr<Map> m_map;
};

// One printed row of a statement: its document's texts as the index holds them.
struct StatementLedgerRow {
    StatementEntryKind kind = StatementEntryKind::kInvoice;
    time_t key = 0;
    std::string_view date;   // the stored date text (NUL-terminated)
    const char* number = "";
    const char* detail = "";
    const char* status = "";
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
// business's current one (StatementLedgerIndex::Current). The rows: the invoices, then
// the payments and refunds in date order (a day's refunds after its payments), then the
// credit notes; sorted by date when the reference asks.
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
