/*
 * Reads and writes the numbered entries of the tax record, finds entries by name and works out tax
 * amounts. Names and rates are read through GetTaxName and GetTaxRate, whose fallbacks therefore
 * reach the lookups built on them. Entries count from 1 while choices put "default" and "no tax"
 * in front, so functions that turn one into the other shift by one. The caller passes the record
 * in, except for the two overloads taking a profile, which open it on each call. ComputeTaxAmount
 * stands apart and works on bare numbers.
 */
#include "app/records/TaxSettings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyPercent.h"
#include "app/records/NumberedKey.h"
#include "app/records/TypedNumbers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LFormat.h"
#include "framework/core/LNumberFormat.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextUtils.h"

namespace {

void EntryKey(char* key, const char* format, int entry) { NumberedKey(key, format, entry); }

// Copies at most 259 bytes of the text between from and to.
void CopyField(char* out, const char* from, const char* to) {
    size_t n = static_cast<size_t>(to - from);
    // A longer field is cut, which leaves room for the closing zero; out must hold kShortTextSize
    // bytes.
    if (n > kShortTextSize - 1) n = kShortTextSize - 1;
    memcpy(out, from, n);
    out[n] = 0;
}

}  // namespace

void GetTaxName(const LRecord& tax, int entry, char* out260) {
    char key[64];
    EntryKey(key, "TaxName%d", entry);
    if (entry == 1) {
        tax.GetString(key, "消費税", out260);
        return;
    }
    // Only an entry without a name value takes the default entry's name, and through that two
    // entries can read alike.
    if (tax.HasValue(key)) {
        tax.GetString(key, "", out260);
        return;
    }
    EntryKey(key, "TaxName%d", tax.GetInt("DefaultRate", 0));
    tax.GetString(key, "", out260);
}

int TaxParseRateText(const char* text, double& rate, double& secondRate, bool& compound) {
    if (!text || !*text) {
        rate = 0;
        secondRate = 0;
        compound = false;
        return -1;
    }
    const char* slash = strchr(text, '/');
    // Without a slash the text is a choice number: "3" returns 3 and leaves the outputs as they
    // were, so a caller that reads them must set them beforehand.
    if (!slash) return static_cast<int>(strtol(text, nullptr, 10));
    char field[kShortTextSize];
    CopyField(field, text, slash);
    rate = LDecimalParse(field).value;
    const char* second = slash + 1;
    const char* slash2 = strchr(second, '/');
    CopyField(field, second, slash2 ? slash2 : second + strlen(second));
    secondRate = LDecimalParse(field).value;
    // The flag needs a third field: "5/7/1" is compound, "5/7" is not.
    compound = slash2 && strtol(slash2 + 1, nullptr, 10) == 1;
    return -1;
}

void GetTaxRate(const LRecord& tax, int entry, double& rate, double& secondRate, bool& combined) {
    char key[64], text[kShortTextSize];
    EntryKey(key, "TaxRate%d", entry);
    tax.GetString(key, "", text);
    rate = 0;
    secondRate = 0;
    combined = false;
    if (!text[0]) return;
    // A plain number is a rate here, though TaxParseRateText would take it for a choice, so it is
    // read before that call: "8" gives 8, 0, false.
    if (!strchr(text, '/')) {
        rate = LDecimalParse(text).value;
        return;
    }
    TaxParseRateText(text, rate, secondRate, combined);
}

void GetTaxCombined(const LRecord& tax, int entry, char* out260) {
    char key[64];
    EntryKey(key, "TaxCombined%d", entry);
    tax.GetString(key, "", out260);
}

int FindTaxIndexByName(const LRecord& tax, const char* name) {
    if (!name) return 0;
    int count = tax.GetInt("TaxSystem", 0);
    char entryName[kShortTextSize];
    for (int n = 1; n <= count; n++) {
        GetTaxName(tax, n, entryName);
        if (strcmp(entryName, name) == 0) return n;
    }
    return 0;
}

int TaxFindOtherEntryNamed(const LRecord& tax, const char* name, int except) {
    if (!name) return 0;
    int count = tax.GetInt("TaxSystem", 0);
    char entryName[kShortTextSize];
    for (int n = 1; n <= count; n++) {
        // An edited entry may keep its own name. With except 0 no entry is left out, since they
        // start at 1.
        if (n == except) continue;
        GetTaxName(tax, n, entryName);
        if (strcmp(entryName, name) == 0) return n;
    }
    return 0;
}

int TaxResolveNamedEntry(const LRecord& tax, const char* name, int entry, bool haveRate, double rate) {
    int first = FindTaxIndexByName(tax, name);
    if (!first) return 0;
    char entryName[kShortTextSize];
    if (entry > 0) {
        GetTaxName(tax, entry, entryName);
        if (strcmp(entryName, name) == 0) return entry;
    }
    if (!haveRate) return first;
    int count = tax.GetInt("TaxSystem", 0);
    // No entry before first has the name, so the search by rate can start there.
    for (int n = first; n <= count; n++) {
        GetTaxName(tax, n, entryName);
        if (strcmp(entryName, name) != 0) continue;
        double entryRate, second;
        bool combined;
        GetTaxRate(tax, n, entryRate, second, combined);
        // The given rate is the sum of both rates, compared with a tolerance because sums of
        // doubles need not agree to the last bit. With "消費税" listed at 8 and again at 10, a rate
        // of 10 picks the second.
        if (fabs(entryRate + second - rate) < 1e-6) return n;
    }
    return first;
}

