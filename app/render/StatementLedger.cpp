#include "app/render/StatementLedger.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/records/BusinessFormat.h"
#include "app/records/CreditNotes.h"
#include "app/records/LProfile.h"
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

// The name folded into out (at most kShortTextSize bytes, as names are kept).
std::string_view FoldedKey(const char* name, char* out) {
    size_t n = 0;
    for (; name[n] && n + 1 < kShortTextSize; n++) out[n] = FoldAscii(name[n]);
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

// At most limit bytes, never ending inside a UTF-8 character.
std::string CutAtCharacter(const char* text, size_t limit) {
    size_t length = strlen(text);
    if (length <= limit) return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    return std::string(text, cut);
}

enum class Table { kInvoices, kPayments, kCreditNotes };

// The first and last second of the days of the date texts one pass has read: a
// business's documents share a few hundred dates, and each day costs two conversions
// to local time (each of which asks the system for the time zone again).
using DayBounds = TextMap<std::pair<time_t, time_t>>;

void ReadDates(const LRecord& record, StatementEntry& entry, DayBounds& days) {
    char date[kShortTextSize];
    record.GetString("Date", "", date);
    entry.date = date;
    auto known = days.find(std::string_view(entry.date));
    if (known == days.end()) {
        std::pair<time_t, time_t> bounds;
        LDateTimeFromText(bounds.first, date, "00:00:00");
        LDateTimeFromText(bounds.second, date, "23:59:59");
        known = days.emplace(entry.date, bounds).first;
    }
    entry.dayStart = known->second.first;
    entry.dayEnd = known->second.second;
}

// What the ledger needs of one record of table.
void ReadEntry(Table table, LRecord& record, LProfile& business, StatementEntry& entry, DayBounds& days) {
    char text[kShortTextSize];
    ReadDates(record, entry, days);
    switch (table) {
        case Table::kInvoices: {
            entry.kind = StatementEntryKind::kInvoice;
            entry.amount = record.GetInt64("Total", 0);
            entry.number = record.GetId() ? record.GetId() : "";
            record.GetString("CustomerPO", "", text);
            entry.detail = text;
            // The stored paid amount, as the invoice's own record holds it now.
            int64_t paid = record.GetInt64("AmountPaid", 0);
            entry.status = paid >= entry.amount ? "入金済み" : paid <= 0 ? "未払い" : "一部未払い";
            break;
        }
        case Table::kPayments: {
            entry.kind = record.GetBool("IsRefund", 0) ? StatementEntryKind::kRefund : StatementEntryKind::kPayment;
            entry.amount = record.GetInt64("Amount", 0);
            record.GetString("PayRefNumber", "", text);
            if (!text[0]) record.GetString("PaymentMethod", "", text);
            entry.detail = text;
            break;
        }
        case Table::kCreditNotes: {
            entry.kind = StatementEntryKind::kCreditNote;
            entry.amount = record.GetInt64("Total", 0);
            // An older note rebuilds its lists when read; a copy keeps the stored one
            // as it is, since a statement writes nothing.
            LRecord note;
            note.CopyValuesFrom(record);
            LStringLongTemplate<char> applied;
            CreditNoteGetInvoiceNumbers(note, applied, business);
            entry.detail = applied.GetLength() ? CutAtCharacter(applied.GetText(), kAppliedTextLimit) : "利用できません";
            int64_t rest = entry.amount - CreditNoteSumAppliedAmounts(note, business);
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

// The identities of the three tables' folders: every save, new record and delete of a
// document changes its folder's.
struct TableStamps {
    LRecordFileIdentity folders[3];
    // False when a folder cannot be looked at.
    bool Read(const LProfile& business) {
        for (Table table : kTables) {
            struct stat st {};
            if (stat(OpenTable(business, table).GetPath(), &st) != 0) return false;
            folders[int(table)] = LRecordFileIdentity::Of(st);
        }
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

// The printed dates of the rows: statements of one business print the same few hundred
// days over and over, and each day's text cost a conversion to a time and back. Kept
// per thread by the look they were printed in, up to kPrintedDatesKept.
constexpr size_t kPrintedDatesKept = 4096;

void PrintedDate(int format, int order, char separator, const std::string& date, char* out260) {
    thread_local TextMap<std::string> printed;
    thread_local std::string key;
    char look[32];
    char* end = std::to_chars(look, look + 12, format).ptr;
    *end++ = '|';
    end = std::to_chars(end, end + 12, order).ptr;
    *end++ = '|';
    *end++ = separator;
    key.assign(look, size_t(end - look)).append(date);
    auto found = printed.find(std::string_view(key));
    if (found == printed.end()) {
        FormatDateText(format, order, separator, date.c_str(), out260);
        if (printed.size() >= kPrintedDatesKept) printed.clear();
        printed.emplace(key, out260);
        return;
    }
    memcpy(out260, found->second.c_str(), found->second.size() + 1);
}

void FormatMoney(LProfile* business, int64_t amount, char* out) {
    if (business)
        business->currencyFormat.FormatAmount(amount, out, "", false);
    else
        snprintf(out, kShortTextSize, "%lld", static_cast<long long>(amount));
}

}  // namespace

struct StatementLedgerIndex::Map {
    TextMap<std::vector<StatementEntry>> byCustomer;
};

StatementLedgerIndex::StatementLedgerIndex() : m_map(new Map) {}
StatementLedgerIndex::~StatementLedgerIndex() = default;

void StatementLedgerIndex::Build(LProfile& business) {
    m_map->byCustomer.clear();
    m_count = 0;
    char customer[kShortTextSize], folded[kShortTextSize];
    DayBounds days;
    WalkDocuments(business, [&](Table table, LRecord& record) {
        record.GetString("Customer", "", customer);
        std::string_view key = FoldedKey(customer, folded);
        auto entries = m_map->byCustomer.find(key);
        if (entries == m_map->byCustomer.end()) entries = m_map->byCustomer.emplace(std::string(key), std::vector<StatementEntry>()).first;
        entries->second.emplace_back();
        ReadEntry(table, record, business, entries->second.back(), days);
        m_count++;
    });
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

const std::vector<StatementEntry>* StatementLedgerIndex::Find(const char* customer) const {
    char folded[kShortTextSize];
    auto found = m_map->byCustomer.find(FoldedKey(customer ? customer : "", folded));
    return found == m_map->byCustomer.end() ? nullptr : &found->second;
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
    const std::vector<StatementEntry>* entries = index ? index->Find(name) : nullptr;
    if (entries) {
        for (const StatementEntry& e : *entries) {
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
            std::stable_sort(out.rows.begin(), out.rows.end(),
                             [](const StatementLedgerRow& a, const StatementLedgerRow& b) { return a.key < b.key; });
        else
            std::stable_sort(out.rows.begin(), out.rows.end(),
                             [](const StatementLedgerRow& a, const StatementLedgerRow& b) { return a.key > b.key; });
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
    const int format = options.GetInt("PrintedDateFormat", 2), order = GetPrintedDateOrder(options);
    const char separator = GetPrintedDateSeparator(options);
    for (const StatementLedgerRow& row : ledger.rows) {
        const StatementEntry& e = *row.entry;
        PrintedDate(format, order, separator, e.date, date);
        FormatMoney(business, e.amount, amount);
        FormatMoney(business, row.balance, balance);
        ReportRow* added = nullptr;
        switch (row.kind) {
            case StatementEntryKind::kInvoice:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, e.number.c_str(), e.detail.c_str(),
                                     e.status, amount, "", balance);
                break;
            case StatementEntryKind::kPayment:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金", e.detail.c_str(), "", "", amount,
                                     balance);
                break;
            case StatementEntryKind::kRefund:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "返金", e.detail.c_str(), "", amount, "",
                                     balance);
                break;
            case StatementEntryKind::kCreditNote:
                added = ReportAddRow(table, 7, kRowNormal, 0, 0, false, date, "入金額", e.detail.c_str(), e.status,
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
