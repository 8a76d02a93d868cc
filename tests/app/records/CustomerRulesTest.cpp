// The customer and item rules both record editors share: the delivery codes both ways,
// name and code refusals (letter case only with no record of exactly the new name),
// and an item save that keeps a stock moved meanwhile and never renames over an item.
#include <gtest/gtest.h>

#include <string>

#include "app/records/CustomerRules.h"
#include "app/records/ItemRules.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/RecordValues.h"

namespace {

class CustomerRulesTest : public recordstest::StoreTest {
protected:
    LProfile profile;
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
};

}  // namespace

TEST_F(CustomerRulesTest, DeliveryCodesMapBothWays) {
    const int codes[] = {0, 2, 3, 5, 4, 1};
    for (int position = 0; position < kCustomerMethodCount; position++) {
        EXPECT_EQ(CustomerMethodCodeAt(position), codes[position]);
        EXPECT_EQ(CustomerMethodPositionOf(codes[position]), position);
    }
    EXPECT_EQ(CustomerMethodPositionOf(9), 0);
    EXPECT_EQ(CustomerMethodCodeAt(-1), 0);
}

TEST_F(CustomerRulesTest, NamesAndCodes) {
    Put("Customers", "abc", "Phone", "1");
    Put("Customers", "xyz", "Phone", "1");
    struct Case {
        const char *oldId, *name, *refusal;
    } cases[] = {
        {"", "", "取引先名を入力してください。"},
        {"", "abc", "同じ名前の取引先が既に存在します。"},
        {"abc", "ABC", nullptr},
        {"abc", "abc", nullptr},
        {"abc", "xyz", "この名前の取引先が既に存在します。"},
    };
    for (const Case& c : cases) {
        const char* refusal = CustomerNameRefusal(profile, c.oldId, c.name);
        EXPECT_EQ(std::string(refusal ? refusal : ""), std::string(c.refusal ? c.refusal : "")) << c.name;
    }
    Put("Customers", "ABC", "Phone", "2");
    EXPECT_STREQ(CustomerNameRefusal(profile, "abc", "ABC"), "この名前の取引先が既に存在します。");

    // A group record is made for a typed group, never for the default one.
    EnsureNamedRecord(profile.dataFolder, "CustomerGroups", "デフォルト");
    EnsureNamedRecord(profile.dataFolder, "CustomerGroups", "卸売");
    EXPECT_EQ(Get("CustomerGroups", "デフォルト", "Type"), "<missing>");
    EXPECT_EQ(Get("CustomerGroups", "卸売", "Type"), "0");
}

// The customer sheets' balance check counts what its save stores: the customer's own
// documents. "ABC" is another customer here, whose documents count for it alone.
TEST_F(CustomerRulesTest, TheBalanceCheckCountsWhatTheSaveStores) {
    Put("Customers", "abc", "OpeningBalance", "100");
    Put("Customers", "abc", "Balance", "999");
    Put("Customers", "ABC", "Balance", "500");
    Put("Invoices", "1", "Customer", "abc");
    Put("Invoices", "1", "Total", "1000");
    Put("Invoices", "2", "Customer", "ABC");
    Put("Invoices", "2", "Total", "500");
    Put("Payments", "1", "Customer", "abc");
    Put("Payments", "1", "Amount", "300");
    Put("Payments", "2", "Customer", "abc");
    Put("Payments", "2", "Amount", "50");
    Put("Payments", "2", "IsRefund", "1");
    auto needsUpdate = [&](const char* id, int64_t opening, int64_t* figure = nullptr) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        EXPECT_TRUE(customers.OpenRecord(customer, id)) << id;
        return CustomerBalanceNeedsUpdate(profile, customer, opening, figure);
    };
    int64_t figure = 0;
    EXPECT_TRUE(needsUpdate("abc", 100, &figure));
    EXPECT_EQ(figure, 850);
    ASSERT_TRUE(CustomerStoreOpeningBalance(profile, "abc", 100));
    EXPECT_EQ(Get("Customers", "abc", "Balance"), "850");
    EXPECT_FALSE(needsUpdate("abc", 100)) << "a stored balance is not offered again";
    EXPECT_FALSE(needsUpdate("ABC", 0));
}

// Stock figures read as typed (full-width too); what is no number, negative or beyond
// what a row may carry is refused at its field, never stored as 1e20.
TEST_F(CustomerRulesTest, StockFiguresAreReadAsTypedAndKeptInRange) {
    struct Case {
        const char* text;
        int refused;
        double value;
        const char* message;
    } const cases[] = {
        {"１，２３４．５", -1, 1234.5, nullptr},
        {"-1", 0, 0, "正数を入力してください。"},
        {"1e20", 0, 0, "正数を入力してください。"},
        {"99999999999999999999", 0, 0, "品目数量は-10000000000000以上10000000000000以下でなければなりません。"},
    };
    for (const Case& c : cases) {
        LItemStock stock;
        snprintf(stock.texts[0], 260, "%s", c.text);
        stock.manage = true;
        const char* message = nullptr;
        EXPECT_EQ(ItemStockRefusal(profile.currencyFormat, stock, &message), c.refused) << c.text;
        if (c.message) EXPECT_STREQ(message, c.message) << c.text;
        else EXPECT_EQ(stock.values[0], c.value) << c.text;
    }
}

TEST_F(CustomerRulesTest, AnItemSaveKeepsAStockMovedMeanwhileAndNeverRenamesOverAnItem) {
    Put("Items", "PEN", "Quantity", "10");
    Put("Items", "PEN", "ManageInventory", "1");
    Put("Items", "INK", "Description", "インク");
    LItemStock stock;
    snprintf(stock.texts[0], 260, "10");
    stock.manage = true;
    const char* message = nullptr;
    ASSERT_EQ(ItemStockRefusal(profile.currencyFormat, stock, &message), -1);
    stock.quantityEdited = false;
    Put("Items", "PEN", "Quantity", "7");  // a recording meanwhile
    LItemSave save;
    save.oldCode = "PEN";
    save.code = "PEN";
    save.description = "ペン";
    save.stock = &stock;
    EXPECT_EQ(ItemSave(profile, save), LItemSaveResult::Stored);
    EXPECT_EQ(Get("Items", "PEN", "Quantity"), "7");
    EXPECT_EQ(Get("Items", "PEN", "Description"), "ペン");
    save.code = "INK";
    EXPECT_EQ(ItemSave(profile, save), LItemSaveResult::CodeTaken);
    EXPECT_EQ(Get("Items", "INK", "Description"), "インク");
    save.code = "pen";
    EXPECT_EQ(ItemSave(profile, save), LItemSaveResult::Stored);
    EXPECT_EQ(Get("Items", "pen", "Description"), "ペン");
    EXPECT_EQ(Get("Items", "PEN", "Description"), "<missing>");
}
