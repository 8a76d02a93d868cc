// The main window's openers: the due runs of recurring documents answer in the info bar
// when nothing is due, a due order profile gets its order, and the lists menu holds its
// eleven entries with their shortcuts, the missing windows disabled.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/lists/ListOpeners.h"
#include "app/lists/ListTestSupport.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringOutput.h"
#include "app/records/RecurringSchedule.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/CommandWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// The clock value lives in a global because RecurringSetClock takes a plain function, which cannot
// carry fixture state. SetUp sets it before TestNow is registered.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// Keeps just the second argument of each message, so a test can compare the exact texts, and an
// empty list proves that nothing was reported.
struct QuietOutput : LRecurringOutput {
    std::vector<std::string> messages;
    void ShowMessage(const char*, const char* text, const char*, bool) override { messages.push_back(text); }
};

// Holds references, so the window and profile of the fixture have to outlive it. Info bar texts
// pile up in order until a test clears them.
struct Host : ListOpenerHost {
    LWindow& window;
    LProfile& profile;
    std::vector<std::string> texts;
    Host(LWindow& window, LProfile& profile) : window(window), profile(profile) {}
    LWindow& OpenerWindow() override { return window; }
    LProfile& OpenerProfile() override { return profile; }
    void ShowInfoBarText(const char* text) override { texts.push_back(text); }
};

struct ListOpeners : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;
    QuietOutput output;
    CommandWindow window;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // With the profile's last run on 2024-01-15, noon on 20 February lies past the run of
        // 2024-02-15. The tests expect that one run and no second.
        g_now = LocalSeconds(2024, 2, 20, 12);
        RecurringSetClock(TestNow);
        RecurringSetOutput(&output);
        ASSERT_TRUE(window.Open());
    }
    void TearDown() override {
        // The clock and output hooks outlive a single test, while output is a member of the
        // fixture. Clearing them keeps later code from calling into a destroyed object.
        RecurringSetClock(nullptr);
        RecurringSetOutput(nullptr);
        window.Destroy();
    }
    // Writes a single recurring order, RCR1. A null parent leaves RecurParentOrder unset;
    // otherwise the profile points at an order that the test has recorded itself.
    void OrderProfile(const char* parent) {
        LRecordTable recurring;
        recurring.OpenFolder(profile.dataFolder, "OrdersRecurring");
        LRecord r;
        recurring.OpenOrCreateRecord(r, "RCR1");
        r.SetString("Customer", "C1");
        r.SetInt("TaxRate", 1);
        r.SetInt("ItemCount", 1);
        r.SetString("Item1Code", "A");
        r.SetDouble("Item1Qty", 1);
        r.SetInt64("Item1UnitValue", 1000);
        r.SetInt64("Total", 1000);
        r.SetString("RecurStart", "2024-01-15");
        // Equal to the start date, so the January run counts as done and the next one expected is
        // 2024-02-15.
        r.SetString("RecurLast", "2024-01-15");
        r.SetInt("RecurInterval", 2);
        r.SetInt("RecurAction", 0);
        if (parent) r.SetString("RecurParentOrder", parent);
    }
    // Collects the dates in the enumerator's order. The loop ends once the record is no longer
    // bound; an enumerator that was returned has to be released with DeleteThis.
    std::vector<std::string> OrderDates() {
        std::vector<std::string> dates;
        LRecord order;
        LRecordEnumerator* walk = profile.recordedOrders->EnumerateRecords(order);
        for (; order.IsBound(); walk->Next(order)) {
            char date[260];
            order.GetString("Date", "", date);
            dates.push_back(date);
        }
        if (walk) walk->DeleteThis();
        return dates;
    }
};

}  // namespace

TEST_F(ListOpeners, NothingDueAnswersInTheInfoBar) {
    Host host(window, profile);
    // True means that the command was recognised, not that something was created: here the store
    // is empty and the answer is only a text. Compare 9999, which returns false.
    EXPECT_TRUE(RunListOpener(host, 1401));
    EXPECT_EQ(host.texts, (std::vector<std::string>{"記録予定の定期請求はありません。"}));

    // The order of the run's day exists already: no task, the same kind of answer.
    {
        // The inner block ends the life of this record before the opener looks through the orders.
        LRecord parent;
        profile.recordedOrders->OpenOrCreateRecord(parent, "R1");
        parent.SetString("Date", "2024-02-15");
    }
    OrderProfile("R1");
    // Without this the invoice answer from the first call would still head the list and the
    // comparison below would fail.
    host.texts.clear();
    EXPECT_TRUE(RunListOpener(host, 1402));
    EXPECT_EQ(host.texts, (std::vector<std::string>{"記録予定の定期注文はありません。"}));
    EXPECT_TRUE(output.messages.empty()) << "no task ran";
    EXPECT_EQ(OrderDates(), (std::vector<std::string>{"2024-02-15"}));
}

TEST_F(ListOpeners, ADueOrderProfileGetsItsOrder) {
    OrderProfile(nullptr);
    Host host(window, profile);
    EXPECT_TRUE(RunListOpener(host, 1402));
    // A run that creates something reports through the recurring output, not through the info bar.
    EXPECT_TRUE(host.texts.empty());
    EXPECT_EQ(OrderDates(), (std::vector<std::string>{"2024-02-15"}));
    EXPECT_EQ(output.messages, (std::vector<std::string>{"1通の注文書を作成しました。"}));
}

TEST_F(ListOpeners, EveryListHasItsWindowAndUnknownCommandsNone) {
    // Asks for availability only, so no window opens for these commands.
    for (int command : {1011, 1012, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1313, 1401, 1402})
        EXPECT_TRUE(ListOpenerAvailable(command)) << command;
    EXPECT_FALSE(ListOpenerAvailable(9999));
    Host host(window, profile);
    EXPECT_FALSE(RunListOpener(host, 9999));
}

TEST_F(ListOpeners, TheListsMenuHoldsElevenEntries) {
    listtest::MenuWatch watch;
    // The timer has to be queued before the menu is shown: the checks read watch straight after
    // ShowListsMenu returns, so the items must be gathered while that call is still running.
    g_timeout_add(200, listtest::MenuWatch::Inspect, &watch);
    ShowListsMenu(window);
    // Fatal on a mismatch, because front(), back() and the index 3 below need a filled list.
    ASSERT_EQ(watch.items.size(), 11u);
    // rfind with position 0 is a prefix test: the title must start the string, and whatever
    // follows it, such as a shortcut, is ignored.
    EXPECT_EQ(watch.items.front().rfind("請求書", 0), 0u) << watch.items.front();
    EXPECT_EQ(watch.items.back().rfind("営業担当者", 0), 0u) << watch.items.back();
    EXPECT_EQ(watch.items.back().find("(off)"), std::string::npos);
    EXPECT_EQ(watch.items.front().find("(off)"), std::string::npos);
    EXPECT_EQ(std::count_if(watch.items.begin(), watch.items.end(),
                            [](const std::string& item) { return item.find("(off)") != std::string::npos; }),
              0);
    EXPECT_EQ(watch.items[3].find("(off)"), std::string::npos) << "the customer list";
}
