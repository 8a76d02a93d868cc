// The business data context on a fresh data folder, switching businesses, and the
// in-memory storage of sample documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/store/LFileStoreDataStore.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/NewBusinessLook.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/framework/core/ScopedLocale.h"
#include "app/records/BusinessFormat.h"
#include "framework/core/LCurrencyFormat.h"

namespace {
using recordstest::StoreTest;

// Checks how a profile sets up a data folder, takes its money format from the stored options or
// the locale, and moves between businesses. Constructing an LProfile or calling SelectBusiness
// creates the tables and writes the defaults; a later load reads the options record back. The
// tests therefore prepare the folder, the options or the locale first and then look at both the
// profile's fields and the stored Misc records. The rest covers the customer name limit, currency
// names and the temporary storage, which needs no folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using Profile = StoreTest;

TEST_F(Profile, AnEmptyFolderGetsItsTablesAndDefaults) {
    LProfile profile;
    std::string shared = profile.dataFolder;
    // The default data folder must lie under the test's own home, so that a run does not touch the
    // real user's records.
    EXPECT_NE(std::string::npos, shared.find(home.Home()));
    for (const char* table : {"Invoices", "InvoicesRecurring", "InvoicesDrafts", "Orders", "OrdersRecurring",
                              "OrdersDrafts", "Quotes", "QuotesDrafts", "CreditNotes", "CreditNotesDrafts",
                              "SalesPerson", "Misc"})
        EXPECT_TRUE(IsFolder(shared + "/" + table)) << table;
    EXPECT_STREQ(shared.c_str(), profile.dataStore->path);
    EXPECT_STREQ("$", profile.currencyFormat.currencySymbol);
    EXPECT_STREQ(".", profile.currencyFormat.decimalSeparator);
    EXPECT_STREQ(",", profile.currencyFormat.groupSeparator);
    EXPECT_EQ(0, profile.currencyFormat.symbolPosition);

    LRecordTable misc;
    // A second handle on the folder reads what the constructor saved, independently of the
    // profile's own fields.
    misc.Open(shared.c_str(), "Misc", "ID");
    LRecord record;
    ASSERT_TRUE(misc.OpenRecord(record, "Options"));
    EXPECT_TRUE(record.GetBool("Init", 0));
    char text[260];
    struct Case {
        const char* record;
        const char* notes;
    } cases[] = {
        {"Invoice", "請求書のオプションに関するご質問は弊社までご連絡ください。"},
        {"Order", "この注文書のオプションに関するご質問は弊社までご連絡ください"},
        {"Quote", "見積書のオプションに関するご質問は弊社までご連絡ください。"},
        {"Receipt", "この領収書に関する詳細につきましては、弊社までお問い合わせください。"},
        {"CreditNote", "この貸方票に関するご質問は弊社までお気軽にお問い合わせください。"},
        {"PackingSlip", "梱包明細書に関するご質問は弊社までご連絡ください。"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(misc.OpenRecord(record, c.record)) << c.record;
        record.GetString("NotesText", "", text);
        EXPECT_STREQ(c.notes, text);
        record.GetString("FooterText", "", text);
        EXPECT_STREQ("ご利用ありがとうございます", text);
    }
}

TEST_F(Profile, SelectBusinessReadsTheOtherBusinessesOptions) {
    LProfile profile;
    std::string other = Folder() + "/Other";
    mkdir(other.c_str(), 0700);
    {
        // The block closes the options record before SelectBusiness reads the folder. With Init
        // already set, the business keeps these values instead of getting defaults.
        LRecordTable misc;
        misc.Open(other.c_str(), "Misc", "ID");
        LRecord options;
        misc.BindRecord(options, "Options");
        options.SetString("Init", "1");
        options.SetString("CurrencySymbol", "€uro-long-symbol");
        options.SetInt("CurrencyOrder", 1);
        options.SetInt("CurrencyDigits", 0);
        options.SetString("DecimalSymbol", ",");
        options.SetString("ThousandsSymbol", ".");
        options.SetInt("MeasurementUnits", 0);
    }
    SelectBusiness(profile, other.c_str());
    EXPECT_STREQ(other.c_str(), profile.dataFolder);
    EXPECT_TRUE(IsFolder(other + "/Invoices"));
    // The euro sign takes 3 bytes in UTF-8, so 3 + 7 bytes of "uro-lon" make the 10 that fit.
    EXPECT_STREQ("€uro-lon", profile.currencyFormat.currencySymbol);  // cut to 10 bytes
    EXPECT_EQ(1, profile.currencyFormat.symbolPosition);
    EXPECT_EQ(0, profile.currencyFormat.currencyDecimals);
    EXPECT_STREQ(",", profile.currencyFormat.decimalSeparator);
    EXPECT_EQ(0, profile.measurementUnits);
    // An empty path leaves the other business, and the symbol changes back from the euro to "$".
    SelectBusiness(profile, "");
    EXPECT_STREQ("$", profile.currencyFormat.currencySymbol);
}

// A business made under a locale keeps that locale's money: the options record is
// written once from it and read back the same on every later load.
TEST_F(Profile, ANewBusinessTakesTheLocalesMoneyFormat) {
    struct Case {
        const char* locale;
        const char* symbol;
        int order;
        int digits;
        const char* decimal;
        const char* thousands;
        const char* currencyType;
        const char* amount;  // 203,280 in main units
        int units;           // 0 millimetres, 1 inches
        bool program;        // made by the program's own processes
        int dateOrder;       // "PrintedDateOrder", -1 when the locale's order is kept
    } cases[] = {
        {"ja_JP.UTF-8", "￥", 0, 0, ".", ",", "JPY", "￥203,280", 0, false, -1},
        {"en_US.UTF-8", "$", 0, 2, ".", ",", "USD", "$203,280.00", 1, false, -1},
        {"de_DE.UTF-8", "€", 1, 2, ",", ".", "EUR", "203.280,00€", 0, false, -1},
        {"C.UTF-8", "$", 0, 2, ".", ",", "JPY", "$203,280.00", 0, false, -1},
        // The program: a locale that says how money and dates look keeps its say; one that
        // names no currency and no country gives the yen's ¥ and no decimals and the home
        // country's year-first dates, never "$" with two decimals beside a yen business.
        {"ja_JP.UTF-8", "￥", 0, 0, ".", ",", "JPY", "￥203,280", 0, true, -1},
        {"C.UTF-8", "¥", 0, 0, ".", ",", "JPY", "¥203,280", 0, true, 2},
    };
    ScopedTimeZone tokyo("Asia/Tokyo");
    // The setting outlives a single test, so a destructor turns it off again even when a skip or a
    // failed assertion leaves the test early.
    struct ProgramLookOff {
        ~ProgramLookOff() { NewBusinessesLookLikeTheirCurrency(false); }
    } off;
    for (const Case& c : cases) {
        // The locale has to be in force before SelectBusiness, because the money format is taken
        // from it when the options are first written.
        ScopedLocale locale(c.locale);
        if (!locale.Ok()) GTEST_SKIP() << "locale " << c.locale << " is not installed";
        NewBusinessesLookLikeTheirCurrency(c.program);
        // The program cases get a folder of their own. In a shared one, the second C.UTF-8 case
        // would find the options of the first and show "$" instead of "¥".
        std::string folder = Folder() + "/" + c.locale + (c.program ? "-program" : "");
        mkdir(folder.c_str(), 0700);
        // The first load writes the options and the second reads them back with a new profile;
        // both must give the same format.
        for (int load = 0; load < 2; load++) {
            LProfile profile;
            SelectBusiness(profile, folder.c_str());
            const LCurrencyFormat& format = profile.currencyFormat;
            EXPECT_STREQ(c.symbol, format.currencySymbol) << c.locale << " load " << load;
            EXPECT_EQ(c.order, format.symbolPosition) << c.locale;
            EXPECT_EQ(c.digits, format.currencyDecimals) << c.locale;
            EXPECT_STREQ(c.decimal, format.decimalSeparator) << c.locale;
            EXPECT_STREQ(c.thousands, format.groupSeparator) << c.locale;
            EXPECT_EQ(c.units, profile.measurementUnits) << c.locale << " load " << load;
            char text[260];
            int64_t amount = 203280;
            // Amounts are held in the smallest unit, so 203280 becomes 20328000 for two decimals
            // and prints as 203,280.00, while a yen amount stays as it is.
            for (int d = 0; d < c.digits; d++) amount *= 10;
            FormatMoney(profile, amount, text, "", c.digits, false, true, true);
            EXPECT_STREQ(c.amount, text) << c.locale;
        }
        LRecordTable misc;
        misc.Open(folder.c_str(), "Misc", "ID");
        LRecord options;
        // From here the stored record is checked and not the profile, so a value that was right
        // only in memory would fail.
        ASSERT_TRUE(misc.OpenRecord(options, "Options"));
        char text[260];
        options.GetString("CurrencySymbol", "", text);
        EXPECT_STREQ(c.symbol, text) << c.locale;
        EXPECT_EQ(c.digits, options.GetInt("CurrencyDigits", -1)) << c.locale;
        EXPECT_EQ(c.units, options.GetInt("MeasurementUnits", -1)) << c.locale;
        options.GetString("CurrencyType", "", text);
        EXPECT_STREQ(c.currencyType, text) << c.locale;
        // The default of -1 stands for no stored order. Only the program case under C.UTF-8 writes
        // one, the 2.
        EXPECT_EQ(c.dateOrder, options.GetInt("PrintedDateOrder", -1)) << c.locale;
    }
}

// The limit is the record's file name, whatever the length of the data folder's path.
TEST_F(Profile, CustomerNamesUpToTheFileNameLimit) {
    LProfile profile;
    std::string name;
    // A kanji is 3 bytes in UTF-8 and each byte takes 3 characters once escaped, so 26 of them
    // need 26 * 9 = 234. Two more give 252.
    for (int i = 0; i < 26; i++) name += "株";
    EXPECT_FALSE(CustomerNameTooLong(profile, name.c_str())) << "26 kanji: 234 escaped bytes";
    name += "式会";
    EXPECT_TRUE(CustomerNameTooLong(profile, name.c_str())) << "28 kanji: 252 escaped bytes";
    // Plain letters are not lengthened by escaping, so they show the exact limit: 251 bytes fit
    // and 252 do not.
    EXPECT_FALSE(CustomerNameTooLong(profile, std::string(251, 'a').c_str()));
    EXPECT_TRUE(CustomerNameTooLong(profile, std::string(252, 'a').c_str()));
}

// The whole symbol has to match: "€x" is not taken for the euro and gets the dollar names, as "$"
// does. The half-width and the full-width yen sign give the same names.
TEST(CurrencyUnits, NamesBySymbol) {
    struct Case {
        const char* symbol;
        const char* main;
        const char* fraction;
    } cases[] = {{"€", "ユーロ", "セント"}, {"£", "Pound", "Pence"}, {"¥", "円", "銭"},
                 {"￥", "円", "銭"},         {"€x", "ドル", "セント"},  {"$", "ドル", "セント"}};
    for (const Case& c : cases) {
        char main[260], fraction[260];
        CurrencySymbolToText(c.symbol, main, fraction);
        EXPECT_STREQ(c.main, main) << c.symbol;
        EXPECT_STREQ(c.fraction, fraction) << c.symbol;
    }
}

// Follows one sample through the storage: opening or deleting an unknown id fails, binding makes
// an entry, and Close or Flush hands the record's values over to it. Later changes reach the
// stored entry only in that way.
TEST(TempRecordStorage, SamplesLiveOnlyInMemory) {
    LQVTempRecordStorage storage;
    LRecord r;
    EXPECT_FALSE(storage.OpenRecord(r, "DFT1"));
    EXPECT_FALSE(r.IsBound());
    EXPECT_FALSE(storage.DeleteRecord("DFT1"));
    ASSERT_TRUE(storage.BindRecord(r, "DFT1"));
    EXPECT_TRUE(r.IsBound());
    // A newly bound record has no value list until the first value is set, so callers must expect
    // null here.
    EXPECT_EQ(nullptr, r.GetValues());
    r.SetString("Customer", "A");
    r.Close();
    EXPECT_EQ(1, storage.GetCount());
    LRecord again;
    ASSERT_TRUE(storage.OpenRecord(again, "DFT1"));
    // A sample counts as unsaved from the moment it is opened, before anything in it is changed.
    EXPECT_TRUE(again.IsDirty());
    char text[260];
    again.GetString("Customer", "", text);
    EXPECT_STREQ("A", text);
    again.RemoveValue("Customer");
    again.SetString("Total", "5");
    EXPECT_TRUE(again.Flush());
    LRecord* stored = storage.FindRecord("DFT1");
    ASSERT_NE(nullptr, stored);
    // Flush passes removals on as well: the stored entry loses Customer and does not merely gain
    // Total.
    EXPECT_FALSE(stored->HasValue("Customer"));
    EXPECT_TRUE(stored->HasValue("Total"));
    // A renamed sample no longer finds its stored twin.
    again.SetId("DFT2");
    again.SetString("Total", "6");
    again.Close();
    // The 6 set after the renaming reaches neither entry: DFT1 keeps its 5 and no DFT2 comes into
    // being.
    EXPECT_EQ(5, storage.FindRecord("DFT1")->GetInt("Total", 0));
    EXPECT_EQ(nullptr, storage.FindRecord("DFT2"));

    ASSERT_TRUE(storage.BindRecord(r, "DFT3"));
    // Binding alone made the entry for DFT3, so it stays in the storage although the record is
    // reset without a value.
    r.Reset();
    EXPECT_EQ(2, storage.GetCount());
    EXPECT_TRUE(storage.DeleteRecord("DFT1"));
    EXPECT_EQ(1, storage.GetCount());
    EXPECT_NE(nullptr, storage.FindRecord("DFT3"));
}

TEST(TempRecordStorage, ResizeKeepsEntriesAndCapacity) {
    LQVTempRecordStorage storage;
    // Declared after the storage, these records are destroyed before it, while the storage they
    // are bound to still exists.
    LRecord a, b;
    storage.BindRecord(a, "1");
    storage.BindRecord(b, "2");
    storage.Resize(5);
    // Growing adds empty entries that count at once, so two records become a count of 5, and a
    // search by id still works among them.
    EXPECT_EQ(5, storage.GetCount());
    EXPECT_NE(nullptr, storage.FindRecord("2"));
    storage.Resize(2);
    // Index 7 lies beyond the two entries left, so nothing is removed and the count stays at 2.
    storage.RemoveAt(7);
    EXPECT_EQ(2, storage.GetCount());
}

}  // namespace
