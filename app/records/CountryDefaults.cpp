/*
 * Fills a tax record from a table of dated country rows, and later merges in the rows that have
 * come into force since the last check. Tax entries are numbered from 1, with their count in
 * "TaxSystem" and the chosen one in "DefaultRate". Both ways through set the single rates first
 * and the combined "A+B" entries afterwards, because a combined entry takes its rates from its
 * parts, looked up by name. Unless they return early, both finish by storing today as the check
 * date, which is the lower bound for the rows the next check takes.
 */
#include "app/records/CountryDefaults.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/records/Countries.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecordsUserSettings.h"
#include "app/records/TaxPresets.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LDate.h"
#include "framework/core/LFormat.h"
#include "framework/core/LNamedStringList.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

constexpr const char* kCheckSection = "TaxUpdates";
constexpr const char* kCheckKey = "CheckDate";
constexpr const char* kNeverChecked = "1970-01-01";
// Entries of one country's table rows that a check can add at most.
constexpr int kMaxAddedEntries = 64;

// Only the first two letters are compared, so a longer text beginning with "CA" also matches the
// "CA" rows; null or shorter text matches none.
bool SameCountry(const LCountryTaxPreset& row, const char* country) {
    return country && strncmp(row.country, country, 2) == 0 && strlen(country) >= 2;
}

void EntryKey(char* key, const char* format, int entry) { LFormatToChars(key, 64, format, entry); }

void SetEntryName(LRecord& tax, int entry, const char* name) {
    char key[64];
    EntryKey(key, "TaxName%d", entry);
    tax.SetString(key, name);
}

void SetCombinedText(LRecord& tax, int entry, const char* text) {
    char key[64];
    EntryKey(key, "TaxCombined%d", entry);
    tax.SetString(key, text);
}

// Splits "A+B" at the first "+" into two parts of at most 259 bytes.
void SplitCombined(const char* name, char* first, char* second) {
    // Without a "+" the whole name is the first part and the second is empty; "A+B+C" gives "A"
    // and "B+C".
    const char* plus = strchr(name, '+');
    size_t n = plus ? static_cast<size_t>(plus - name) : strlen(name);
    if (n > kShortTextSize - 1) n = kShortTextSize - 1;
    memcpy(first, name, n);
    first[n] = 0;
    LShortString rest(plus ? plus + 1 : "");
    strcpy(second, rest.GetText());
}

// Index 0 means that no entry has the name, and the rate is then 0. For a combined entry only the
// first of its two rates is returned.
double FirstRateOfName(const LRecord& tax, const char* name) {
    int entry = FindTaxIndexByName(tax, name);
    if (entry == 0) return 0;
    double rate, second;
    bool combined;
    GetTaxRate(tax, entry, rate, second, combined);
    return rate;
}

}  // namespace

LCountryRegistration CountryRegistration(const char* country) {
    static const struct {
        const char* country;
        LCountryRegistration registration;
    } kRegistrations[] = {
        // The qualified-invoice issuer number: T and thirteen digits.
        {"JP", {"登録番号：", "T1234567890123", "部署名、担当者への連絡事項など"}},
        {"AU", {"ABN：", "12 345 678 901", "ABN: 12 345 678 901"}},
        {"NZ", {"GST番号：", "123-456-789", "GST: 123-456-789"}},
        {"CA", {"GST/HST番号：", "123456789RT0001", "GST/HST: 123456789RT0001"}},
        {"GB", {"VAT登録番号：", "GB123456789", "VAT: GB123456789"}},
    };
    // The code must match exactly; null and countries not in the list fall through to the general
    // label and samples below.
    for (const auto& r : kRegistrations)
        if (country && strcmp(country, r.country) == 0) return r.registration;
    return {"登録番号：", "123456789", "部署名、担当者への連絡事項など"};
}

void SetPaperSize(LRecord& options, int value) {
    options.SetInt("PaperSize", value == 1 || value == 2 || value == 24 || value == 25 ? value : 0);
}

int GetPaperSize(const LRecord& options) {
    int value = options.GetInt("PaperSize", 0);
    // The value is filtered on reading too, so one that reached the record without SetPaperSize
    // still comes out as one of the accepted sizes or 0.
    return value == 1 || value == 2 || value == 24 || value == 25 ? value : 0;
}

