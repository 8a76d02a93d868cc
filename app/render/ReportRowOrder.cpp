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
struct SortFacts {
    ReportRow* row = nullptr;
    int style = 0;
    int64_t key = 0;
    const char* text = "";
    bool isMoney = false;
    bool isPercent = false;
    int64_t money = 0;
    double percent = 0;
};

// Whether a character of the text already rules out money and percentage: a Latin
// letter, or a character beyond ASCII that the typed-number reading does not turn into
// ASCII (kana, kanji), whose first byte neither the currency symbol nor a separator
// holds. Both readers keep such a byte and refuse the text for it; the walk takes the
// characters as that reading does, and only those within the first 258 bytes, which
// always land in the 259 bytes money is read from.
bool CharacterRulesOutNumbers(const char* text, const LProfile* business) {
    bool kept[256] = {};
    if (business)
        for (const char* s : {business->currencyFormat.currencySymbol, business->currencyFormat.decimalSeparator,
                              business->currencyFormat.groupSeparator})
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p++) kept[*p] = true;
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
        at += bytes;
    }
    return false;
}

SortFacts FactsOf(ReportRow* row) {
    SortFacts facts;
    facts.row = row;
    facts.style = row->style;
    facts.key = row->key;
    facts.text = row->sortText ? row->sortText : "";
    const LProfile* business = row->table ? row->table->business : nullptr;
    // Names and codes: text order without asking the two readers.
    if (CharacterRulesOutNumbers(facts.text, business)) return facts;
    if (business && IsValidMoneyText(*business, facts.text)) {
        facts.isMoney = true;
        facts.money = business->currencyFormat.ParseAmount(facts.text);
    }
    const char* decimal = business ? business->currencyFormat.decimalSeparator : ".";
    if (IsPercentNumber(decimal, facts.text)) {
        facts.isPercent = true;
        facts.percent = ParsePercent(decimal, facts.text);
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
    const auto* left = reinterpret_cast<const unsigned char*>(a.text);
    const auto* right = reinterpret_cast<const unsigned char*>(b.text);
    for (;; left++, right++) {
        // Sort texts share long beginnings (a customer's name, a day): equal bytes are
        // passed over before any case is folded.
        while (*left == *right) {
            if (!*left) return 0;
            left++;
            right++;
        }
        unsigned char x = *left, y = *right;
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
}

// The facts only read the row.
int CompareRows(const ReportRow* a, const ReportRow* b) {
    return CompareFacts(FactsOf(const_cast<ReportRow*>(a)), FactsOf(const_cast<ReportRow*>(b)));
}

}  // namespace

bool ListRowLess(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) < 0; }
bool ListRowEqual(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) == 0; }
bool ListRowGreater(const ReportRow* a, const ReportRow* b) { return CompareRows(a, b) > 0; }

void ReportSortRows(ReportTable& table, bool ascending) {
    // Sorted as an array of the rows and linked again: a stable sort, so equal rows keep
    // their order, that never follows the list from row to row while it compares.
    // Rows of one sort text (a day, a customer, a state) share what their text reads as.
    std::vector<SortFacts> rows;
    std::unordered_map<std::string_view, SortFacts> read;
    for (ReportRow* row = table.rows; row; row = row->next) {
        const char* text = row->sortText ? row->sortText : "";
        auto found = read.find(text);
        if (found == read.end()) found = read.emplace(text, FactsOf(row)).first;
        SortFacts facts = found->second;
        facts.row = row;
        facts.style = row->style;
        facts.key = row->key;
        facts.text = text;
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
