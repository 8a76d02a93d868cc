#include "app/render/StatementLedger.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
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
#include "framework/core/LFillArena.h"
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
// every document makes. Folded: names are kept folded (FoldedKey) and a name is found
// by its folded form, folded as it is looked at. Its cells are taken from an arena
// (those it outgrows stay there unused).
template <bool kFolded>
class NameSlots {
public:
    explicit NameSlots(LFillArena& arena) : m_arena(arena) {}
    // The number of name; null when it has none.
    const uint32_t* Find(std::string_view name) const {
        if (!m_cells) return nullptr;
        if (kFolded) name = name.substr(0, kShortTextSize - 1);
        const uint32_t hash = Hash(name);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Cell& cell = m_cells[at];
            if (!cell.name) return nullptr;
            if (cell.hash == hash && Same(cell.name, name)) return &cell.number;
        }
    }
    // Adds name (not there yet; NUL-terminated where it is kept), with number.
    void Add(std::string_view name, uint32_t number) {
        if ((m_count + 1) * 2 > m_size) Grow();
        Place(Cell{name.data(), Hash(name), number});
        m_count++;
    }
    size_t Size() const { return m_count; }

private:
    // Small, so that the tables of a few thousand names stay in few pages.
    struct Cell {
        const char* name = nullptr;  // null: empty
        uint32_t hash = 0;
        uint32_t number = 0;
    };
    static char Fold(char c) { return kFolded ? FoldAscii(c) : c; }
    static uint32_t Hash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ uint8_t(Fold(c))) * 16777619u;
        return h;
    }
    // kept (NUL-terminated) is name.
    static bool Same(const char* kept, std::string_view name) {
        for (char c : name)
            if (*kept++ != Fold(c)) return false;
        return !*kept;
    }
    void Place(const Cell& cell) {
        size_t at = cell.hash & m_mask;
        while (m_cells[at].name) at = (at + 1) & m_mask;
        m_cells[at] = cell;
    }
    void Grow() {
        const Cell* old = m_cells;
        const size_t oldSize = m_size;
        m_size = m_size ? m_size * 2 : 64;
        m_cells = static_cast<Cell*>(m_arena.Take(m_size * sizeof(Cell), alignof(Cell)));
        std::uninitialized_fill_n(m_cells, m_size, Cell{});
        m_mask = m_size - 1;
        for (size_t k = 0; k < oldSize; k++)
            if (old[k].name) Place(old[k]);
    }
    LFillArena& m_arena;
    Cell* m_cells = nullptr;
    size_t m_size = 0;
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
// A record's texts hold no NUL (reading a file drops a decoded one).
std::string_view TextOf(const LRecord& record, const LRecordValueKey& key, char* spare) {
    uint64_t length = 0;
    const char* text = record.PeekText(key, length);
    if (!text) return std::string_view("", 0);
    if (length < kShortTextSize) return std::string_view(text, size_t(length));
    size_t n = strnlen(text, kShortTextSize - 1);
    memcpy(spare, text, n);
    spare[n] = 0;
    return std::string_view(spare, n);
}

// The texts of an index's entries, in blocks of its arena that never move.
class TextStore {
public:
    explicit TextStore(LFillArena& arena) : m_arena(arena) {}
    // A NUL-terminated copy of text (at most 259 bytes are kept, as names and record
    // values are read) that lives as long as the store.
    std::string_view Keep(std::string_view text) {
        uint32_t place = KeepPlace(text);
        return std::string_view(Text(place), std::min(text.size(), kShortTextSize - 1));
    }
    // The same, as a place (Text gives it back); 0 is "". Four bytes where a pointer
    // takes eight: an index keeps two for every document.
    uint32_t KeepPlace(std::string_view text) {
        if (text.empty()) return 0;
        text = text.substr(0, kShortTextSize - 1);
        const size_t bytes = text.size() + 1;
        if (m_blocks.empty() || bytes > kBlockBytes - m_used) {
            m_blocks.push_back(static_cast<char*>(m_arena.Take(kBlockBytes, 1)));
            // The first byte of the first block is the empty text.
            m_used = m_blocks.size() == 1 ? 1 : 0;
            m_blocks[0][0] = 0;
        }
        char* copy = m_blocks.back() + m_used;
        memcpy(copy, text.data(), text.size());
        copy[text.size()] = 0;
        const uint32_t place = uint32_t((m_blocks.size() - 1) << kOffsetBits | m_used);
        m_used += bytes;
        return place;
    }
    // The same for a fixed text that many entries share: kept once.
    uint32_t KeepFixed(const char* text) {
        if (m_fixed != text) {
            m_fixedPlace = KeepPlace(text);
            m_fixed = text;
        }
        return m_fixedPlace;
    }
    const char* Text(uint32_t place) const {
        return m_blocks.empty() ? "" : m_blocks[place >> kOffsetBits] + (place & (kBlockBytes - 1));
    }

private:
    const char* m_fixed = nullptr;
    uint32_t m_fixedPlace = 0;
    static constexpr int kOffsetBits = 16;
    static constexpr size_t kBlockBytes = size_t(1) << kOffsetBits;
    static_assert(kShortTextSize < kBlockBytes, "a kept text fits in a block");
    LFillArena& m_arena;
    std::vector<char*> m_blocks;
    size_t m_used = 0;
};

