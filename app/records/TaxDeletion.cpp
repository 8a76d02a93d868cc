/*
 * Renumbers a business's tax list after entries are removed and brings stored records into line
 * with it. TaxDeleteEntries rewrites "Misc"/"Tax" and leaves a choice map and a run number there;
 * TaxRemapChoices later carries that map through the tables and then drops it. A pending map has
 * to be applied before the next delete, which writes its own over it. A stored choice is the
 * entry's number plus one, since 1 stands for no tax. Taking a tax off recorded documents is
 * separate work that goes by the tax's name, not its number.
 */
#include "app/records/TaxDeletion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxEntries.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// In "Misc"/"Tax": the old choice -> new choice list ("0,1,3,1,..."), and the number of
// the run that applies it; a record carries the run it was mapped by.
constexpr const char* kRemapKey = "ChoiceRemap";
constexpr const char* kRemapRunKey = "ChoiceRemapRun";
constexpr const char* kRecordMarkKey = "TaxChoiceRemapRun";

// One entry's values, held in memory while the list is rewritten under new numbers. An empty
// zeroRate means that no "ZeroRate%d" is written for it.
struct TaxEntry {
    std::string name, combined;
    double rate = 0, second = 0;
    bool compound = false;
    std::string zeroRate;
};

// The array reference fixes the size at 64, so a key that is too long is cut rather than written
// past the end.
void Key(char (&out)[64], const char* format, int n) { snprintf(out, sizeof out, format, n); }

// The position in the result is the old choice and the number there the new one: "0,1,2,1,3" turns
// choice 4 into 3. Reading stops at the first piece that is no number, and an empty text gives an
// empty map, which changes nothing.
std::vector<int> ParseMap(const char* text) {
    std::vector<int> map;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) break;
        map.push_back(int(v));
        p = *end == ',' ? end + 1 : end;
    }
    return map;
}

// A choice outside the map, negative ones included, stays as it is.
int Mapped(const std::vector<int>& map, int choice) {
    return choice >= 0 && choice < int(map.size()) ? map[size_t(choice)] : choice;
}

// A missing value stays missing, and text that is not wholly a number is left alone. With the map
// "0,1,2,1,3" a stored "3" becomes 1 and a stored "2" is not rewritten.
void RemapChoiceValue(LRecord& record, const char* key, const std::vector<int>& map) {
    if (!record.HasValue(key)) return;
    char text[260];
    record.GetString(key, "", text);
    // A line's rate written as "rate/second/flag" is no choice.
    if (!text[0] || strchr(text, '/')) return;
    char* end = nullptr;
    long choice = strtol(text, &end, 10);
    if (*end) return;
    int mapped = Mapped(map, int(choice));
    if (mapped != choice) record.SetInt(key, mapped);
}

// The tables TaxRemapChoices walks. Records of a table left out here would keep choices counted by
// the old list.
const char* const kTables[] = {"Items",          "Customers",    "Invoices",    "InvoicesRecurring",
                               "InvoicesDrafts", "Quotes",       "QuotesDrafts", "Orders",
                               "OrdersRecurring", "OrdersDrafts", "CreditNotes", "CreditNotesDrafts"};

// The ids of a table's records, taken before any of them changes.
std::vector<std::string> RecordIds(const LRecordTable& table) {
    // EnumerateRecords already binds the first record, so the loop tests before it steps. The
    // record is reset before its enumerator is deleted, the order kept by each walk here.
    std::vector<std::string> ids;
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        ids.push_back(record.GetId());
        walk->Next(record);
    }
    record.Reset();
    walk->DeleteThis();
    return ids;
}

}  // namespace

