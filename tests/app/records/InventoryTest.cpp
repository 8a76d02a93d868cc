// Stock moved by documents: the sign per kind, the items that take part, the queue of
// the inventory link, and two processes moving one item at once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/records/DocumentLookups.h"
#include "app/records/Inventory.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Gives each test a business folder with three items: A is stocked with 10, B has 10 but isn't
// managed, and C is managed but has no quantity. The tests write lines into an invoice or order,
// let the stock functions work on the profile, and then read the quantities back through the item
// table. The item table and the profile point at the same data folder, which is how a move made
// through one is seen through the other.
class InventoryTest : public recordstest::StoreTest {
protected:
    // The order matters: the base class comes first, then the business is selected from its
    // folder, and only then is profile.dataFolder used to open the items.
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        items.OpenFolder(profile.dataFolder, "Items");
        Item("A", true, "10");
        Item("B", false, "10");
        Item("C", true, nullptr);
    }
    // Opens the item if it exists already, so tests call it again to set the stock of A back. A
    // null quantity leaves the value out of a new record, which is not the same as zero.
    void Item(const char* code, bool managed, const char* quantity) {
        LRecord item;
        items.OpenOrCreateRecord(item, code);
        item.SetBool("ManageInventory", managed);
        if (quantity) item.SetString("Quantity", quantity);
    }
    // Line keys count from 1. A shorter list does not remove the keys of a longer one before it;
    // only ItemCount tells how many lines apply.
    static void Lines(LDocumentRecord& document, const std::vector<std::pair<const char*, double>>& lines) {
        document.record.SetInt("ItemCount", int(lines.size()));
        int n = 1;
        for (const auto& [code, qty] : lines) {
            document.record.SetString(("Item" + std::to_string(n) + "Code").c_str(), code);
            document.record.SetDouble(("Item" + std::to_string(n) + "Qty").c_str(), qty);
            n++;
        }
    }
    // -999 means there is no such item, -1 an item without a stored quantity. A real stock of -1
    // would look the same as the latter.
    double Quantity(const char* code) {
        LRecord item;
        if (!items.OpenRecord(item, code)) return -999;
        return item.GetDoubleOr("Quantity", -1);
    }

    LProfile profile;
    LRecordTable items;
};

TEST_F(InventoryTest, InvoiceLinesMoveOnlyStockedItemsWithAQuantity) {
    LInvoiceRecord invoice;
    Lines(invoice, {{"A", 2}, {"A", 3}, {"B", 4}, {"C", 1}, {"Missing", 1}, {"", 7}});
    // Both lines of A count: 10 - 2 - 3 = 5. The unmanaged B, the unknown code and the empty code
    // move nothing, and no item is created for "Missing".
    InvoiceAdjustStock(profile, invoice, -1);
    EXPECT_EQ(5, Quantity("A"));
    EXPECT_EQ(10, Quantity("B"));
    EXPECT_EQ(-1, Quantity("C"));  // still without a quantity
    EXPECT_FALSE(items.RecordExists("Missing"));
    InvoiceAdjustStock(profile, invoice, 1);
    EXPECT_EQ(10, Quantity("A"));
    // Stock may go below zero.
    Lines(invoice, {{"A", 12.5}});
    InvoiceAdjustStock(profile, invoice, -1);
    EXPECT_DOUBLE_EQ(-2.5, Quantity("A"));
}