// Matching rows are numbered from 1 in table order and written over the entries with those
// numbers. When no row matches, the tax record stays as it was and only the check date moves.
void ApplyCountryTaxDefaultsAt(LRecord& tax, const char* country, const char* subRegion, time_t now) {
    if (!subRegion) subRegion = "";
    if (country && strcmp(country, "CA") == 0 && !subRegion[0]) return;
    char today[kShortTextSize];
    LDateToText(now, today);
    int count = 0, combined = 0;
    for (const LCountryTaxPreset* row = CountryTaxPresetsGet(); row->country; row++) {
        if (!SameCountry(*row, country)) continue;
        if (subRegion[0] && strcmp(row->subRegion, subRegion) != 0) continue;
        // Dates are compared as text, which orders them correctly only while both are written year
        // first with fixed widths. An empty start date sorts before today and passes; a row with a
        // future start or with an end date is left out.
        if (strcmp(row->startDate, today) > 0 || row->endDate[0]) continue;
        count++;
        SetEntryName(tax, count, row->name);
        // A combined row gets only its name and period here, since the parts it refers to may
        // stand later in the table.
        if (!strchr(row->name, '+'))
            SetTaxRateEntry(tax, count, false, row->rate, 0);
        else
            combined = count;
        TaxSetPeriod(tax, count, row->startDate, row->endDate);
    }
    if (count > 0) {
        tax.SetInt("TaxSystem", count);
        tax.SetInt("DefaultRate", 1);
        tax.SetString("TaxInclusive", "0");
        tax.SetString("CountryCode", country);
        tax.SetString("SubRegion", subRegion);
        if (combined) {
            char name[kShortTextSize], first[kShortTextSize], second[kShortTextSize];
            GetTaxName(tax, combined, name);
            SplitCombined(name, first, second);
            // With A at 5 and B at 7, the entry "A+B" gets the rates 5 and 7; a part missing from
            // the list counts as 0.
            SetTaxRateEntry(tax, combined, false, FirstRateOfName(tax, first), FirstRateOfName(tax, second));
            SetCombinedText(tax, combined, name);
        }
    }
    // Rows in force today have been taken above, so the next check must start after this date.
    RecordsUserSettingSet(kCheckSection, kCheckKey, today);
}

void ApplyCountryTaxDefaults(LRecord& tax, const char* country, const char* subRegion) {
    ApplyCountryTaxDefaultsAt(tax, country, subRegion, time(nullptr));
}

// Runs in two passes: the first re-dates or adds entries, the second gives the added combined
// entries their rates. An existing entry never has its rate changed; a new rate arrives as a
// further entry with the rate in its name, and the old one stays in the list.
void CheckTaxRateUpdatesAt(const char* country, LRecord& tax, const char* subRegion, time_t now,
                           const LCountryTaxPreset* table) {
    if (!subRegion) subRegion = "";
    char today[kShortTextSize], lastText[kShortTextSize];
    LDateToText(now, today);
    RecordsUserSettingGet(kCheckSection, kCheckKey, kNeverChecked, lastText);
    time_t last = 0;
    LDateFromText(last, lastText);
    // The interval is 30 days and one second. Returning here leaves the check date alone, so rows
    // that fall due in the meantime are still picked up by the next check that runs. A clock set
    // back before the last check gives a negative difference and also returns.
    if (static_cast<int64_t>(now) - static_cast<int64_t>(last) < kTaxUpdateCheckInterval) return;

    int oldCount = tax.GetInt("TaxSystem", 0);
    int count = oldCount;
    int combinedEntries[kMaxAddedEntries];
    int combinedCount = 0;
    LNamedStringList renamed;   // old name -> new name
    LNamedStringList newRates;  // old name -> its new rate ("%f")
    bool matched = false;
    for (const LCountryTaxPreset* row = table; row->country; row++) {
        // An empty sub-region takes the rows of every region of the country.
        bool match = SameCountry(*row, country) && (!subRegion[0] || strcmp(row->subRegion, subRegion) == 0);
        if (!match) {
            // The scan stops at the first row that no longer matches, so the rows of one country
            // and region must stand together in the table; a second block further down would not
            // be read.
            if (matched) break;
            continue;
        }
        matched = true;
        if (!row->startDate[0]) continue;
        // The window excludes the last check and includes today. With a check on 2019-09-15 and
        // another on 2019-10-20, a row starting 2019-10-01 is taken, while one starting 2019-09-15
        // belonged to the earlier check.
        if (!(strcmp(lastText, row->startDate) < 0 && strcmp(row->startDate, today) <= 0)) continue;

        char entryName[kShortTextSize];
        int found = 0;
        // Only entries present before this check are searched; those added in this pass are
        // numbered above oldCount.
        for (int k = 1; k <= oldCount && !found; k++) {
            GetTaxName(tax, k, entryName);
            if (strcmp(entryName, row->name) == 0) found = k;
        }
        char addName[kShortTextSize];
        LShortString rowName(row->name);
        strcpy(addName, rowName.GetText());
        bool makeDefault = false;
        if (found) {
            double rate, second;
            bool flag;
            GetTaxRate(tax, found, rate, second, flag);
            // The two rates are summed so that combined entries can be compared as well: 5 and 7
            // equal a row at 12. The tolerance allows next to no rounding difference. An unchanged
            // rate needs only its new period.
            if (fabs(rate + second - row->rate) <= 0x1p-52) {
                TaxSetPeriod(tax, found, row->startDate, row->endDate);
                continue;
            }
            char rateText[kShortTextSize];
            LFormatTo260(rateText, "%.6lf", row->rate);
            TrimTrailingZeros(rateText);
            // If "Tax" stands at 5 and the row says 7.5, the text "7.500000" is trimmed to "7.5"
            // and the new entry is named "Tax(7.5%)".
            LFormatTo260(addName, "%s(%s%%)", row->name, rateText);
            int existing = 0;
            for (int l = 1; l <= oldCount && !existing; l++) {
                GetTaxName(tax, l, entryName);
                if (strcmp(entryName, addName) == 0) existing = l;
            }
            // The list already has an entry for this rate under this name, so it is given the new
            // period; adding it again would leave two entries with one name.
            if (existing) {
                TaxSetPeriod(tax, existing, row->startDate, row->endDate);
                continue;
            }
            char mapRate[kShortTextSize];
            LFormatTo260(mapRate, "%f", row->rate);
            // Keyed by the old name, because combined names still refer to their parts by it when
            // the second pass looks them up.
            renamed.Set(row->name, addName);
            newRates.Set(row->name, mapRate);
            // When the replaced entry was the default, its successor takes over that role;
            // otherwise the default stays where it is.
            makeDefault = tax.GetInt("DefaultRate", 0) == found;
        }
        int m = count + 1;
        SetEntryName(tax, m, addName);
        if (strchr(row->name, '+')) {
            if (combinedCount < kMaxAddedEntries) combinedEntries[combinedCount++] = m;
        } else {
            SetTaxRateEntry(tax, m, false, row->rate, 0);
        }
        TaxSetPeriod(tax, m, row->startDate, row->endDate);
        count = m;
        if (makeDefault) tax.SetInt("DefaultRate", m);
    }
    // A check that added no entry leaves the record alone: it runs on every load of the
    // options, for pages that only show records too.
    if (count != oldCount) tax.SetInt("TaxSystem", count);

    // Runs after all rows have been read, so parts added by this same check can be found wherever
    // they stood in the table.
    for (int i = 0; i < combinedCount; i++) {
        int m = combinedEntries[i];
        char name[kShortTextSize], parts[2][kShortTextSize];
        GetTaxName(tax, m, name);
        SplitCombined(name, parts[0], parts[1]);
        double rates[2];
        for (int p = 0; p < 2; p++) {
            int u = FindTaxIndexByName(tax, parts[p]);
            LNameValueNode* rate = newRates.Find(parts[p]);
            // A part is resolved in one of three ways: added in this check under its own name,
            // replaced by an entry with a new rate, or unchanged, with 0 when it is absent. Say A
            // is at 5 and B at 7, and rows bring A to 6.5 and add "A+B": A is found at its old
            // entry, so its rate comes from newRates, and the combined entry gets 6.5 and 7 with
            // the text "A(6.5%)+B".
            if (u > oldCount) {
                rates[p] = FirstRateOfName(tax, parts[p]);
            } else if (rate) {
                rates[p] = strtod(rate->value.GetText(), nullptr);
                // The name is copied out first because the fallback passed to Get is the same
                // buffer that strcpy then writes to.
                LShortString newName(renamed.Get(parts[p], parts[p]));
                strcpy(parts[p], newName.GetText());
            } else {
                rates[p] = u ? FirstRateOfName(tax, parts[p]) : 0;
            }
        }
        SetTaxRateEntry(tax, m, false, rates[0], rates[1]);
        LStringLongTemplate<char> text;
        text.Format("%s+%s", parts[0], parts[1]);
        // Two parts of up to 259 bytes and the "+" can reach 519 bytes, so the text is joined in a
        // long string and then passed through a short one.
        LShortString cut(text.GetText());
        SetCombinedText(tax, m, cut.GetText());
    }
    // The date moves even when no row was due, which starts the next waiting period.
    RecordsUserSettingSet(kCheckSection, kCheckKey, today);
}

