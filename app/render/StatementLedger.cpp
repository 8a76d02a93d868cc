#include "app/render/StatementLedger.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/records/AllocationLists.h"
#include "app/records/AllocationRecords.h"
#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/PrintedDays.h"
#include "app/render/ReportTable.h"
#include "app/render/StatementRef.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr size_t kAppliedTextLimit = 99;

// Customer names match ignoring ASCII case only: other bytes of a UTF-8 name stay as
// they are, whatever the locale.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The name folded into out (at most kShortTextSize bytes, as names are kept); name
// holds no NUL.
std::string_view FoldedKey(std::string_view name, char* out) {
    const size_t n = std::min(name.size(), kShortTextSize - 1);
    for (size_t i = 0; i < n; i++) out[i] = FoldAscii(name[i]);
    out[n] = 0;
    return std::string_view(out, n);
}

// Maps keyed by text that are searched by a view of it, without a string made for it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// Numbers by name, the names kept elsewhere (in a TextStore) for as long as the table:
// open addressing with a hash short names take in a few steps, for the one look-up
// every document makes.
class NameSlots {
public:
    // The number of name; null when it has none.
    const uint32_t* Find(std::string_view name) const {
        if (m_cells.empty()) return nullptr;
        const uint32_t hash = Hash(name);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Cell& cell = m_cells[at];
            if (!cell.used) return nullptr;
            if (cell.hash == hash && cell.name == name) return &cell.number;
        }
    }
    // Adds name (not there yet), kept as it is, with number.
    void Add(std::string_view name, uint32_t number) {
        if ((m_count + 1) * 2 > m_cells.size()) Grow();
        Place(Cell{name, Hash(name), number, true});
        m_count++;
    }
    size_t Size() const { return m_count; }

private:
    struct Cell {
        std::string_view name;
        uint32_t hash = 0;
        uint32_t number = 0;
        bool used = false;
    };
    static uint32_t Hash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
        return h;
    }
    void Place(const Cell& cell) {
        size_t at = cell.hash & m_mask;
        while (m_cells[at].used) at = (at + 1) & m_mask;
        m_cells[at] = cell;
    }
    void Grow() {
        std::vector<Cell> old = std::move(m_cells);
        m_cells.assign(old.empty() ? 64 : old.size() * 2, Cell{});
        m_mask = m_cells.size() - 1;
        for (const Cell& cell : old)
            if (cell.used) Place(cell);
    }
    std::vector<Cell> m_cells;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// At most limit bytes of text, never ending inside a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    return text.substr(0, cut);
}

// The text of a value as GetString gives it (missing: "", cut to 259 bytes), read in
// place; only a longer text is cut into spare (kShortTextSize bytes). NUL-terminated.
std::string_view TextOf(const LRecord& record, const LRecordValueKey& key, char* spare) {
    uint64_t length = 0;
    const char* text = record.PeekText(key, length);
    if (!text) return std::string_view("", 0);
    if (length < kShortTextSize) return std::string_view(text, strnlen(text, size_t(length)));
    size_t n = strnlen(text, kShortTextSize - 1);
    memcpy(spare, text, n);
    spare[n] = 0;
    return std::string_view(spare, n);
}

// The texts of an index's entries, in blocks that never move while the index lives.
class TextStore {
public:
    // A NUL-terminated copy of text that lives as long as the store.
    std::string_view Keep(std::string_view text) {
        if (text.empty()) return std::string_view("", 0);
        const size_t bytes = text.size() + 1;
        if (bytes > m_spare) {
            const size_t size = std::max(kBlockBytes, bytes);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_blocks.back().get();
            m_spare = size;
        }
        char* copy = m_next;
        memcpy(copy, text.data(), text.size());
        copy[text.size()] = 0;
        m_next += bytes;
        m_spare -= bytes;
        return std::string_view(copy, text.size());
    }

private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_spare = 0;
};

