// The business data context on a fresh data folder, switching businesses, and the
// in-memory storage of sample documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/store/LFileStoreDataStore.h"
#include "app/records/LProfile.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {
using recordstest::StoreTest;

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using Profile = StoreTest;

TEST_F(Profile, AnEmptyFolderGetsItsTablesAndDefaults) {
    LProfile profile;
    std::string shared = profile.dataFolder;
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
    EXPECT_STREQ("€uro-lon", profile.currencyFormat.currencySymbol);  // cut to 10 bytes
    EXPECT_EQ(1, profile.currencyFormat.symbolPosition);
    EXPECT_EQ(0, profile.currencyFormat.currencyDecimals);
    EXPECT_STREQ(",", profile.currencyFormat.decimalSeparator);
    EXPECT_EQ(0, profile.measurementUnits);
    SelectBusiness(profile, "");
    EXPECT_STREQ("$", profile.currencyFormat.currencySymbol);
}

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

TEST(TempRecordStorage, SamplesLiveOnlyInMemory) {
    LQVTempRecordStorage storage;
    LRecord r;
    EXPECT_FALSE(storage.OpenRecord(r, "DFT1"));
    EXPECT_FALSE(r.IsBound());
    EXPECT_FALSE(storage.DeleteRecord("DFT1"));
    ASSERT_TRUE(storage.BindRecord(r, "DFT1"));
    EXPECT_TRUE(r.IsBound());
    EXPECT_EQ(nullptr, r.GetValues());
    r.SetString("Customer", "A");
    r.Close();
    EXPECT_EQ(1, storage.GetCount());
    LRecord again;
    ASSERT_TRUE(storage.OpenRecord(again, "DFT1"));
    EXPECT_TRUE(again.IsDirty());
    char text[260];
    again.GetString("Customer", "", text);
    EXPECT_STREQ("A", text);
    again.RemoveValue("Customer");
    again.SetString("Total", "5");
    EXPECT_TRUE(again.Flush());
    LRecord* stored = storage.FindRecord("DFT1");
    ASSERT_NE(nullptr, stored);
    EXPECT_FALSE(stored->HasValue("Customer"));
    EXPECT_TRUE(stored->HasValue("Total"));
    // A renamed sample no longer finds its stored twin.
    again.SetId("DFT2");
    again.SetString("Total", "6");
    again.Close();
    EXPECT_EQ(5, storage.FindRecord("DFT1")->GetInt("Total", 0));
    EXPECT_EQ(nullptr, storage.FindRecord("DFT2"));

    ASSERT_TRUE(storage.BindRecord(r, "DFT3"));
    r.Reset();
    EXPECT_EQ(2, storage.GetCount());
    EXPECT_TRUE(storage.DeleteRecord("DFT1"));
    EXPECT_EQ(1, storage.GetCount());
    EXPECT_STREQ("DFT3", storage.GetAt(0)->GetId());
}

TEST(TempRecordStorage, ResizeKeepsEntriesAndCapacity) {
    LQVTempRecordStorage storage;
    LRecord a, b;
    storage.BindRecord(a, "1");
    storage.BindRecord(b, "2");
    storage.Resize(5);
    EXPECT_EQ(5, storage.GetCount());
    EXPECT_STREQ("2", storage.GetAt(1)->GetId());
    EXPECT_EQ(nullptr, storage.GetAt(4));
    storage.Resize(2);
    storage.RemoveAt(7);
    EXPECT_EQ(2, storage.GetCount());
}

}  // namespace
