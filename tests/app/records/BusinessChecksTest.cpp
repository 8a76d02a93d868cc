// The main window's questions: empty order and payment tables, and the monthly test of
// whether customer statements are due (clock passed in).
#include <gtest/gtest.h>

#include <string>

#include "app/records/BusinessChecks.h"
#include "app/records/LProfile.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {

class BusinessChecksTest : public recordstest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SelectBusiness(profile, Folder().c_str());
        misc.OpenFolder(profile.dataFolder, "Misc");
        customers.OpenFolder(profile.dataFolder, "Customers");
    }
    static time_t At(int year, int month, int day, int hour = 10) {
        time_t t = 0;
        LDateTimeFromFields(t, year, month, day, hour, 0, 0);
        return t;
    }
    void Company(int option, const char* last) {
        LRecord company;
        misc.OpenOrCreateRecord(company, "Company");
        company.SetInt("AutoStatementOption", option);
        if (last) company.SetString("LastAutoStatement", last);
        else company.RemoveValue("LastAutoStatement");
    }
    std::string LastStatement() {
        LRecord company;
        misc.OpenRecord(company, "Company");
        char text[260];
        company.GetString("LastAutoStatement", "", text);
        return text;
    }
    void Customer(const char* id, const char* oldestDue, int64_t balance) {
        LRecord customer;
        customers.OpenOrCreateRecord(customer, id);
        customer.SetString("OldestDue", oldestDue);
        customer.SetInt64("Balance", balance);
    }

    LProfile profile;
    LRecordTable misc;
    LRecordTable customers;
};

TEST_F(BusinessChecksTest, TablesAreEmptyUntilTheyHoldARecord) {
    EXPECT_TRUE(IsOrderTableEmpty(*profile.recordedOrders));
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    EXPECT_TRUE(IsPaymentsTableEmpty(payments));
    {
        LRecord record;
        profile.recordedOrders->OpenOrCreateRecord(record, "10001");
        record.SetString("Customer", "C");
        payments.OpenOrCreateRecord(record, "R1");
        record.SetInt64("Amount", 1);
    }
    EXPECT_FALSE(IsOrderTableEmpty(*profile.recordedOrders));
    EXPECT_FALSE(IsPaymentsTableEmpty(payments));
}

TEST_F(BusinessChecksTest, FirstTestStoresTheReferenceDayThenStatementsFallDueMonthly) {
    // No setting yet: the first test only remembers the last day of the previous month,
    // the real one (29 February in a leap year).
    EXPECT_FALSE(AreAutomaticStatementsDue(profile, At(2024, 3, 1)));
    EXPECT_EQ("2024-02-29", LastStatement());
    Customer("A", "2024-03-20", 500);
    EXPECT_FALSE(AreAutomaticStatementsDue(profile, At(2024, 3, 25)));  // same month
    EXPECT_TRUE(AreAutomaticStatementsDue(profile, At(2024, 4, 2)));    // overdue next month

    Company(1, nullptr);
    EXPECT_FALSE(AreAutomaticStatementsDue(profile, At(2025, 1, 5)));
    EXPECT_EQ("2024-12-31", LastStatement());
}

TEST_F(BusinessChecksTest, WhichCustomersMakeStatementsDue) {
    struct Case {
        int option;
        const char* oldestDue;
        int64_t balance;
        time_t now;
        bool due;
    } cases[] = {
        {1, "", 900, At(2024, 6, 10), false},             // owes nothing overdue
        {1, "2024-06-10", 900, At(2024, 6, 10, 23), false},  // due today, not yet past
        {1, "2024-06-09", 900, At(2024, 6, 10), true},
        {2, "", 900, At(2024, 6, 10), true},               // by balance
        {2, "2024-01-01", 0, At(2024, 6, 10), false},
        {0, "2024-01-01", 900, At(2024, 6, 10), false},    // turned off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + c.oldestDue);
        Company(c.option, "2024-04-30");
        Customer("A", c.oldestDue, c.balance);
        EXPECT_EQ(c.due, AreAutomaticStatementsDue(profile, c.now));
    }
    // Statements made after the reference day wait for the next month.
    Company(2, "2024-05-31");
    EXPECT_FALSE(AreAutomaticStatementsDue(profile, At(2024, 6, 10)));
}

}  // namespace
