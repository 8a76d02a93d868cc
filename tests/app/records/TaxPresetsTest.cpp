// Country presets of new businesses, the dated rate check, tax list helpers and the
// default currency.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "app/records/Countries.h"
#include "app/records/CountryDefaults.h"
#include "app/records/LDocumentRecord.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecordsUserSettings.h"
#include "app/records/MemoryUserSettings.h"
#include "app/records/TaxPresets.h"
#include "app/records/TaxSettings.h"
#include "support/TempDir.h"

namespace {

// Calls the tax and country functions on records built in each test and reads the stored keys
// back. The fixture swaps the user settings for the in-memory map named here, so the last check
// date that the preset and rate check calls save can be read and set directly. Dates go in as
// explicit timestamps, and the rate check is given its own small table, so neither the clock nor
// the real presets decide its result.
std::map<std::string, std::string>& g_settings = testsupport::MemoryUserSettings();
constexpr auto ReadSetting = testsupport::MemoryUserSettingsRead;
constexpr auto WriteSetting = testsupport::MemoryUserSettingsWrite;

class TaxPresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is shared by the tests, so a check date left by one could decide whether the
        // next one's rate check is due.
        g_settings.clear();
        RecordsSetUserSettingsAccess(ReadSetting, WriteSetting);
    }
    void TearDown() override { RecordsSetUserSettingsAccess(nullptr, nullptr); }
    // At noon an hour of summer time cannot move the date. struct tm counts years from 1900 and
    // months from 0, so 2025-04-01 goes in as 125, 3, 1, and a tm_isdst of -1 lets mktime work out
    // summer time itself.
    static time_t Noon(int y, int m, int d) {
        struct tm t {};
        t.tm_year = y - 1900, t.tm_mon = m - 1, t.tm_mday = d, t.tm_hour = 12, t.tm_isdst = -1;
        return mktime(&t);
    }
    static std::string Text(const LRecord& r, const char* key) {
        char out[260];
        r.GetString(key, "<none>", out);
        return out;
    }
    // Asks count first, because operator[] would insert an empty entry for a missing date into the
    // settings under test.
    static std::string CheckDate() { return g_settings.count("TaxUpdates/CheckDate") ? g_settings["TaxUpdates/CheckDate"] : ""; }
};

TEST_F(TaxPresetsTest, TableKeepsCountriesTogether) {
    size_t rows = 0;
    for (const LCountryTaxPreset* row = CountryTaxPresetsGet(); row->country; row++) rows++;
    EXPECT_EQ(rows, 282u);
    std::map<std::string, bool> closed;
    std::map<std::string, int> names;
    std::string current;
    for (const LCountryTaxPreset* row = CountryTaxPresetsGet(); row->country; row++) {
        std::string key = std::string(row->country) + "-" + row->subRegion;
        // Lines name their tax: two taxes of one name could never be told apart.
        if (!row->startDate[0] && !row->endDate[0]) {
            EXPECT_EQ(++names[key + "-" + row->name], 1) << key << " lists " << row->name << " twice";
        }
        // A key is closed once another follows it. Rows in the order JP, KR, JP close JP at the
        // second row, so the third one fails.
        if (key != current) {
            EXPECT_FALSE(closed[key]) << key << " rows are split";
            if (!current.empty()) closed[current] = true;
            current = key;
        }
    }
}

