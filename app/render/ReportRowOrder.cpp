#include "app/render/ReportRowOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LNumberFormat.h"

namespace {

// What the order reads of a row: its sort text taken as money, as a percentage and as
// text. Worked out once per row for a sort, since reading money text is far dearer
// than comparing.
// A row's style and key are copied in: a sort compares the array's facts many times
// over and should not follow the rows for them.
// The text is compared from where the texts of the sort first may differ (customers'
// names or days share their first bytes): head holds the next eight bytes with ASCII
// case folded, the first of them highest, and nothing past the text's end; rest the
// text after them, null when it ended within them.
struct SortFacts {
    ReportRow* row = nullptr;
    int style = 0;
    int64_t key = 0;
    uint64_t head = 0;
    const char* rest = nullptr;
    bool isMoney = false;
    bool isPercent = false;
    int64_t money = 0;
    double percent = 0;
};

unsigned char FoldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// The head and rest of text past its first shared bytes.
void SetTextFacts(SortFacts& facts, const char* text, size_t shared) {
    const auto* p = reinterpret_cast<const unsigned char*>(text) + shared;
    facts.head = 0;
    facts.rest = nullptr;
    size_t n = 0;
    for (; n < 8 && p[n]; n++) facts.head |= uint64_t(FoldCase(p[n])) << (56 - 8 * n);
    if (n == 8) facts.rest = reinterpret_cast<const char*>(p + 8);
}

// The bytes that may stand in money as the business writes it (its symbol and
// separators): a character beginning with another byte beyond ASCII, or a Latin letter
// not among them, makes a text a name.
struct KeptBytes {
    explicit KeptBytes(const LProfile* business) {
        if (business)
            for (const char* s : {business->currencyFormat.currencySymbol,
                                  business->currencyFormat.decimalSeparator, business->currencyFormat.groupSeparator})
                for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p++) kept[*p] = true;
    }
    bool kept[256] = {};
};

// Whether a character of the text already rules out money and percentage: a Latin
// letter, or a character beyond ASCII that the typed-number reading does not turn into
// ASCII (kana, kanji), whose first byte neither the currency symbol nor a separator
// holds. Both readers keep such a byte and refuse the text for it; the walk takes the
// characters as that reading does, and only those within the first 258 bytes, which
// always land in the 259 bytes money is read from.
// With firstOnly, only the first character is looked at: a text it rules out is a name
// without reading further.
bool CharacterRulesOutNumbers(const char* text, const KeptBytes& bytesOfMoney, bool firstOnly = false) {
    const bool* kept = bytesOfMoney.kept;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; p[at];) {
        const unsigned char* c = p + at;
        char half;
        size_t bytes = TypedFullWidthForm(reinterpret_cast<const char*>(c), half);
        bool converted = bytes != 0;
        if (!converted) {
            bytes = 1;
            while ((c[bytes] & 0xC0) == 0x80) bytes++;
        }
        if (at + bytes > 258) return false;
        bool letter = (c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z');
        if (!converted && (letter || c[0] >= 0x80) && !kept[c[0]]) return true;
        if (firstOnly) return false;
        at += bytes;
    }
    return false;
}

const char* SortTextOf(const ReportRow* row) { return row->sortText ? row->sortText : ""; }

// shared: how many first bytes the texts this row is compared with all hold.
SortFacts FactsOf(ReportRow* row, const KeptBytes& kept, size_t shared) {
    SortFacts facts;
    facts.row = row;
    facts.style = row->style;
    facts.key = row->key;
    const char* text = SortTextOf(row);
    SetTextFacts(facts, text, shared);
    const LProfile* business = row->table ? row->table->business : nullptr;
    // Names and codes: text order without asking the two readers.
    if (CharacterRulesOutNumbers(text, kept)) return facts;
    if (business && IsValidMoneyText(*business, text)) {
        facts.isMoney = true;
        facts.money = business->currencyFormat.ParseAmount(text);
    }
    const char* decimal = business ? business->currencyFormat.decimalSeparator : ".";
    if (IsPercentNumber(decimal, text)) {
        facts.isPercent = true;
        facts.percent = ParsePercent(decimal, text);
    }
    return facts;
}