// Looks at every combined entry, also one that is itself among entries: a combined tax and its
// component cannot go in the same call, the combined one has to go first.
std::string TaxDeletionBlockedBy(const LRecord& tax, const std::vector<int>& entries) {
    int count = tax.GetInt("TaxSystem", 0);
    for (int entry : entries) {
        char name[260];
        GetTaxName(tax, entry, name);
        for (int j = 1; j <= count; j++) {
            char text[260];
            GetTaxCombined(tax, j, text);
            TaxCombinedParts parts;
            if (text[0] && SplitCombinedTaxText(text, parts) &&
                (strcmp(parts.first, name) == 0 || strcmp(parts.second, name) == 0))
                return name;
        }
    }
    return "";
}

bool TaxDeleteEntries(LProfile& business, const std::vector<int>& entries, std::vector<std::string>& deletedNames) {
    deletedNames.clear();
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    if (!TaxDeletionBlockedBy(tax, entries).empty()) return false;
    int count = tax.GetInt("TaxSystem", 0);
    char defaultName[260] = "";
    // The default is remembered by name because its number may change below.
    int defaultEntry = tax.GetInt("DefaultRate", 0);
    if (defaultEntry > 0) GetTaxName(tax, defaultEntry, defaultName);
    std::vector<TaxEntry> kept;
    // Indexed by old choice, with everything but 0 starting as 1 (no tax), so deleted entries need
    // no step of their own. Of three entries with the second deleted, entry 1 keeps choice 2,
    // entry 3 moves from choice 4 to 3, and the map reads 0,1,2,1,3.
    std::vector<int> map(size_t(count) + 2, 1);
    map[0] = 0;
    for (int i = 1; i <= count; i++) {
        TaxEntry e;
        char text[260], key[64];
        GetTaxName(tax, i, text);
        e.name = text;
        bool deleted = false;
        // Names are gathered in the list's order, and an entry given twice is still removed once.
        for (int d : entries) deleted = deleted || d == i;
        if (deleted) {
            deletedNames.push_back(e.name);
            continue;
        }
        GetTaxCombined(tax, i, text);
        e.combined = text;
        GetTaxRate(tax, i, e.rate, e.second, e.compound);
        Key(key, "ZeroRate%d", i);
        tax.GetString(key, "", text);
        e.zeroRate = text;
        kept.push_back(e);
        map[size_t(i) + 1] = int(kept.size()) + 1;
    }
    // Nothing matched, so neither the list nor a pending map is touched.
    if (deletedNames.empty()) return true;
    TaxResetSystem(tax);
    // "ZeroRate%d" is written again only for entries that have one. Clearing the old numbers first
    // keeps an entry that moves from 3 to 2 from taking over the text left under 2.
    for (int i = 1; i <= count; i++) {
        char key[64];
        Key(key, "ZeroRate%d", i);
        tax.RemoveValue(key);
    }
    int newDefault = 0;
    for (size_t k = 0; k < kept.size(); k++) {
        int n = int(k) + 1;
        const TaxEntry& e = kept[k];
        char key[64];
        Key(key, "TaxName%d", n);
        tax.SetString(key, e.name.c_str());
        Key(key, "TaxCombined%d", n);
        tax.SetString(key, e.combined.c_str());
        SetTaxRateEntry(tax, n, e.compound, e.rate, e.second);
        if (!e.zeroRate.empty()) {
            Key(key, "ZeroRate%d", n);
            tax.SetString(key, e.zeroRate.c_str());
        }
        // The first kept entry of the default's name becomes the default; when none has it,
        // "DefaultRate" is 0.
        if (!newDefault && defaultName[0] && e.name == defaultName) newDefault = n;
    }
    tax.SetInt("DefaultRate", newDefault);
    tax.SetInt("TaxSystem", int(kept.size()));
    std::string text;
    for (size_t c = 0; c < map.size(); c++) text += (c ? "," : "") + std::to_string(map[c]);
    // A mapping still pending from an earlier delete is applied first by the page, so
    // this one composes with nothing.
    tax.SetString(kRemapKey, text.c_str());
    // A new number for each delete makes the marks left by earlier runs count as not yet mapped.
    // The first run gets 1, which differs from the 0 an unmarked record reads as.
    tax.SetInt(kRemapRunKey, tax.GetInt(kRemapRunKey, 0) + 1);
    return misc.WriteRecord(tax);
}