TEST_F(TaxPresetsTest, CountryPresets) {
    LRecord jp;
    // JP gets two entries with the first as default. A stored rate reads as first rate, second
    // rate and flag.
    ApplyCountryTaxDefaultsAt(jp, "JP", "", Noon(2025, 4, 1));
    EXPECT_EQ(jp.GetInt("TaxSystem", 0), 2);
    EXPECT_EQ(Text(jp, "TaxName1"), "消費税(10%)");
    EXPECT_EQ(Text(jp, "TaxRate1"), "10.000000/0.000000/0");
    EXPECT_EQ(Text(jp, "TaxName2"), "消費税(8%)");
    EXPECT_EQ(Text(jp, "TaxRate2"), "8.000000/0.000000/0");
    EXPECT_EQ(jp.GetInt("DefaultRate", 0), 1);
    EXPECT_EQ(Text(jp, "TaxInclusive"), "0");
    EXPECT_EQ(CheckDate(), "2025-04-01");

    g_settings.clear();
    LRecord bc;
    ApplyCountryTaxDefaultsAt(bc, "CA", "BC", Noon(2025, 4, 1));
    EXPECT_EQ(bc.GetInt("TaxSystem", 0), 3);
    EXPECT_EQ(Text(bc, "TaxName1"), "GST+PST");
    EXPECT_EQ(Text(bc, "TaxRate1"), "5.000000/7.000000/0");
    EXPECT_EQ(Text(bc, "TaxCombined1"), "GST+PST");
    EXPECT_EQ(Text(bc, "TaxRate3"), "7.000000/0.000000/0");
    EXPECT_EQ(Text(bc, "SubRegion"), "BC");

    g_settings.clear();
    LRecord ca;
    ApplyCountryTaxDefaultsAt(ca, "CA", "", Noon(2025, 4, 1));
    // Without a region CA gets nothing: no value is written, and the check date stays unset too.
    EXPECT_EQ(ca.GetValues(), nullptr);
    EXPECT_EQ(CheckDate(), "");

    LRecord us;
    ApplyCountryTaxDefaultsAt(us, "US", "", Noon(2025, 4, 1));
    // US gets no tax entries either, yet its call does store the date, unlike CA without a region.
    EXPECT_FALSE(us.HasValue("TaxSystem"));
    EXPECT_EQ(CheckDate(), "2025-04-01");
}

TEST_F(TaxPresetsTest, AustralianBusinessDefaults) {
    testsupport::TempDir dir;
    LRecordTable misc;
    misc.OpenFolder(dir.Path().c_str(), "Misc");
    LRecord options, tax, invoice, order;
    ApplyCountryDefaults(misc, "AU", options, tax, invoice, order);
    EXPECT_EQ(Text(invoice, "Title"), "タックスインボイス");
    EXPECT_EQ(Text(order, "Title"), "受注書");
    EXPECT_EQ(Text(tax, "TaxName1"), "GST");
    EXPECT_EQ(Text(tax, "TaxRate1"), "10.000000/0.000000/0");
    EXPECT_EQ(Text(options, "SalesTaxLabel"), "消費税");
    EXPECT_EQ(options.GetInt("PaperSize", -1), 0);
    LRecord company;
    ASSERT_TRUE(misc.OpenRecord(company, "Company"));
    EXPECT_EQ(Text(company, "PaymentMethodsList"), "現金,小切手,クレジットカード,銀行振込み,その他");

    LRecord usOptions, usTax, a, b;
    ApplyCountryDefaults(misc, "US", usOptions, usTax, a, b);
    EXPECT_EQ(usOptions.GetInt("PaperSize", -1), 1);
    // Not every number is kept: 3 reads back as 0, while 24 reads back unchanged.
    SetPaperSize(usOptions, 3);
    EXPECT_EQ(GetPaperSize(usOptions), 0);
    SetPaperSize(usOptions, 24);
    EXPECT_EQ(GetPaperSize(usOptions), 24);
}