enum class Table { kInvoices, kPayments, kCreditNotes };

// The status words an entry's status names.
enum Status : uint8_t { kNoStatus, kPaid, kUnpaid, kPartlyUnpaid, kAllApplied, kNoneApplied, kPartlyApplied };
constexpr const char* kStatusWords[] = {"", "入金済み", "未払い", "一部未払い", "全て割当て済み", "割当てなし", "一部割当て済み"};

// The first and last second of the days of the date texts one pass has read, with the
// text kept once: a business's documents share a few hundred dates, and each day costs
// two conversions to local time (each of which asks the system for the time zone again).
class DayBounds {
public:
    explicit DayBounds(TextStore& texts) : m_texts(texts) {}
    // The place of date's day among the days.
    uint32_t Of(std::string_view date) {
        // A day stored as "YYYY-MM-DD" is found by its number, without hashing its text.
        size_t at = 0;
        const int32_t number = StoredDayNumber(date, at);
        Slot* slot = number < 0 ? nullptr : &m_slots[at % kSlots];
        if (slot && slot->number == number) return slot->day;
        auto known = m_places.find(date);
        if (known == m_places.end()) {
            StatementDay day;
            day.text = m_texts.Keep(date);
            LDateTimeFromText(day.start, day.text.data(), "00:00:00");
            day.end = EndOfDay(day);
            m_days.push_back(day);
            known = m_places.emplace(std::string(date), uint32_t(m_days.size() - 1)).first;
        }
        if (slot) *slot = Slot{number, known->second};
        return known->second;
    }
    const StatementDay& Day(uint32_t place) const { return m_days[place]; }

private:
    // The day's 23:59:59 from its start when the clock runs straight through the day
    // (localtime_r does not ask for the time zone again as mktime does); a day with a
    // clock change, a start other than midnight, or a 23:59:59 that comes twice, is
    // converted from its text.
    static time_t EndOfDay(const StatementDay& day) {
        const time_t end = day.start + 86399, after = end + 1;
        struct tm first {}, last {}, next {};
        if (day.start != 0 && localtime_r(&day.start, &first) && localtime_r(&end, &last) &&
            localtime_r(&after, &next) && first.tm_gmtoff == last.tm_gmtoff && last.tm_gmtoff == next.tm_gmtoff &&
            first.tm_hour == 0 && first.tm_min == 0 && first.tm_sec == 0 && last.tm_hour == 23 &&
            last.tm_min == 59 && last.tm_sec == 59 && last.tm_mday == first.tm_mday)
            return end;
        time_t out = 0;
        LDateTimeFromText(out, day.text.data(), "23:59:59");
        return out;
    }
    struct Slot {
        int32_t number = -1;
        uint32_t day = 0;
    };
    static constexpr size_t kSlots = 1024;
    TextStore& m_texts;
    std::vector<StatementDay> m_days;
    TextMap<uint32_t> m_places;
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
    LRecordValueKey invoiceAmounts{"InvoiceAmounts"};
    LRecordValueKey invoiceNumbers{kCreditNoteAllocationKeys.idsKey};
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
    entry = StatementEntry{0, 0, 0, days.Of(TextOf(record, keys.date, spare)), kNoStatementEntry,
                           StatementEntryKind::kInvoice, kNoStatus};
    switch (table) {
        case Table::kInvoices: {
            entry.amount = record.GetInt64(keys.total, 0);
            const char* id = record.GetId();
            entry.number = texts.KeepPlace(id ? std::string_view(id) : std::string_view());
            entry.detail = texts.KeepPlace(TextOf(record, keys.customerPO, spare));
            // The stored paid amount, as the invoice's own record holds it now.
            int64_t paid = record.GetInt64(keys.amountPaid, 0);
            entry.status = paid >= entry.amount ? kPaid : paid <= 0 ? kUnpaid : kPartlyUnpaid;
            break;
        }
        case Table::kPayments: {
            entry.kind = record.GetBool(keys.isRefund, 0) ? StatementEntryKind::kRefund : StatementEntryKind::kPayment;
            entry.amount = record.GetInt64(keys.amount, 0);
            std::string_view detail = TextOf(record, keys.payRefNumber, spare);
            if (detail.empty()) detail = TextOf(record, keys.paymentMethod, spare);
            entry.detail = texts.KeepPlace(detail);
            break;
        }
        case Table::kCreditNotes: {
            entry.kind = StatementEntryKind::kCreditNote;
            entry.amount = record.GetInt64(keys.total, 0);
            // A note that names no invoice applies nothing.
            uint64_t length = 0;
            const char* named = record.PeekText(keys.invoiceNumbers, length);
            if (!record.PeekText(keys.invoiceAmounts, length) && !(named && *named)) {
                entry.detail = texts.KeepFixed("利用できません");
                entry.status = entry.amount <= 0 ? kAllApplied : kNoneApplied;
                break;
            }
            // Read once: the stored lists, or an older note's rebuilt ones (reading never
            // changes the note).
            LStringLongTemplate<char> ids, amounts;
            AllocationPeekLists(record, kCreditNoteAllocationKeys, ids, amounts, business);
            entry.detail =
                ids.GetLength()
                    ? texts.KeepPlace(CutAtCharacter(std::string_view(ids.GetText(), size_t(ids.GetLength())),
                                                     kAppliedTextLimit))
                    : texts.KeepFixed("利用できません");
            LAllocationPairs pairs;
            AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
            int64_t applied = 0;
            for (LAllocationPair* pair : pairs) applied += pair->amount < 0 ? -pair->amount : pair->amount;
            int64_t rest = entry.amount - applied;
            entry.status = rest <= 0 ? kAllApplied : rest >= entry.amount ? kNoneApplied : kPartlyApplied;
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
void SortRowsStable(std::vector<StatementLedgerRow>& rows, size_t from, size_t to, Before before) {
    if (to - from > 32) {
        std::stable_sort(rows.begin() + ptrdiff_t(from), rows.begin() + ptrdiff_t(to), before);
        return;
    }
    for (size_t i = from + 1; i < to; i++) {
        StatementLedgerRow row = rows[i];
        size_t k = i;
        for (; k > from && before(row, rows[k - 1]); k--) rows[k] = rows[k - 1];
        rows[k] = row;
    }
}

template <typename Before>
void SortRowsStable(std::vector<StatementLedgerRow>& rows, Before before) {
    SortRowsStable(rows, 0, rows.size(), before);
}

bool IsMoneyRow(const StatementLedgerRow& row) {
    return row.kind == StatementEntryKind::kPayment || row.kind == StatementEntryKind::kRefund;
}

// A refund pays back money received by its date: it follows the payments of its own day
// and of earlier days, whatever order the folder lists them in, so the running balance
// never shows money paid back before it came in. The payments and refunds are appended
// side by side; they go in date order, a day's payments before its refunds.
void OrderRefundsAfterPayments(std::vector<StatementLedgerRow>& rows) {
    size_t from = 0;
    while (from < rows.size() && !IsMoneyRow(rows[from])) from++;
    size_t to = from;
    while (to < rows.size() && IsMoneyRow(rows[to])) to++;
    SortRowsStable(rows, from, to, [](const StatementLedgerRow& a, const StatementLedgerRow& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.kind == StatementEntryKind::kPayment && b.kind == StatementEntryKind::kRefund;
    });
}

}  // namespace

const char* StatementEntry::Status() const { return status < std::size(kStatusWords) ? kStatusWords[status] : ""; }

namespace {

// Entries as a walk reads them, in chunks of its arena that never move (a growing array
// would copy them and touch twice the memory), each written once where it is taken.
class EntryChunks {
public:
    explicit EntryChunks(LFillArena& arena) : m_arena(arena) {}
    // A new entry (not yet written) and its place.
    StatementEntry& Add(uint32_t& at) {
        if (m_count % kChunkEntries == 0)
            m_chunks.push_back(static_cast<StatementEntry*>(
                m_arena.Take(kChunkEntries * sizeof(StatementEntry), alignof(StatementEntry))));
        at = uint32_t(m_count);
        return m_chunks.back()[m_count++ % kChunkEntries];
    }
    StatementEntry& At(uint32_t at) const { return m_chunks[at / kChunkEntries][at % kChunkEntries]; }
    size_t Size() const { return m_count; }

private:
    static constexpr size_t kChunkEntries = 1024;
    static_assert(std::is_trivially_default_constructible_v<StatementEntry>, "written whole where taken");
    LFillArena& m_arena;
    std::vector<StatementEntry*> m_chunks;
    size_t m_count = 0;
};

}  // namespace

// The entries grouped by customer, each customer's in the order they were read: a
// statement reads its customer's entries side by side, not scattered over the whole
// walk's order.
struct StatementLedgerIndex::Map {
    struct Chain {
        uint32_t first = kNoStatementEntry;
        uint32_t count = 0;
    };
    // What the index keeps of every document, written once as it is read.
    LFillArena arena;
    NameSlots<true> slots{arena};  // folded customer name (kept in texts): its slot
    std::vector<Chain> chains;  // per slot
    // As the walk reads them, each entry's next holding its slot until they are grouped.
    EntryChunks entries{arena};
    StatementEntry* grouped = nullptr;  // entries.Size() of them, chained by next
    TextStore texts{arena};
    DayBounds days{texts};
    // Each customer's record as its walk read it, shared without a copy (its values
    // stay as read for as long as the index), by record name (kept in texts).
    NameSlots<false> customerSlots{arena};
    std::vector<LRecordCachedValuesHold> customers;

    // Places the walk's entries by customer (a counting sort: the counts are the
    // chains'), keeping each customer's in the order read, each chained to the next.
    void GroupByCustomer() {
        const size_t count = entries.Size();
        if (!count) return;
        grouped = static_cast<StatementEntry*>(arena.Take(count * sizeof(StatementEntry), alignof(StatementEntry)));
        std::vector<uint32_t> place(chains.size());
        uint32_t first = 0;
        for (size_t slot = 0; slot < chains.size(); slot++) {
            chains[slot].first = place[slot] = first;
            first += chains[slot].count;
        }
        for (uint32_t at = 0; at < count; at++) {
            const StatementEntry& read = entries.At(at);
            const uint32_t slot = read.next;
            const uint32_t to = place[slot]++;
            grouped[to] = read;
            grouped[to].next = to + 1 < chains[slot].first + chains[slot].count ? to + 1 : kNoStatementEntry;
        }
    }
};

StatementLedgerIndex::StatementLedgerIndex() : m_map(new Map) {}
StatementLedgerIndex::~StatementLedgerIndex() = default;

void StatementLedgerIndex::Build(LProfile& business) {
    m_map = std::make_unique<Map>();
    Map& map = *m_map;
    char spare[kShortTextSize], folded[kShortTextSize];
    WalkDocuments(business, [&](Table table, LRecord& record) {
        std::string_view name = TextOf(record, KeysOf(table).customer, spare);
        const uint32_t* known = map.slots.Find(name);
        const uint32_t slot = known ? *known : uint32_t(map.slots.Size());
        if (!known) {
            map.slots.Add(map.texts.Keep(FoldedKey(name, folded)), slot);
            map.chains.emplace_back();
        }
        uint32_t at = 0;
        StatementEntry& entry = map.entries.Add(at);
        ReadEntry(table, record, business, entry, map.days, map.texts);
        entry.next = slot;
        map.chains[slot].count++;
    });
    map.GroupByCustomer();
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

StatementLedgerIndex::Entries StatementLedgerIndex::Find(const char* customer) const {
    const uint32_t* found = m_map->slots.Find(customer ? std::string_view(customer) : std::string_view());
    if (!found) return {};
    const Map::Chain& chain = m_map->chains[*found];
    return Entries(this, chain.first, chain.count);
}

const StatementEntry& StatementLedgerIndex::Entry(uint32_t at) const { return m_map->grouped[at]; }

const StatementDay& StatementLedgerIndex::Day(uint32_t day) const { return m_map->days.Day(day); }

const char* StatementLedgerIndex::Text(uint32_t text) const { return m_map->texts.Text(text); }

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
        const StatementLedgerIndex::Entries entries = index->Find(name);
        out.rows.reserve(entries.size());
        for (const StatementEntry& e : entries) {
            const StatementDay& day = index->Day(e.day);
            if (day.start > out.end) continue;
            bool before = day.end < out.start;
            StatementLedgerRow row;
            row.kind = e.kind;
            row.key = day.start;
            row.date = day.text;
            row.number = index->Text(e.number);
            row.detail = index->Text(e.detail);
            row.status = e.Status();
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
    OrderRefundsAfterPayments(out.rows);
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
        FormatDateTextKept(look, row.date, date);
        // A row's amount is in one of its two columns.
        FormatMoney(business, row.charge + row.payment, amount);
        FormatMoney(business, row.balance, balance);
        ReportRow* added = nullptr;
        switch (row.kind) {
            case StatementEntryKind::kInvoice:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, row.number, row.detail, row.status,
                                     amount, "", balance);
                break;
            case StatementEntryKind::kPayment:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金", row.detail, "", "", amount,
                                     balance);
                break;
            case StatementEntryKind::kRefund:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "返金", row.detail, "", amount, "",
                                     balance);
                break;
            case StatementEntryKind::kCreditNote:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金額", row.detail, row.status, "",
                                     amount, balance);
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
