/*
 * Checks a filled-in form for one tax and writes it to the tax record, and keeps combined taxes in
 * step with the taxes they are built from. A combined entry holds its component names as text and
 * its own copy of their rates, so a changed component has to be carried into the entries that name
 * it. TaxStoreEntry finishes its checks before its first write, reading a single tax's rate
 * through TaxReadRateText. It and TaxSyncCombinedRates leave the carrying to UpdateCombinedUsing,
 * which takes the texts apart with SplitCombinedTaxText and writes them back with StoreCombined.
 */
#include "app/records/TaxEntries.h"

#include <cstdio>
#include <cstring>

#include "app/records/TaxSettings.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LNumberFormat.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/store/LRecord.h"

namespace {

void Key(char (&out)[64], const char* format, int entry) { snprintf(out, sizeof out, format, entry); }

void StoreCombined(LRecord& tax, int entry, const char* first, const char* second, bool compound) {
    char key[64], text[kShortTextSize];
    Key(key, "TaxCombined%d", entry);
    snprintf(text, sizeof text, compound ? "*%s+%s" : "%s+%s", first, second);
    tax.SetString(key, text);
}

double FirstRate(const LRecord& tax, int entry) {
    double rate = 0, second = 0;
    bool compound = false;
    GetTaxRate(tax, entry, rate, second, compound);
    return rate;
}

}  // namespace

namespace {

// Every combined entry of 1..count naming component gets newName in its place and rate
// as that component's rate.
void UpdateCombinedUsing(LRecord& tax, int count, const char* component, const char* newName, double rate) {
    for (int j = 1; j <= count; j++) {
        char text[kShortTextSize];
        GetTaxCombined(tax, j, text);
        TaxCombinedParts parts;
        // A single tax has an empty text here and is passed over.
        if (!text[0] || !SplitCombinedTaxText(text, parts)) continue;
        double first = 0, second = 0;
        bool compound = false;
        // SetTaxRateEntry rewrites the whole triple, so the rate of the component that did not
        // change is read here to be written back with it.
        GetTaxRate(tax, j, first, second, compound);
        if (strcmp(parts.first, component) == 0) {
            StoreCombined(tax, j, newName, parts.second, parts.compound);
            SetTaxRateEntry(tax, j, parts.compound, rate, second);
        } else if (strcmp(parts.second, component) == 0) {
            StoreCombined(tax, j, parts.first, newName, parts.compound);
            SetTaxRateEntry(tax, j, parts.compound, first, rate);
        }
    }
}

}  // namespace

bool SplitCombinedTaxText(const char* text, TaxCombinedParts& parts) {
    parts = TaxCombinedParts();
    if (!text) return false;
    if (*text == '*') {
        parts.compound = true;
        text++;
    }
    const char* plus = strchr(text, '+');
    if (!plus) return false;
    size_t n = size_t(plus - text) < sizeof parts.first - 1 ? size_t(plus - text) : sizeof parts.first - 1;
    memcpy(parts.first, text, n);
    parts.first[n] = 0;
    LTextCopyUtf8(parts.second, plus + 1, sizeof parts.second);
    return true;
}

TaxRateRead TaxReadRateText(const char* text, const char* decimalSymbol, double& rate) {
    rate = 0;
    // A rate typed with an input method's full-width digits reads as its half-width form.
    char kept[kShortTextSize];
    TypedTextToHalfWidth(text, kept);
    if (char* percent = strchr(kept, '%')) {
        // A '%' may only end the text: "8%" goes on as "8", while "8%5" is refused.
        if (percent[1]) return TaxRateRead::kNotARate;
        *percent = 0;
    }
    const char* symbol = decimalSymbol && *decimalSymbol ? decimalSymbol : ".";
    char digits[kShortTextSize];
    LTextCopyUtf8(digits, kept, sizeof digits);
    // The first decimal symbol is cut out of a copy so that only digits may remain: "8.5" is
    // checked as "85", and "8.5.1" as "85.1", where the second point refuses it. The text in kept
    // stays whole for the parse.
    if (char* at = strstr(digits, symbol)) memmove(at, at + strlen(symbol), strlen(at + strlen(symbol)) + 1);
    for (const char* p = digits; *p; p++)
        if (*p < '0' || *p > '9') return TaxRateRead::kNotARate;
    if (!kept[0]) return TaxRateRead::kOk;
    rate = LNumberParseDouble(symbol, kept);
    if (rate < 0 || rate > 100) return TaxRateRead::kOutOfRange;
    return TaxRateRead::kOk;
}