TEST_F(TaxPresetsTest, RateCheckDateRules) {
    static const LCountryTaxPreset table[] = {
        {"DE", "", "MwSt(19%)", 19, "", ""},
        {"JP", "", "消費税", 10, "", ""},
        {"JP", "", "消費税", 12, "2025-10-01", ""},
        {"JP", "", "軽減", 8, "2025-10-01", "2026-03-31"},
        {"JP", "", "将来", 15, "2030-01-01", ""},
        {"KR", "", "消費税", 99, "2025-10-01", ""},
        {nullptr, "", "", 0, "", ""},
    };
    LRecord tax;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxName1", "消費税");
    SetTaxRateEntry(tax, 1, false, 10, 0);
    tax.SetString("TaxName2", "軽減");
    SetTaxRateEntry(tax, 2, false, 8, 0);

    // From 20 September to 19 October is 10 + 19 days, too soon for another check, so neither the
    // date nor the entries move.
    g_settings["TaxUpdates/CheckDate"] = "2025-09-20";
    CheckTaxRateUpdatesAt("JP", tax, "", Noon(2025, 10, 19), table);  // 29 days
    EXPECT_EQ(CheckDate(), "2025-09-20");
    EXPECT_EQ(tax.GetInt("TaxSystem", 0), 2);

    // Now the check is due. The 12 percent row began between the last check and today, and its
    // rate differs from that of entry 1 with the same name, so it becomes entry 3 with the rate in
    // its name, and the default moves from 1 to 3.
    CheckTaxRateUpdatesAt("JP", tax, "", Noon(2025, 10, 21), table);  // 31 days
    EXPECT_EQ(CheckDate(), "2025-10-21");
    EXPECT_EQ(tax.GetInt("TaxSystem", 0), 3);
    EXPECT_EQ(Text(tax, "TaxName3"), "消費税(12%)");
    EXPECT_EQ(Text(tax, "TaxRate3"), "12.000000/0.000000/0");
    EXPECT_EQ(tax.GetInt("DefaultRate", 0), 3);
    // Same rate: only the period is set; rows not yet in force and other countries' rows
    // change nothing.
    EXPECT_EQ(Text(tax, "StartDate2"), "2025-10-01");
    EXPECT_EQ(Text(tax, "EndDate2"), "2026-03-31");
    EXPECT_EQ(FindTaxIndexByName(tax, "将来"), 0);

    // A row that took effect before the last check is not applied again.
    g_settings["TaxUpdates/CheckDate"] = "2025-10-01";
    // 61 days have passed, so the check is due, but the rows start on the very day of the last
    // check. That day counts as already handled, and the entry count stays 3.
    CheckTaxRateUpdatesAt("JP", tax, "", Noon(2025, 12, 1), table);
    EXPECT_EQ(tax.GetInt("TaxSystem", 0), 3);

    // A check with nothing to apply moves only the date: a business without tax entries
    // keeps its record as it was (the check runs for pages that only show records).
    LRecord none;
    CheckTaxRateUpdatesAt("US", none, "", Noon(2026, 6, 1), table);
    EXPECT_EQ(CheckDate(), "2026-06-01");
    EXPECT_FALSE(none.IsDirty());
    EXPECT_FALSE(none.HasValue("TaxSystem"));
}

TEST_F(TaxPresetsTest, CountriesAndCurrencies) {
    EXPECT_STREQ(GetDefaultCurrencyCodeFor("DE"), "EUR");
    EXPECT_STREQ(GetDefaultCurrencyCodeFor("GB"), "GBP");
    EXPECT_STREQ(GetDefaultCurrencyCodeFor("JP"), "JPY");
    EXPECT_STREQ(GetDefaultCurrencyCodeFor("CH"), "CHF");
    EXPECT_STREQ(GetDefaultCurrencyCodeFor("QQ"), "USD");
    EXPECT_STREQ(GetDefaultCurrencyCodeFor(""), "USD");
    EXPECT_STREQ(CountryNameFromCode("TD"), "チャド");
    EXPECT_STREQ(CountryCodeFromName("トンガ"), "TO");
    EXPECT_STREQ(CountryCodeFromName("ハイチ"), "HI");
    // Names are matched as the table writes them; a miss gives an empty string, not null.
    EXPECT_STREQ(CountryCodeFromName("Japan"), "");
    size_t count = 0;
    CountryTableGet(count);
    EXPECT_EQ(count, 239u);
}