int TaxResolveRowEntry(const LRecord& tax, const char* name, const char* rateText, int defaultEntry) {
    double rate = 0, secondRate = 0;
    bool flag = false;
    int choice = TaxParseRateText(rateText ? rateText : "", rate, secondRate, flag);
    // Choice 3 means entry 2 and choice 0 the default entry; "no tax" and a rate triple (-1) name
    // no entry, which leaves the name and rate to decide.
    int entry = choice >= 2 ? choice - 1 : (choice == 0 ? defaultEntry : 0);
    // An empty text also gives -1 with zero rates, so zeros do not count as a known rate.
    bool haveRate = choice == -1 && (rate != 0 || secondRate != 0);
    return TaxResolveNamedEntry(tax, name, entry, haveRate, rate + secondRate);
}

bool TaxListHasSharedNames(const LRecord& tax) {
    int count = tax.GetInt("TaxSystem", 0);
    char name[kShortTextSize];
    // Entry 1 cannot follow another of its name, so the check starts at 2. An entry is a duplicate
    // when the search by its name stops at an earlier number.
    for (int n = 2; n <= count; n++) {
        GetTaxName(tax, n, name);
        if (name[0] && FindTaxIndexByName(tax, name) != n) return true;
    }
    return false;
}

void TaxEntryDistinctName(const LRecord& tax, int entry, char* out260) {
    GetTaxName(tax, entry, out260);
    int first = FindTaxIndexByName(tax, out260);
    if (!first || first == entry) return;
    double rate, second;
    bool combined;
    GetTaxRate(tax, entry, rate, second, combined);
    char rateText[kShortTextSize];
    LDoubleToText(rateText, rate + second);
    // Rates of 5 and 7 come as "12.000000" and are shown as "12".
    TrimTrailingZeros(rateText);
    // The name is copied first because out260 is both the source and the target of the formatting.
    LStringShortTemplate<char> name(out260);
    LFormatTo260(out260, "%s(%s%%)", name.GetText(), rateText);
}

int TaxFindIndexByName(const LRecord& tax, const char* name) {
    if (!name || !*name) return 0;
    // Tested before the list, so this word means choice 1 even if an entry bears it as its name.
    if (strcmp(name, kTaxNameNone) == 0) return 1;
    int entry = FindTaxIndexByName(tax, name);
    return entry > 0 ? entry + 1 : 0;
}

void GetTaxNameByIndex(const LRecord& tax, int choice, char* out260) {
    if (choice <= 0) {
        out260[0] = 0;
    } else if (choice == 1) {
        strcpy(out260, kTaxNameNone);
    } else {
        GetTaxName(tax, choice - 1, out260);
    }
}

void GetTaxShownNameByIndex(const LRecord& tax, int choice, char* out260) {
    if (choice >= 2) TaxEntryDistinctName(tax, choice - 1, out260);
    else GetTaxNameByIndex(tax, choice, out260);
}

int TaxFindChoiceByShownName(const LRecord& tax, const char* name) {
    int choice = TaxFindIndexByName(tax, name);
    // The plain name comes first; names with a rate added are only built and compared when it
    // finds nothing.
    if (choice > 0 || !name) return choice;
    char shown[kShortTextSize];
    for (int n = 1, count = tax.GetInt("TaxSystem", 0); n <= count; n++) {
        TaxEntryDistinctName(tax, n, shown);
        if (strcmp(shown, name) == 0) return n + 1;
    }
    return 0;
}

bool TaxChoiceFromText(const LRecord& tax, const LCurrencyFormat& format, const char* text, int& choice) {
    char typed[kShortTextSize], name[kShortTextSize];
    TypedTextToHalfWidth(text, typed);
    TrimBlanks(typed);
    long number = 0;
    // With 3 entries the numbers 0 to 4 are choices. A number outside that range is not refused
    // here but tried as a name below.
    if (TypedCountRead(format, typed, 0, tax.GetInt("TaxSystem", 0) + 1, number) == LTypedRead::kOk) {
        choice = int(number);
        return true;
    }
    if (strcmp(typed, "デフォルト") == 0) {
        choice = 0;
        return true;
    }
    // The name as written first (a list may hold full-width brackets), then half-width.
    snprintf(name, sizeof name, "%s", text ? text : "");
    TrimBlanks(name);
    choice = TaxFindChoiceByShownName(tax, name);
    if (choice <= 0) choice = TaxFindChoiceByShownName(tax, typed);
    // A failed search leaves choice at 0, which is also the default choice, so only the return
    // value tells the two apart.
    return choice > 0;
}