enum class Table { kInvoices, kPayments, kCreditNotes };

// The first and last second of the days of the date texts one pass has read, with the
// text kept once: a business's documents share a few hundred dates, and each day costs
// two conversions to local time (each of which asks the system for the time zone again).
struct Day {
    time_t start = 0;
    time_t end = 0;
    std::string_view text;
};

class DayBounds {
public:
    explicit DayBounds(TextStore& texts) : m_texts(texts) {}
    const Day& Of(std::string_view date) {
        // A day stored as "YYYY-MM-DD" is found by its number, without hashing its text.
        size_t at = 0;
        const int32_t number = StoredDayNumber(date, at);
        Slot* slot = number < 0 ? nullptr : &m_slots[at % kSlots];
        if (slot && slot->number == number) return *slot->day;
        auto known = m_days.find(date);
        if (known == m_days.end()) {
            Day day;
            day.text = m_texts.Keep(date);
            LDateTimeFromText(day.start, day.text.data(), "00:00:00");
            LDateTimeFromText(day.end, day.text.data(), "23:59:59");
            known = m_days.emplace(std::string(date), day).first;
        }
        if (slot) *slot = Slot{number, &known->second};
        return known->second;
    }

private:
    struct Slot {
        int32_t number = -1;
        const Day* day = nullptr;
    };
    static constexpr size_t kSlots = 1024;
    TextStore& m_texts;
    TextMap<Day> m_days;  // its nodes never move
    Slot m_slots[kSlots];
};

// The values a statement reads of one table's documents, as walk keys of that table's
// own (a key remembers the shape of one table's records).
struct TableKeys {
    LRecordValueKey customer{"Customer"};
    LRecordValueKey date{"Date"};
    LRecordValueKey total{"Total"};
    LRecordValueKey amount{"Amount"};
    LRecordValueKey customerPO{"CustomerPO"};
    LRecordValueKey amountPaid{"AmountPaid"};
    LRecordValueKey isRefund{"IsRefund"};
    LRecordValueKey payRefNumber{"PayRefNumber"};
    LRecordValueKey paymentMethod{"PaymentMethod"};
};

const TableKeys& KeysOf(Table table) {
    static const TableKeys keys[3];
    return keys[int(table)];
}

// What the ledger needs of one record of table, read in place; its texts kept in texts.
void ReadEntry(Table table, const LRecord& record, LProfile& business, StatementEntry& entry, DayBounds& days,
               TextStore& texts) {
    const TableKeys& keys = KeysOf(table);
    char spare[kShortTextSize];
    const Day& day = days.Of(TextOf(record, keys.date, spare));
    entry.date = day.text;
    entry.dayStart = day.start;
    entry.dayEnd = day.end;
    switch (table) {
        case Table::kInvoices: {
            entry.kind = StatementEntryKind::kInvoice;
            entry.amount = record.GetInt64(keys.total, 0);
            const char* id = record.GetId();
            entry.number = texts.Keep(id ? std::string_view(id) : std::string_view());
            entry.detail = texts.Keep(TextOf(record, keys.customerPO, spare));
            // The stored paid amount, as the invoice's own record holds it now.
            int64_t paid = record.GetInt64(keys.amountPaid, 0);
            entry.status = paid >= entry.amount ? "入金済み" : paid <= 0 ? "未払い" : "一部未払い";
            break;
        }
        case Table::kPayments: {
            entry.kind = record.GetBool(keys.isRefund, 0) ? StatementEntryKind::kRefund : StatementEntryKind::kPayment;
            entry.amount = record.GetInt64(keys.amount, 0);
            std::string_view detail = TextOf(record, keys.payRefNumber, spare);
            if (detail.empty()) detail = TextOf(record, keys.paymentMethod, spare);
            entry.detail = texts.Keep(detail);
            break;
        }
        case Table::kCreditNotes: {
            entry.kind = StatementEntryKind::kCreditNote;
            entry.amount = record.GetInt64(keys.total, 0);
            // Read once: the stored lists, or an older note's rebuilt ones (reading never
            // changes the note).
            LStringLongTemplate<char> ids, amounts;
            AllocationPeekLists(record, kCreditNoteAllocationKeys, ids, amounts, business);
            entry.detail = ids.GetLength()
                               ? texts.Keep(CutAtCharacter(std::string_view(ids.GetText(), size_t(ids.GetLength())),
                                                           kAppliedTextLimit))
                               : std::string_view("利用できません");
            LAllocationPairs pairs;
            AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
            int64_t applied = 0;
            for (LAllocationPair* pair : pairs) applied += pair->amount < 0 ? -pair->amount : pair->amount;
            int64_t rest = entry.amount - applied;
            entry.status = rest <= 0 ? "全て割当て済み" : rest >= entry.amount ? "割当てなし" : "一部割当て済み";
            break;
        }
    }
}