TEST_F(InventoryTest, OrdersMoveByTheirTypeAndRemovalGivesStockBackUnlessInvoiced) {
    // The order holds 1 and 2 of A. Without a type, or with type 2, they leave the stock: 10 - 3 =
    // 7. Type 1 brings them in: 10 + 3 = 13.
    struct Case {
        int orderType;  // 0: not stored
        double applied;
    } cases[] = {{0, 7}, {2, 7}, {1, 13}};
    for (const Case& c : cases) {
        Item("A", true, "10");
        {
            LOrderRecord order;
            profile.recordedOrders->OpenOrCreateRecord(order.record, "O1");
            // All rounds share the order O1, so a type left from an earlier round has to go before
            // the case without one can be tested.
            order.record.RemoveValue("OrderType");
            if (c.orderType) order.record.SetInt("OrderType", c.orderType);
            Lines(order, {{"A", 1}, {"A", 2}, {"B", 5}});
        }
        OrderApplyToStock(profile, "O1");
        EXPECT_EQ(c.applied, Quantity("A")) << c.orderType;
        {
            // The order is opened afresh, and the revert has to undo the move in the direction of
            // its type, back to 10 from 7 as well as from 13.
            LOrderRecord order;
            profile.recordedOrders->OpenRecord(order.record, "O1");
            OrderRevertFromStock(profile, order);
        }
        EXPECT_EQ(10, Quantity("A")) << c.orderType;
    }
    OrderApplyToStock(profile, "Nowhere");  // nothing to find, nothing moves

    Item("A", true, "10");
    LOrderRecord order;
    profile.recordedOrders->OpenRecord(order.record, "O1");
    order.record.SetInt("OrderType", 2);
    order.record.SetInt("Status", 1);
    OrderUpdateLinkedQuote(profile, order, true);
    EXPECT_EQ(10, Quantity("A"));  // invoiced: the invoice carries the stock
    // With status 0 the last argument decides: false moves nothing, true gives the 3 of a type 2
    // order back, 10 + 3 = 13.
    order.record.SetInt("Status", 0);
    OrderUpdateLinkedQuote(profile, order, false);
    EXPECT_EQ(10, Quantity("A"));
    OrderUpdateLinkedQuote(profile, order, true);
    EXPECT_EQ(13, Quantity("A"));
}

TEST_F(InventoryTest, ChangesAreQueuedPerItemCode) {
    LRecordTable queue;
    queue.OpenFolder(profile.dataFolder, "SyncItems");
    LInvoiceRecord invoice;
    Lines(invoice, {{"A", 2}, {"B", 1}, {"", 4}, {"A", 3}});
    bool changed = false;
    // Lines with the same code become one entry: A is queued once with 2 + 3 = 5. False queues the
    // quantities as negative, true as positive. B is queued although its stock isn't managed.
    EXPECT_TRUE(InventoryQueueChanges(queue, invoice, changed, false));
    EXPECT_TRUE(changed);
    changed = false;
    EXPECT_TRUE(InventoryQueueChanges(queue, invoice, changed, true));
    struct Expect {
        const char* id;
        const char* name;
        double qty;
    } expected[] = {{"1", "A", -5}, {"2", "B", -1}, {"3", "A", 5}, {"4", "B", 1}};
    for (const Expect& e : expected) {
        LRecord record;
        ASSERT_TRUE(queue.OpenRecord(record, e.id)) << e.id;
        char name[260];
        record.GetString("Name", "", name);
        EXPECT_STREQ(e.name, name) << e.id;
        EXPECT_EQ(e.qty, record.GetDouble("Qty")) << e.id;
    }
    // Two codes in two calls make four entries, so the line with the empty code added none.
    EXPECT_FALSE(queue.RecordExists("5"));
    LInvoiceRecord empty;
    changed = false;
    // No lines is still a success; only the flag tells that nothing was queued.
    EXPECT_TRUE(InventoryQueueChanges(queue, empty, changed, false));
    EXPECT_FALSE(changed);
}

TEST_F(InventoryTest, TwoProcessesMovingOneItemLoseNoMove) {
    Item("A", true, "2000");
    // Both helpers are started before either is waited for, so that their moves can overlap. Each
    // takes 1 away 500 times: 2000 - 2 * 500 = 1000. If one overwrote the other's move, more than
    // 1000 would be left.
    std::vector<recordstest::Helper> helpers;
    for (int i = 0; i < 2; i++)
        helpers.push_back(recordstest::StartHelper({profile.dataFolder, "Items", "stock", "A", "-1", "500"},
                                                   {"ORVANTA_RECORDS_LOCK_MS=10000"}));
    for (auto& h : helpers) {
        // Starts as a failure, so a helper whose status is never filled in doesn't pass.
        int status = -1;
        recordstest::FinishHelper(h, &status);
        EXPECT_EQ(0, status);
    }
    EXPECT_EQ(1000, Quantity("A"));
}

}  // namespace