bool TaxIsZeroRate(const LRecord& tax, const char* name) {
    if (!name || !*name) return false;
    char key[64];
    EntryKey(key, "ZeroRate%d", FindTaxIndexByName(tax, name));
    return tax.GetBool(key, 0);
}

void SetTaxRateEntry(LRecord& tax, int entry, bool combined, double rate, double secondRate) {
    char key[64], first[kShortTextSize], second[kShortTextSize], text[kShortTextSize];
    LDoubleToText(first, rate);
    LDoubleToText(second, secondRate);
    // Both slashes are written even for a single tax, so the text reads back as rates and not as a
    // choice number: 8 alone becomes "8.000000/0.000000/0".
    LFormatTo260(text, "%s/%s/%d", first, second, combined ? 1 : 0);
    EntryKey(key, "TaxRate%d", entry);
    tax.SetString(key, text);
}

// Later entries keep their numbers and "TaxSystem" its value, so the number stays in use as a gap;
// "ZeroRate%d" is left in place too.
void TaxRemoveEntry(LRecord& tax, int entry) {
    char key[64];
    EntryKey(key, "TaxRate%d", entry);
    tax.RemoveValue(key);
    EntryKey(key, "TaxName%d", entry);
    tax.RemoveValue(key);
    EntryKey(key, "TaxCombined%d", entry);
    tax.RemoveValue(key);
}

void TaxResetSystem(LRecord& tax) {
    int count = tax.GetInt("TaxSystem", 0);
    for (int n = 1; n <= count; n++) TaxRemoveEntry(tax, n);
    tax.SetInt("DefaultRate", 0);
    tax.SetInt("TaxSystem", 0);
}

void TaxSetPeriod(LRecord& tax, int entry, const char* startDate, const char* endDate) {
    char key[64];
    EntryKey(key, "StartDate%d", entry);
    tax.SetString(key, startDate ? startDate : "");
    EntryKey(key, "EndDate%d", entry);
    tax.SetString(key, endDate ? endDate : "");
}

// Expects a text with decimals: the zeros stop at the point, so "10.000000" becomes "10", but a
// bare "10" would become "1".
void TrimTrailingZeros(char* text) {
    size_t n = strlen(text);
    while (n > 1 && text[n - 1] == '0') text[--n] = 0;
    if (n > 1 && text[n - 1] == '.') text[--n] = 0;
}

int64_t ComputeTaxAmount(int64_t amount, bool inclusive, bool compound, double rate, double secondRate) {
    if (amount == 0) return 0;
    bool useFirst = rate > 0, useSecond = secondRate > 0;
    if (!inclusive) {
        // Each tax is rounded by itself before the two are added. For 10000 at 5 and 7 percent the
        // taxes are 500 and 700; compound, the second is taken on 10500 and gives 735, in total
        // 1235.
        int64_t tax1 = useFirst ? PercentShareRounded(amount, rate) : 0;
        int64_t base = amount;
        // If the amount plus the first tax does not fit, the base stays at the limit on that side
        // instead of wrapping to the other sign.
        if (compound && __builtin_add_overflow(amount, tax1, &base)) base = tax1 > 0 ? INT64_MAX : INT64_MIN;
        int64_t tax2 = useSecond ? PercentShareRounded(base, secondRate) : 0;
        return tax1 + tax2;
    }
    // Compound, the second tax is taken from the net first and charged with it.
    double rates[2] = {secondRate, rate};
    int64_t taxes[2] = {};
    IncludedTaxes(amount, rates, 2, compound, taxes);
    return taxes[0] + taxes[1];
}

namespace {

// Opens the table anew for each lookup; code with many lookups does better to hold the record and
// call the overloads that take it.
void ReadTax(const LProfile& profile, LRecord& tax) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(tax, "Tax");
}

}  // namespace

bool TaxFindIndexByName(const LProfile& profile, const char* name, int& index) {
    LRecord tax;
    ReadTax(profile, tax);
    index = TaxFindIndexByName(tax, name);
    return index > 0;
}

void GetTaxNameByIndex(const LProfile& profile, int choice, char* out260) {
    LRecord tax;
    ReadTax(profile, tax);
    GetTaxNameByIndex(tax, choice, out260);
}

// The number is an entry and not a choice: 0 means no tax and 1 the first entry. The name set for
// 0 is not kTaxNameNone, so TaxFindIndexByName does not turn it into choice 1.
void DocumentSetDefaultTaxFromIndex(const LRecord& tax, LDocumentRecord& document, int entry) {
    if (entry == 0) {
        document.SetDefaultTaxName("なし");
        document.SetDefaultCombinedTaxName("");
        document.SetDefaultTaxRate(0, 0, false);
        return;
    }
    char name[kShortTextSize], combined[kShortTextSize];
    GetTaxName(tax, entry, name);
    GetTaxCombined(tax, entry, combined);
    double rate, secondRate;
    bool flag;
    GetTaxRate(tax, entry, rate, secondRate, flag);
    document.SetDefaultTaxName(name);
    document.SetDefaultCombinedTaxName(combined);
    document.SetDefaultTaxRate(rate, secondRate, flag);
}