void CheckTaxRateUpdates(const char* country, LRecord& tax, const char* subRegion) {
    CheckTaxRateUpdatesAt(country, tax, subRegion, time(nullptr), CountryTaxPresetsGet());
}

void ApplyCountryDefaults(const LRecordTable& misc, const char* country, LRecord& options, LRecord& tax,
                          LRecord& invoiceSettings, LRecord& orderSettings) {
    // No province is known at this point, so for "CA" this call leaves the tax list and the check
    // date untouched while the other presets below still apply.
    ApplyCountryTaxDefaults(tax, country, "");
    if (country && strcmp(country, "AU") == 0) {
        invoiceSettings.SetString("Title", "タックスインボイス");
        orderSettings.SetString("Title", "受注書");
    }
    options.SetString("SalesTaxLabel", "消費税");
    bool letter = country && (strcmp(country, "CA") == 0 || strcmp(country, "US") == 0);
    SetPaperSize(options, letter ? 1 : 0);
    misc.UpdateRecordWith("Company", [](LRecord& company) {
        company.SetString("PaymentMethodsList", "現金,小切手,クレジットカード,銀行振込み,その他");
        return true;
    });
}

void RegionalOptionsCheckTaxUpdates(const LRecordTable& misc, const char* country) {
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    CheckTaxRateUpdates(country, tax, "");
}

void RegionalOptionsApplyCountryDefaults(const LRecordTable& misc, LRecord& options, const char* country) {
    LRecord tax, invoice, order;
    misc.OpenOrCreateRecord(tax, "Tax");
    misc.OpenOrCreateRecord(invoice, "Invoice");
    misc.OpenOrCreateRecord(order, "Order");
    ApplyCountryDefaults(misc, country, options, tax, invoice, order);
}