bool TaxChoiceRemapPending(LProfile& business) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord tax;
    if (!misc.OpenRecord(tax, "Tax")) return false;
    char text[260];
    tax.GetString(kRemapKey, "", text);
    return text[0] != 0;
}

// The map is removed only after the last table, so a stop or a failed write leaves it pending and
// the next call passes over the records already marked.
int TaxRemapChoices(LTaskMonitor& monitor, LProfile& business) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord tax;
    if (!misc.OpenRecord(tax, "Tax")) return 0;
    char text[4096];
    LStringLongTemplate<char> mapText;
    tax.GetLongString(kRemapKey, "", mapText);
    if (!*mapText.GetText()) return 0;
    snprintf(text, sizeof text, "%s", mapText.GetText());
    std::vector<int> map = ParseMap(text);
    int run = tax.GetInt(kRemapRunKey, 1);
    for (const char* name : kTables) {
        LRecordTable table;
        table.OpenFolder(business.dataFolder, name);
        LRecord record;
        LRecordEnumerator* walk = table.EnumerateRecords(record);
        bool stopped = false;
        while (record.IsBound()) {
            if (monitor.IsStopRequested()) {
                stopped = true;
                break;
            }
            char id[260];
            snprintf(id, sizeof id, "%s", record.GetId());
            table.UpdateRecordWith(id, [&](LRecord& locked) {
                // Checked under the lock, because mapping twice would go wrong: with "0,1,2,1,3" a
                // choice 4 becomes 3, and a second pass would make it 1. A record without values,
                // as a damaged file reads, is not marked either.
                if (!locked.GetValues() || locked.GetInt(kRecordMarkKey, 0) == run) return false;
                RemapChoiceValue(locked, "TaxRate", map);
                // A record without "ItemCount" has 0 rows, so only its own "TaxRate" is mapped.
                int lines = DocumentRowCount(locked);
                for (int i = 1; i <= lines; i++) {
                    char key[64];
                    Key(key, "Item%dTaxRate", i);
                    RemapChoiceValue(locked, key, map);
                }
                // Marked even when no choice changed, so a repeated run can skip it.
                locked.SetInt(kRecordMarkKey, run);
                return true;
            });
            walk->Next(record);
        }
        record.Reset();
        walk->DeleteThis();
        if (stopped) return 1;
    }
    // Only the map goes; the run number stays for the next delete to count on from.
    tax.RemoveValue(kRemapKey);
    return misc.WriteRecord(tax) ? 0 : 1;
}

bool TaxItemsExist(LProfile& business) {
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    LRecord record;
    LRecordEnumerator* walk = items.EnumerateRecords(record);
    bool any = record.IsBound();
    record.Reset();
    walk->DeleteThis();
    return any;
}

void TaxSetEveryItemUntaxed(LProfile& business) {
    LRecordTable items;
    items.OpenFolder(business.dataFolder, "Items");
    // The ids are collected first, so the walk is over before the first item is written.
    for (const std::string& id : RecordIds(items))
        items.UpdateRecordWith(id.c_str(), [](LRecord& locked) {
            if (!locked.GetValues()) return false;
            locked.SetInt("TaxRate", 1);
            return true;
        });
}

namespace {

// Rows of one tax-total set without those named name, renumbered from 1.
void DropTaxRows(LRecord& document, const char* countKey, const char* amountFormat, const char* nameFormat,
                 const char* name) {
    if (!document.HasValue(countKey)) return;
    int count = document.GetInt(countKey, 0);
    // Rows are read out in full before any is removed, since the kept ones move down into freed
    // numbers: A, B, A without A leaves B as row 1 and a count of 1.
    std::vector<std::pair<std::string, int64_t>> kept;
    for (int i = 1; i <= count; i++) {
        char key[64], rowName[260];
        Key(key, nameFormat, i);
        document.GetString(key, "", rowName);
        Key(key, amountFormat, i);
        int64_t amount = document.GetInt64(key, 0);
        if (strcmp(rowName, name) != 0) kept.emplace_back(rowName, amount);
    }
    if (int(kept.size()) == count) return;
    for (int i = 1; i <= count; i++) {
        char key[64];
        Key(key, nameFormat, i);
        document.RemoveValue(key);
        Key(key, amountFormat, i);
        document.RemoveValue(key);
    }
    for (size_t k = 0; k < kept.size(); k++) {
        char key[64];
        Key(key, nameFormat, int(k) + 1);
        document.SetString(key, kept[k].first.c_str());
        Key(key, amountFormat, int(k) + 1);
        document.SetInt64(key, kept[k].second);
    }
    document.SetInt(countKey, int(kept.size()));
}

}  // namespace