constexpr Table kTables[] = {Table::kInvoices, Table::kPayments, Table::kCreditNotes};

LRecordTable OpenTable(const LProfile& business, Table table) {
    static const char* const kNames[] = {"Invoices", "Payments", "CreditNotes"};
    LRecordTable out;
    out.OpenFolder(business.dataFolder, kNames[int(table)]);
    return out;
}

LRecordTable OpenCustomers(const LProfile& business) {
    LRecordTable out;
    out.OpenFolder(business.dataFolder, "Customers");
    return out;
}

// The identities of the three tables' folders and of the customers' (an index keeps the
// customers' records too): every save, new record and delete changes its folder's.
struct TableStamps {
    LRecordFileIdentity folders[4];
    // False when a folder cannot be looked at.
    bool Read(const LProfile& business) {
        struct stat st {};
        for (Table table : kTables) {
            if (stat(OpenTable(business, table).GetPath(), &st) != 0) return false;
            folders[int(table)] = LRecordFileIdentity::Of(st);
        }
        if (stat(OpenCustomers(business).GetPath(), &st) != 0) return false;
        folders[3] = LRecordFileIdentity::Of(st);
        return true;
    }
    bool SettledAt(int64_t nowNs) const {
        for (const LRecordFileIdentity& folder : folders)
            if (!folder.SettledAt(nowNs)) return false;
        return true;
    }
    bool operator==(const TableStamps&) const = default;
};

// The index StatementLedgerIndex::Current keeps, with what it was built from.
struct KeptIndex {
    std::mutex lock;  // guards the fields below
    std::string dataFolder;
    std::string zone;
    TableStamps stamps;
    std::shared_ptr<const StatementLedgerIndex> index;
};

KeptIndex& TheKeptIndex() {
    static KeptIndex* kept = new KeptIndex;
    return *kept;
}

// The time zone the day bounds of an index were worked out in.
std::string CurrentZone() {
    const char* zone = getenv("TZ");
    return zone ? zone : "";
}

// Calls visit(table, record) for every record of the three tables in ledger order.
template <typename Visit>
void WalkDocuments(LProfile& business, Visit visit) {
    for (Table table : kTables) {
        LRecordTable store = OpenTable(business, table);
        LRecord record;
        LRecordEnumerator* walk = store.EnumerateRecords(record);
        for (; record.IsBound(); walk->Next(record)) visit(table, record);
        walk->DeleteThis();
    }
}

void FormatMoney(LProfile* business, int64_t amount, char* out) {
    if (business)
        business->currencyFormat.FormatAmount(amount, out, "", false);
    else
        snprintf(out, kShortTextSize, "%lld", static_cast<long long>(amount));
}