const char* TaxRateRefusal(TaxRateRead read) {
    switch (read) {
    case TaxRateRead::kNotARate: return "有効な税率値を入力してください。";
    // No sign is taken, so the range said is the one a rate can have.
    case TaxRateRead::kOutOfRange: return "0～100の間の数字を入力してください。";
    case TaxRateRead::kOk: break;
    }
    return nullptr;
}

bool TaxStoreEntry(LRecord& tax, const TaxEntryForm& form, int entry, const char* formerName,
                   const char* decimalSymbol, int& stored, TaxEntryField& field, const char*& message) {
    field = TaxEntryField::kNone;
    message = nullptr;
    char name[kShortTextSize];
    LTextCopyUtf8(name, form.name, 260);
    TrimBlanks(name);
    auto refuse = [&](TaxEntryField f, const char* text) {
        field = f;
        message = text;
        return false;
    };
    if (!name[0]) return refuse(TaxEntryField::kName, "税名を入力してください。");
    // The first '+' parts the two names of a combined text, so a component with one in its own
    // name would be split in the wrong place.
    if (!form.combined && strchr(name, '+'))
        return refuse(TaxEntryField::kName,
                      "単一税率の税金名には+マークを使うことはできません。マークを削除してください。");
    // Lines and totals find their tax by name: a second entry of a name would take the
    // first one's lines.
    if (TaxFindOtherEntryNamed(tax, name, entry)) return refuse(TaxEntryField::kName, kTaxNameTakenMessage);
    int count = tax.GetInt("TaxSystem", 0);
    // A new entry goes behind the last one: with 3 entries it becomes number 4 and the count 4. An
    // edited entry keeps its number and leaves the count alone.
    int target = entry >= 1 ? entry : count + 1;
    int newCount = entry >= 1 ? count : count + 1;
    double rate = 0;
    if (form.combined) {
        if (!form.firstName[0]) return refuse(TaxEntryField::kFirst, "正しい税率を選択してください。");
        if (!form.secondName[0]) return refuse(TaxEntryField::kSecond, "正しい税率を選択してください。");
        if (form.firstChoice == form.secondChoice)
            return refuse(TaxEntryField::kSecond, "統合する2種類の税金を選択してください。");
        // Both components must be found before anything is written, so that a refusal leaves the
        // record as it was.
        int a = FindTaxIndexByName(tax, form.firstName), b = FindTaxIndexByName(tax, form.secondName);
        if (!a || !b) return refuse(TaxEntryField::kFirst, "正しい税率を選択してください。");
        SetTaxRateEntry(tax, target, form.compound, FirstRate(tax, a), FirstRate(tax, b));
        StoreCombined(tax, target, form.firstName, form.secondName, form.compound);
    } else {
        if (const char* refusal = TaxRateRefusal(TaxReadRateText(form.rateText, decimalSymbol, rate)))
            return refuse(TaxEntryField::kRate, refusal);
        SetTaxRateEntry(tax, target, false, rate, 0);
        char key[64];
        Key(key, "TaxCombined%d", target);
        // An entry that was combined before must lose its component names, or GetTaxCombined would
        // go on reporting them.
        tax.SetString(key, "");
    }
    char key[64];
    Key(key, "TaxName%d", target);
    tax.SetString(key, name);
    tax.SetInt("TaxSystem", newCount);
    Key(key, "ZeroRate%d", target);
    tax.SetString(key, form.showZeroRate && !form.combined ? "1" : "0");
    // Combined entries naming the former name follow the rename and the new rate.
    if (formerName && *formerName) UpdateCombinedUsing(tax, newCount, formerName, name, rate);
    // The only tax of the list is made its default, after an edit as well as after adding.
    if (newCount == 1) tax.SetInt("DefaultRate", 1);
    stored = target;
    return true;
}

void TaxSyncCombinedRates(LRecord& tax, int entry) {
    char text[kShortTextSize];
    GetTaxCombined(tax, entry, text);
    if (text[0]) return;
    char name[kShortTextSize];
    GetTaxName(tax, entry, name);
    // The same name goes in as old and new, so the component names stay and only the stored rates
    // change.
    UpdateCombinedUsing(tax, tax.GetInt("TaxSystem", 0), name, name, FirstRate(tax, entry));
}
