// What the schedule editors store and the lists show, and a recurring profile made from
// a recorded or draft document: its id, the run it counts from, the orders it frees.
#include <gtest/gtest.h>

#include <string>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringProfiles.h"
#include "app/records/RecurringScheduleValues.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

// Each test here selects a business in its own folder, seeds tables by name with Put, calls the
// code under test, and reads the stored values back with Get. Put and Get open their own table and
// record objects, so what a test checks is what reached the store. The conversion tests follow one
// document into its profile and then look at what became of the source and of the orders it held.
class RecurringWindowRules : public recordstest::StoreTest {
protected:
    LProfile business;
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(business, Folder().c_str());
    }
    // Creates the record if it is absent, so successive calls with one id build it up a value at a
    // time. There is no Flush: the value has to be stored by the time r goes out of scope.
    void Put(const char* table, const char* id, const char* key, const char* value) {
        LRecordTable t;
        t.OpenFolder(business.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable t;
        t.OpenFolder(business.dataFolder, table);
        LRecord r;
        if (!t.OpenRecord(r, id)) return "<none>";
        char value[260];
        r.GetString(key, "<unset>", value);
        return value;
    }
};

}  // namespace

TEST_F(RecurringWindowRules, ScheduleValuesAndTheirListTexts) {
    LInvoiceRecord profile;
    business.recurringInvoices->OpenOrCreateRecord(profile.record, "RCR1");
    // A profile never scheduled reads as monthly, record only, both switches off.
    LRecurringScheduleValues loaded = LoadScheduleValues(profile);
    // Zero is a real interval (weekly), so an unset value has to load as 2 and cannot simply fall
    // back to zero.
    EXPECT_EQ(loaded.interval, 2);
    EXPECT_EQ(loaded.action, 0);
    EXPECT_FALSE(loaded.replaceText || loaded.updatePrices);

    // Stored first so that the -1 below can be seen to leave it alone: the interval goes from 2 to
    // 5 while the action stays 3.
    profile.record.SetInt("RecurAction", 3);
    LRecurringScheduleValues web{5, -1, true, false};  // the web form has no action
    StoreScheduleValues(profile, web);
    EXPECT_EQ(LoadScheduleValues(profile).action, 3);
    EXPECT_EQ(LoadScheduleValues(profile).interval, 5);
    char text[260];
    // The switches are stored as text, and an off switch is written as "0"; were it left out, the
    // default would give an empty string.
    profile.record.GetString("RecurReplaceText", "", text);
    EXPECT_STREQ(text, "1");
    profile.record.GetString("RecurUpdatePrices", "", text);
    EXPECT_STREQ(text, "0");
    // A real action replaces the stored 3, unlike the -1 before it.
    StoreScheduleValues(profile, LRecurringScheduleValues{0, 1, false, true});
    EXPECT_EQ(LoadScheduleValues(profile).action, 1);

    struct Case {
        long code;
        const char* name;
    } names[] = {{0, "毎週"}, {2, "毎月"}, {7, "隔年"}, {8, "?"}, {9, "?"}, {-1, "?"}};
    // Codes outside 0 to 7 must give "?": entry 8 of the name table is null, and 9 and -1 lie
    // outside the names.
    for (const Case& c : names) EXPECT_STREQ(RecurringIntervalName(c.code), c.name) << c.code;
    // The buffer still holds "0" from the check above, so the empty result shows that the call
    // wrote to it.
    RecurringNextRunText(kRecurNever, text);
    EXPECT_STREQ(text, "");
    time_t day = 0;
    LDateFromText(day, "2024-02-29");
    RecurringNextRunText(day, text);
    EXPECT_STREQ(text, "2024-02-29");
    RecurringCatchUpQuestion("請求書", text, sizeof text);
    EXPECT_STREQ(text, "12通を超える請求書がまとめて作成されます。作成してもよろしいですか？");
}