TEST(TaxSettings, EntriesNamesAndRates) {
    LRecord tax;
    tax.SetInt("TaxSystem", 3);
    tax.SetInt("DefaultRate", 2);
    tax.SetString("TaxName2", "軽減");
    tax.SetString("TaxRate2", "8");
    tax.SetString("TaxName3", "無し");
    tax.SetString("TaxRate3", "5.5/2.25/1");
    char name[260];
    GetTaxName(tax, 1, name);
    EXPECT_STREQ(name, "消費税");
    // Entry 7 is past the three entries, so the name of the default, entry 2, comes back.
    GetTaxName(tax, 7, name);
    EXPECT_STREQ(name, "軽減");
    double r1, r2;
    bool flag;
    GetTaxRate(tax, 2, r1, r2, flag);
    EXPECT_DOUBLE_EQ(r1, 8);
    EXPECT_FALSE(flag);
    GetTaxRate(tax, 3, r1, r2, flag);
    EXPECT_DOUBLE_EQ(r1, 5.5);
    EXPECT_DOUBLE_EQ(r2, 2.25);
    EXPECT_TRUE(flag);
    EXPECT_EQ(FindTaxIndexByName(tax, "軽減"), 2);
    EXPECT_EQ(FindTaxIndexByName(tax, "GST"), 0);
    // Unlike FindTaxIndexByName, this gives the place in a list that opens with the no-tax choice,
    // so entry 2 is found at 3. 無し gives 1 although entry 3 bears that name, and 0 means not
    // found.
    EXPECT_EQ(TaxFindIndexByName(tax, "無し"), 1);
    EXPECT_EQ(TaxFindIndexByName(tax, "軽減"), 3);
    EXPECT_EQ(TaxFindIndexByName(tax, ""), 0);
    tax.SetString("TaxName4", "vat");
    // The count has to take in entry 4, so that the miss below comes from the letter case of the
    // name and not from the count.
    tax.SetInt("TaxSystem", 4);
    EXPECT_EQ(FindTaxIndexByName(tax, "VAT"), 0);

    TaxResetSystem(tax);
    EXPECT_EQ(tax.GetInt("TaxSystem", -1), 0);
    EXPECT_FALSE(tax.HasValue("TaxName2"));

    char text[260] = "10.000000";
    // Works in place and drops the decimal point once no decimals are left. Zeros before the point
    // stay: 10.000000 becomes 10, not 1.
    TrimTrailingZeros(text);
    EXPECT_STREQ(text, "10");
    strcpy(text, "7.500000");
    TrimTrailingZeros(text);
    EXPECT_STREQ(text, "7.5");
    strcpy(text, "0.000");
    TrimTrailingZeros(text);
    EXPECT_STREQ(text, "0");
}

TEST(TaxSettings, ComputeTaxAmount) {
    // An inclusive amount already contains its tax: 1100 at 10 percent holds 1100 x 10 / 110 =
    // 100. Compound charges the second rate on the amount plus the first tax: 50 + 1050 x 0.09975
    // = 154.74, so 155, against 50 + 99.75 = 149.75, so 150, without it. Halves round upward, not
    // away from zero: 100.5 gives 101 and -100.5 gives -100. A negative rate gives no tax.
    struct Case {
        int64_t amount;
        bool inclusive, compound;
        double rate, second;
        int64_t expected;
    } cases[] = {
        {1100, true, false, 10, 0, 100},
        {1000, false, true, 5, 9.975, 155},
        {1000, false, false, 5, 9.975, 150},
        {1005, false, false, 10, 0, 101},
        {-1005, false, false, 10, 0, -100},
        {1150, true, false, 5, 10, 150},
        {0, false, false, 10, 0, 0},
        {1000, false, false, -5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTaxAmount(c.amount, c.inclusive, c.compound, c.rate, c.second), c.expected) << c.amount;
}

}  // namespace

namespace {

TEST(TaxSettings, DocumentDefaultTaxFromAnEntry) {
    LRecord tax;
    tax.SetInt("TaxSystem", 1);
    tax.SetString("TaxName1", "GST+PST");
    tax.SetString("TaxCombined1", "GST+PST");
    SetTaxRateEntry(tax, 1, false, 5, 7);
    LInvoiceRecord invoice;
    DocumentSetDefaultTaxFromIndex(tax, invoice, 1);
    char text[260];
    invoice.GetDefaultTaxName(text);
    EXPECT_STREQ(text, "GST+PST");
    invoice.GetDefaultCombinedTaxName(text);
    EXPECT_STREQ(text, "GST+PST");
    double r1, r2;
    bool flag;
    invoice.GetDefaultTaxRate(r1, r2, flag);
    EXPECT_DOUBLE_EQ(r1, 5);
    EXPECT_DOUBLE_EQ(r2, 7);
    // Index 0 stands for no tax. The invoice still holds entry 1, so its name and rate must be
    // replaced, not left in place.
    DocumentSetDefaultTaxFromIndex(tax, invoice, 0);
    invoice.GetDefaultTaxName(text);
    EXPECT_STREQ(text, "なし");
    invoice.GetDefaultTaxRate(r1, r2, flag);
    EXPECT_DOUBLE_EQ(r1, 0);
}

}  // namespace