// -1, 0 or 1 by the first rule that applies: style, the first row's numeric key, money
// when both read as money, percentages when both read so, else text ignoring ASCII case.
int CompareFacts(const SortFacts& a, const SortFacts& b) {
    if (a.style != b.style) return a.style < b.style ? -1 : 1;
    if (a.key != 0) return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
    if (a.isMoney && b.isMoney) return a.money < b.money ? -1 : a.money > b.money ? 1 : 0;
    if (a.isPercent && b.isPercent) return a.percent < b.percent ? -1 : a.percent > b.percent ? 1 : 0;
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    // Equal heads end the texts at the same byte, or neither.
    if (!a.rest) return 0;
    const auto* left = reinterpret_cast<const unsigned char*>(a.rest);
    const auto* right = reinterpret_cast<const unsigned char*>(b.rest);
    for (;; left++, right++) {
        // Sort texts share long beginnings (a customer's name, a day): equal bytes are
        // passed over before any case is folded.
        while (*left == *right) {
            if (!*left) return 0;
            left++;
            right++;
        }
        unsigned char x = FoldCase(*left), y = FoldCase(*right);
        if (x != y) return x < y ? -1 : 1;
    }
}

// The facts only read the row.
int CompareRows(const ReportRow* a, const ReportRow* b) {
    const KeptBytes kept(a->table ? a->table->business : nullptr);
    return CompareFacts(FactsOf(const_cast<ReportRow*>(a), kept, 0), FactsOf(const_cast<ReportRow*>(b), kept, 0));
}

// How many first bytes every row's sort text holds alike.
size_t SharedBeginning(const ReportTable& table) {
    if (!table.rows) return 0;
    const char* first = SortTextOf(table.rows);
    size_t shared = strlen(first);
    for (const ReportRow* row = table.rows->next; row && shared; row = row->next) {
        const char* text = SortTextOf(row);
        size_t n = 0;
        while (n < shared && text[n] == first[n]) n++;
        shared = n;
    }
    return shared;
}

}  // namespace

bool ListRowLess(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) < 0; }
bool ListRowEqual(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) == 0; }
bool ListRowGreater(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) > 0; }

void ReportSortRows(ReportTable& table, bool ascending) {
    // Sorted as an array of the rows and linked again: a stable sort, so equal rows keep
    // their order, that never follows the list from row to row while it compares.
    // Rows of one sort text (a day, a customer, a state) share what their text reads as;
    // a name is known for one by its first character and read at once.
    const KeptBytes kept(table.business);
    const size_t shared = SharedBeginning(table);
    std::vector<SortFacts> rows;
    std::unordered_map<std::string_view, SortFacts> read;
    for (ReportRow* row = table.rows; row; row = row->next) {
        const char* text = SortTextOf(row);
        SortFacts facts;
        if (CharacterRulesOutNumbers(text, kept, true)) {
            SetTextFacts(facts, text, shared);
        } else {
            auto found = read.find(text);
            if (found == read.end()) found = read.emplace(text, FactsOf(row, kept, shared)).first;
            facts = found->second;
        }
        facts.row = row;
        facts.style = row->style;
        facts.key = row->key;
        rows.push_back(facts);
    }
    if (rows.size() < 2) return;
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SortFacts& a, const SortFacts& b) { return CompareFacts(a, b) < 0; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SortFacts& a, const SortFacts& b) { return CompareFacts(a, b) > 0; });
    for (size_t i = 0; i + 1 < rows.size(); i++) rows[i].row->next = rows[i + 1].row;
    rows.back().row->next = nullptr;
    table.rows = rows.front().row;
}