// A customer's few rows sort in place by insertion (no buffer taken, as the library's
// stable sort takes); many go to the library's.
template <typename Before>
void SortRowsStable(std::vector<StatementLedgerRow>& rows, Before before) {
    if (rows.size() > 32) {
        std::stable_sort(rows.begin(), rows.end(), before);
        return;
    }
    for (size_t i = 1; i < rows.size(); i++) {
        StatementLedgerRow row = rows[i];
        size_t k = i;
        for (; k > 0 && before(row, rows[k - 1]); k--) rows[k] = rows[k - 1];
        rows[k] = row;
    }
}

}  // namespace

// The entries as they were read, in chunks that never move (a growing array would copy
// them and touch twice the memory, each page of it a fault on first use), and grouped
// by customer through pointers, each customer's in the order they were read.
struct StatementLedgerIndex::Map {
    static constexpr size_t kChunkEntries = 1024;
    NameSlots slots;                 // folded customer name (kept in texts): its slot
    std::vector<uint32_t> starts;    // per slot, its first entry in grouped; one more at the end
    std::vector<const StatementEntry*> grouped;
    std::vector<std::unique_ptr<StatementEntry[]>> chunks;
    TextStore texts;
    // Each customer's record as its walk read it, shared without a copy (its values
    // stay as read for as long as the index), by record name (kept in texts).
    NameSlots customerSlots;
    std::vector<LRecordCachedValuesHold> customers;

    StatementEntry& Add(size_t count) {
        if (count % kChunkEntries == 0) chunks.push_back(std::make_unique<StatementEntry[]>(kChunkEntries));
        return chunks.back()[count % kChunkEntries];
    }
    const StatementEntry& At(size_t k) const { return chunks[k / kChunkEntries][k % kChunkEntries]; }
};

StatementLedgerIndex::StatementLedgerIndex() : m_map(new Map) {}
StatementLedgerIndex::~StatementLedgerIndex() = default;

void StatementLedgerIndex::Build(LProfile& business) {
    m_map = std::make_unique<Map>();
    m_count = 0;
    Map& map = *m_map;
    DayBounds days(map.texts);
    std::vector<uint32_t> slotOf;
    // The slots by the names as the documents spell them: most spellings need folding once.
    NameSlots spelled;
    char spare[kShortTextSize], folded[kShortTextSize];
    WalkDocuments(business, [&](Table table, LRecord& record) {
        std::string_view name = TextOf(record, KeysOf(table).customer, spare);
        const uint32_t* known = spelled.Find(name);
        if (!known) {
            std::string_view key = FoldedKey(name, folded);
            const uint32_t* slot = map.slots.Find(key);
            const uint32_t number = slot ? *slot : uint32_t(map.slots.Size());
            if (!slot) map.slots.Add(map.texts.Keep(key), number);
            spelled.Add(map.texts.Keep(name), number);
            known = spelled.Find(name);
        }
        ReadEntry(table, record, business, map.Add(slotOf.size()), days, map.texts);
        slotOf.push_back(*known);
    });
    // Grouped by slot, each customer's entries keeping their order.
    map.starts.assign(map.slots.Size() + 1, 0);
    for (uint32_t slot : slotOf) map.starts[slot + 1]++;
    for (size_t k = 1; k < map.starts.size(); k++) map.starts[k] += map.starts[k - 1];
    map.grouped.resize(slotOf.size());
    std::vector<uint32_t> next(map.starts.begin(), map.starts.end() - 1);
    for (size_t k = 0; k < slotOf.size(); k++) map.grouped[next[slotOf[k]]++] = &map.At(k);
    m_count = slotOf.size();
    // A statement reads its customer's address, terms and opening balance: one walk of
    // the customers here saves opening a file for each statement. A record the walk
    // could not share (damaged, or parsed as no cache keeps it) is read from its file.
    LRecordTable customers = OpenCustomers(business);
    LRecord record;
    LRecordEnumerator* walk = customers.EnumerateRecords(record);
    for (; walk && record.IsBound(); walk->Next(record)) {
        const std::string_view id(record.GetId());
        if (id.empty() || map.customerSlots.Find(id)) continue;
        const LRecordCachedValues* values = record.RetainReadValues();
        if (!values) continue;
        map.customerSlots.Add(map.texts.Keep(id), uint32_t(map.customers.size()));
        map.customers.emplace_back().Take(values);
    }
    if (walk) walk->DeleteThis();
}