TEST_F(RecurringWindowRules, AProfileFromARecordedInvoiceCountsFromItsDateAndKeepsItsOrdersTaken) {
    for (auto [key, value] : {std::pair{"Customer", "C1"}, {"Date", "2024-03-05"}, {"OrderNumber", "O1"},
                              {"AmountPaid", "500"}, {"ItemCount", "0"}})
        Put("Invoices", "10001", key, value);
    // Status "1" is a closed order and "0" an open one.
    Put("Orders", "O1", "Status", "1");
    LRecurringProfileSource made;
    ASSERT_TRUE(InvoiceMakeRecurringProfile(business, "10001", made));
    EXPECT_STREQ(made.profileId, "RCR1");
    EXPECT_TRUE(made.created);
    EXPECT_FALSE(made.wasDraft);
    // The invoice counts as the run of its own date, so the first generated one falls a step after
    // 2024-03-05.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "RecurLast"), "2024-03-05");
    // Payment and order belong to the one recorded invoice, so the copy starts with 500 turned to
    // 0 and the order number present but empty.
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "AmountPaid"), "0");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "OrderNumber"), "");
    EXPECT_EQ(Get("InvoicesRecurring", "RCR1", "IsDraft"), "0");
    // The recorded invoice keeps its orders: they stay closed.
    EXPECT_EQ(Get("Orders", "O1", "Status"), "1");
    EXPECT_EQ(Get("Invoices", "10001", "AmountPaid"), "500");

    // The profile itself is scheduled as it is; nothing new is made.
    LRecurringProfileSource again;
    ASSERT_TRUE(InvoiceMakeRecurringProfile(business, "RCR1", again));
    EXPECT_FALSE(again.created);
    EXPECT_STREQ(again.profileId, "RCR1");
    LRecurringProfileSource missing;
    // An unknown id fails without marking anything as created.
    EXPECT_FALSE(InvoiceMakeRecurringProfile(business, "99999", missing));
    EXPECT_FALSE(missing.created);
}

TEST_F(RecurringWindowRules, ADraftBecomesAProfileWithoutALastRun) {
    for (auto [key, value] : {std::pair{"Customer", "C1"}, {"Date", "2024-03-05"}, {"OrderNumber", "O2"}})
        Put("InvoicesDrafts", "DFT1", key, value);
    Put("Orders", "O2", "Status", "1");
    LRecurringProfileSource made;
    ASSERT_TRUE(InvoiceMakeRecurringProfile(business, "DFT1", made));
    EXPECT_TRUE(made.wasDraft);
    // A draft was never issued, so no run is noted; with no last run the next-run rule yields the
    // start date itself.
    EXPECT_EQ(Get("InvoicesRecurring", made.profileId, "RecurLast"), "<unset>");
    // A draft's orders go back to open: the profile does not take them.
    EXPECT_EQ(Get("Orders", "O2", "Status"), "0");

    // The two sources hold the same values and differ in their table, which alone decides how the
    // profiles come out.
    for (auto [key, value] : {std::pair{"Customer", "C1"}, {"Date", "2024-03-07"}}) {
        Put("Orders", "R7", key, value);
        Put("OrdersDrafts", "DFT9", key, value);
    }
    LRecurringProfileSource order, draft;
    ASSERT_TRUE(OrderMakeRecurringProfile(business, "R7", order));
    // The profile remembers the recorded order it came from, which lets generation skip a due date
    // that order already covers. A draft covers none, so its profile has no parent.
    EXPECT_EQ(Get("OrdersRecurring", order.profileId, "RecurParentOrder"), "R7");
    EXPECT_EQ(Get("OrdersRecurring", order.profileId, "RecurLast"), "2024-03-07");
    ASSERT_TRUE(OrderMakeRecurringProfile(business, "DFT9", draft));
    EXPECT_TRUE(draft.wasDraft);
    // Both profiles live in OrdersRecurring, so the second must not reuse the first one's id.
    EXPECT_STRNE(draft.profileId, order.profileId);
    EXPECT_EQ(Get("OrdersRecurring", draft.profileId, "RecurParentOrder"), "<unset>");
}