void TaxRemoveFromRecordedDocuments(LProfile& business, const char* name, TaxRemoval why) {
    if (!name || !*name) return;
    bool separate = true;
    {
        // This block ends the settings record and its table before the documents are walked.
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord invoice;
        if (misc.OpenRecord(invoice, "Invoice")) separate = invoice.GetBool("DisplayCombinedTaxSeparately", 1);
    }
    const struct {
        const char* table;
        int balanceSign;  // how the customer's balance follows the total
    } tables[] = {{"Invoices", 1}, {"Orders", 0}, {"Quotes", 0}, {"CreditNotes", -1}};
    for (const auto& t : tables) {
        bool invoices = strcmp(t.table, "Invoices") == 0;
        bool byLineName = separate || (why == TaxRemoval::Reset && !invoices);
        LRecordTable table;
        table.OpenFolder(business.dataFolder, t.table);
        for (const std::string& id : RecordIds(table)) {
            // Filled in by the update below and read after it for the customer's balance.
            int64_t removed = 0;
            bool inclusive = false;
            char customer[260] = "";
            table.UpdateRecordWith(id.c_str(), [&](LRecord& document) {
                removed = 0;
                if (!document.GetValues()) return false;
                int lines = DocumentRowCount(document);
                bool changed = false;
                for (int line = 0; line < lines; line++) {
                    char key[64], lineTax[260];
                    Key(key, byLineName ? "Item%dTaxName" : "Item%dCombinedTaxName", line + 1);
                    document.GetString(key, "", lineTax);
                    Key(key, "Item%dVATAmount", line + 1);
                    int64_t amount = document.GetInt64(key, 0);
                    // Lines already at 0 are passed over, so running this again takes nothing off
                    // a total or balance twice.
                    if (strcmp(lineTax, name) != 0 || amount == 0) continue;
                    removed += amount;
                    changed = true;
                    document.SetInt64(key, 0);
                    Key(key, "Item%dTaxName", line + 1);
                    document.SetString(key, "なし");
                    // Takes the line counted from 0, while the keys around it use line + 1.
                    DocumentSetItemTaxRate(document, line, false, 0, 0);
                    Key(key, "Item%dVATPercentage", line + 1);
                    document.SetString(key, "");
                }
                // With no line changed, the tax total rows stay too, even one bearing this name.
                if (!changed) return false;
                inclusive = document.GetBool("IsTaxInclusive", 0);
                // Prices that include tax already contain the amount, so the total stays, and so
                // does the balance below.
                if (!inclusive) document.SetInt64("Total", document.GetInt64("Total", 0) - removed);
                DropTaxRows(document, "TaxAmountCount", "TaxAmount%d", "TaxAmountName%d", name);
                DropTaxRows(document, "TaxAmountCountCombined", "TaxAmountCombined%d", "TaxAmountNameCombined%d", name);
                document.GetString("Customer", "", customer);
                return true;
            });
            // Runs once the document's update has returned. With 100 removed, an invoice lowers
            // the balance by 100 and a credit note raises it by 100; orders and quotes have sign 0
            // and leave it alone.
            if (removed && !inclusive && t.balanceSign && customer[0])
                CustomerAddToBalanceById(business, customer, -removed * t.balanceSign);
        }
    }
}