bool StatementLedgerIndex::ReadCustomer(const char* customer, LRecord& out) const {
    const uint32_t* found = m_map->customerSlots.Find(customer ? std::string_view(customer) : std::string_view());
    if (!found) return false;
    out.ReadSharedValues(m_map->customers[*found].Get());
    return true;
}

bool StatementReadCustomer(const StatementRef& ref, LRecord& customer) {
    const char* name = ref.customer ? ref.customer : "";
    if (!ref.business || !name[0]) return false;
    if (ref.index && ref.index->ReadCustomer(name, customer)) return true;
    return OpenCustomers(*ref.business).OpenRecord(customer, name);
}

std::shared_ptr<const StatementLedgerIndex> StatementLedgerIndex::Current(LProfile& business) {
    TableStamps before;
    const bool stamped = before.Read(business);
    const int64_t stampedNs = RecordWallClockNs();
    const std::string zone = CurrentZone();
    KeptIndex& kept = TheKeptIndex();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (stamped && kept.index && kept.dataFolder == business.dataFolder && kept.zone == zone &&
            kept.stamps == before)
            return kept.index;
    }
    auto fresh = std::make_shared<StatementLedgerIndex>();
    fresh->Build(business);
    // A folder changed within the file system's clock step of the stamp could change
    // again without its identity showing it: such an index serves this statement only.
    if (stamped && before.SettledAt(stampedNs)) {
        std::lock_guard<std::mutex> hold(kept.lock);
        kept.dataFolder = business.dataFolder;
        kept.zone = zone;
        kept.stamps = before;
        kept.index = fresh;
    }
    return fresh;
}

std::span<const StatementEntry* const> StatementLedgerIndex::Find(const char* customer) const {
    char folded[kShortTextSize];
    const uint32_t* found = m_map->slots.Find(FoldedKey(customer ? std::string_view(customer) : std::string_view(), folded));
    if (!found) return {};
    const uint32_t* start = &m_map->starts[*found];
    return std::span<const StatementEntry* const>(m_map->grouped.data() + start[0], start[1] - start[0]);
}

void StatementComputePeriod(const StatementRef& ref, const LRecord& customer, time_t now, time_t& start,
                            time_t& end) {
    if (ref.periodMode != 0) {
        start = ref.periodStart;
        end = ref.periodEnd;
        return;
    }
    struct tm today {};
    localtime_r(&now, &today);
    int year = today.tm_year + 1900, month = today.tm_mon + 1;
    end = now;
    LDateTimeFromFields(end, year, month, today.tm_mday, 23, 59, 59);
    if (today.tm_mday <= 14 && --month == 0) {
        month = 12;
        year--;
    }
    start = now;
    LDateTimeFromFields(start, year, month, 1, 0, 0, 0);
    char oldest[kShortTextSize];
    customer.GetString("OldestDue", "", oldest);
    if (!oldest[0]) return;
    int y = 2000, m = 1, d = 1;
    sscanf(oldest, "%d-%d-%d", &y, &m, &d);
    // Calendar days, so a clock change in between never moves the start to the day
    // before; the bound only keeps the day field from overflowing.
    int days = std::clamp(customer.GetInt("PaymentTermsDays", 30), -1000000, 1000000);
    time_t candidate = 0;
    LDateTimeFromFields(candidate, y, m, d - days, 0, 0, 0);
    if (candidate < start) start = candidate;
}

void StatementBuildLedger(const StatementRef& ref, const LRecord& customer, time_t now, StatementLedger& out) {
    out = StatementLedger();
    StatementComputePeriod(ref, customer, now, out.start, out.end);
    out.opening = customer.GetInt64("OpeningBalance", 0);
    const char* name = ref.customer ? ref.customer : "";
    const StatementLedgerIndex* index = ref.index;
    if (!index && ref.business) {
        out.index = StatementLedgerIndex::Current(*ref.business);
        index = out.index.get();
    }
    if (index) {
        const std::span<const StatementEntry* const> entries = index->Find(name);
        out.rows.reserve(entries.size());
        for (const StatementEntry* entry : entries) {
            const StatementEntry& e = *entry;
            if (e.dayStart > out.end) continue;
            bool before = e.dayEnd < out.start;
            StatementLedgerRow row;
            row.kind = e.kind;
            row.key = e.dayStart;
            row.entry = &e;
            switch (e.kind) {
                case StatementEntryKind::kInvoice:
                    if (before) out.opening += e.amount; else out.invoiced += e.amount, row.charge = e.amount;
                    break;
                case StatementEntryKind::kPayment:
                    if (before) out.opening -= e.amount; else out.paid += e.amount, row.payment = e.amount;
                    break;
                case StatementEntryKind::kRefund:
                    if (before) out.opening += e.amount; else out.refunded += e.amount, row.charge = e.amount;
                    break;
                case StatementEntryKind::kCreditNote:
                    if (before) out.opening -= e.amount; else out.credited += e.amount, row.payment = e.amount;
                    break;
            }
            if (!before) out.rows.push_back(row);
        }
    }
    // Stable both ways: rows of one day keep the order they were appended in.
    if (ref.sortByDate) {
        if (ref.ascending)
            SortRowsStable(out.rows, [](const StatementLedgerRow& a, const StatementLedgerRow& b) { return a.key < b.key; });
        else
            SortRowsStable(out.rows, [](const StatementLedgerRow& a, const StatementLedgerRow& b) { return a.key > b.key; });
    }
    int64_t balance = out.opening;
    for (StatementLedgerRow& row : out.rows) {
        balance += row.charge - row.payment;
        row.balance = balance;
    }
    out.closing = balance;
}

void StatementLedgerAppendRows(const StatementLedger& ledger, const LRecord& options, LProfile* business,
                               ReportTable& table) {
    char date[kShortTextSize], amount[kShortTextSize], balance[kShortTextSize];
    const PrintedDateLook look = GetPrintedDateLook(options);
    for (const StatementLedgerRow& row : ledger.rows) {
        const StatementEntry& e = *row.entry;
        FormatDateTextKept(look, e.date, date);
        FormatMoney(business, e.amount, amount);
        FormatMoney(business, row.balance, balance);
        ReportRow* added = nullptr;
        switch (row.kind) {
            case StatementEntryKind::kInvoice:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, e.number.data(), e.detail.data(),
                                     e.status, amount, "", balance);
                break;
            case StatementEntryKind::kPayment:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金", e.detail.data(), "", "", amount,
                                     balance);
                break;
            case StatementEntryKind::kRefund:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "返金", e.detail.data(), "", amount, "",
                                     balance);
                break;
            case StatementEntryKind::kCreditNote:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金額", e.detail.data(), e.status,
                                     "", amount, balance);
                break;
        }
        added->key = row.key;
    }
}

void StatementLedgerAppendTotals(const StatementLedger& ledger, LProfile* business, ReportTable& table) {
    char charges[kShortTextSize], payments[kShortTextSize], closing[kShortTextSize];
    FormatMoney(business, ledger.invoiced + ledger.refunded, charges);
    FormatMoney(business, ledger.paid + ledger.credited, payments);
    FormatMoney(business, ledger.closing, closing);
    ReportRow* row = ReportAddRow(table, 7, kStatementTotalsStyle, 0, 0, false, "", "合計", "", "", charges, payments,
                                  closing);
    for (int cell = 4; cell <= 6; cell++) ReportRowSetCellStyle(row, cell, kStatementTotalsStyle);
}
