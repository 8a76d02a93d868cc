// The order and quote lists on the shared document-list base: states, the conversion
// of several documents for one chosen customer, the conversion rules, the expected
// conversion rate, deleting a quote and the kept kind.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentListProbe.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LListViewControl.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using OrderProbe = DocumentListProbe<LOrderListWindow>;
using QuoteProbe = DocumentListProbe<LQuoteListWindow>;

// What the replaced hooks were handed: the document numbers, the customer, and the list of
// customers to choose from.
struct Opened {
    std::string numbers, customer, choices;
};
// Global because the hook functions below are given no fixture to write to. SetUp resets it, so
// nothing carries over between tests.
Opened g_opened;

bool OpenFrom(LWindow&, LProfile&, const char* numbers, const char* customer) {
    g_opened.numbers = numbers;
    g_opened.customer = customer;
    return true;
}
// Picks Beta whatever is offered and keeps the offer for checking. The copy is cut to 260 bytes
// including the terminator, the size the caller's buffer must have.
bool ChooseSecond(LWindow&, LProfile&, const char* choices, char* customer260) {
    g_opened.choices = choices;
    snprintf(customer260, 260, "%s", "Beta");
    return true;
}

struct ListFixture : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;
    std::vector<std::string> messages;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        Put("Misc", "Options", {});
        // Resets all hooks first, so those not replaced here have their defaults. They are shared
        // by the whole process, which is why TearDown resets them again.
        DocumentListHooks() = LDocumentListHooks();
        DocumentListHooks().openInvoiceFromOrders = OpenFrom;
        DocumentListHooks().openInvoiceFromQuotes = OpenFrom;
        DocumentListHooks().openOrderFromQuotes = OpenFrom;
        DocumentListHooks().selectCustomer = ChooseSecond;
        g_opened = Opened();
    }
    void TearDown() override { DocumentListHooks() = LDocumentListHooks(); }
    // Besides the given values, the record gets a Total of 1000, whatever the table. That is where
    // the order summary's 3000 for three orders comes from.
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        for (auto [key, value] : values) r.SetString(key, value);
        r.SetInt64("Total", 1000);
    }
    // Tells a deleted record from an empty field: the first reads "<missing>", the second "".
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        if (!t.OpenRecord(r, id)) return "<missing>";
        char text[260];
        r.GetString(key, "", text);
        return text;
    }
    // Formats the expected amount with the profile's own currency format, so the tests do not
    // depend on its symbol or separators.
    std::string Money(int64_t amount) {
        char text[260];
        profile.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }
    // Answers every box: "はい"/"削除"/"OK", noting its text.
    void AnswerBoxes(int count) {
        if (count <= 0) return;
        AnswerWhenShown(UnansweredMessageBox, [this, count](GtkWindow* box) {
            messages.push_back(StringProperty(box, "secondary-text"));
            AnswerBox(box, 1);
            AnswerBoxes(count - 1);
        });
    }
};

using OrderListWindow = ListFixture;
using QuoteListWindow = ListFixture;

}  // namespace

TEST_F(OrderListWindow, OrdersOfTwoCustomersBecomeOneInvoiceForTheChosenOne) {
    // The comma in the name is deliberate: the offered choices must put it in quotes, or it would
    // read as two customers.
    Put("Customers", "山田, 太郎", {});
    Put("Customers", "Beta", {});
    Put("Orders", "o1", {{"Date", "2024-05-01"}, {"Customer", "山田, 太郎"}});
    Put("Orders", "o2", {{"Date", "2024-05-02"}, {"Customer", "Beta"}});
    Put("Orders", "o3", {{"Date", "2024-05-03"}, {"Customer", "Beta"}, {"Status", "1"}});
    OrderProbe window(profile, LDocumentListMode(), false);
    std::vector<std::string> states;
    // Both start as the opposite of what is expected, so the test fails if the ready step does not
    // run.
    bool convertPair = false, convertWithInvoiced = true;
    std::string summary;
    window.ready = [&](OrderProbe* w) {
        // Sorted by number and then filled again by hand: the states below come out in the order
        // o1, o2, o3 only if the refill keeps the sort.
        w->sorter.SortByColumnAscending(1, true);
        w->FillList();
        states = w->Column(5);
        summary = w->GetPart(0).text;
        // o3 has status 1, already invoiced, and one such order in the selection is enough to
        // disable the conversion.
        w->SelectRows({"o2", "o3"});
        convertWithInvoiced = w->IsItemEnabled(LOrderListWindow::kCommandConvertToInvoice);
        w->SelectRows({"o1", "o2"});
        convertPair = w->IsItemEnabled(LOrderListWindow::kCommandConvertToInvoice);
        // Two boxes are expected, the question whether to convert and the notice about different
        // customers. They are armed before the command, which may wait in them.
        AnswerBoxes(2);
        w->SendCommandToSelf(LOrderListWindow::kCommandConvertToInvoice);
    };
    window.CreateAndRunModal(0, "OrderList", 134, 30, 133, 15);
    EXPECT_EQ(states, (std::vector<std::string>{"未処理", "未処理", "請求済み"})) << "the sorted column survives a refill";
    EXPECT_EQ(summary, "全3通　　合計金額：" + Money(3000));
    EXPECT_FALSE(convertWithInvoiced);
    EXPECT_TRUE(convertPair);
    EXPECT_EQ(messages, (std::vector<std::string>{"選択した注文書から請求書を作成しますか？",
                                                  "請求書作成に、別の取引先の注文書が選択されました。"}));
    EXPECT_EQ(g_opened.choices, "\"山田, 太郎\",Beta");
    EXPECT_EQ(g_opened.numbers, "o1,o2");
    EXPECT_EQ(g_opened.customer, "Beta");
}

TEST_F(OrderListWindow, TheInvoiceEditorsPickerOffersOnlyOrdersNotYetInvoiced) {
    Put("Customers", "Beta", {});
    Put("Orders", "o1", {{"Date", "2024-05-01"}, {"Customer", "Beta"}});
    Put("Orders", "o2", {{"Date", "2024-05-02"}, {"Customer", "Beta"}, {"Status", "1"}});
    std::vector<std::string> offered;
    // Armed before PickOrders, which returns only after its window has closed. The cast relies on
    // the order list being the next modal window shown.
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* w = static_cast<LOrderListWindow*>(shown);
        // The list fills some time after the window shows, so reading it at once could find no
        // rows.
        PumpUntil([&] { return w->GetListViewRowCount(LOrderListWindow::kListId) > 0; }, kUserWaitMs);
        for (int row = 0; row < w->GetListViewRowCount(LOrderListWindow::kListId); row++) {
            char cell[260];
            offered.push_back(w->GetListViewItemText(LOrderListWindow::kListId, row, 1, cell));
        }
        w->GetListView(LOrderListWindow::kListId)->SelectOnlyRow(0, true);
        PumpUntilIdle();
        // The selection was made by code, so the command that reports a change is sent explicitly
        // before the pick.
        w->SendCommandToSelf(LDocumentListWindow::kCommandSelectionChanged);
        w->SendCommandToSelf(LDocumentListWindow::kCommandPick);
    });
    char ids[260] = "";
    EXPECT_TRUE(PickOrders(0, profile, ids));
    // o2 has status 1 and is left out, so row 0 can only be o1.
    EXPECT_EQ(offered, (std::vector<std::string>{"o1"}));
    EXPECT_STREQ(ids, "o1");
}

TEST_F(OrderListWindow, TheChosenCustomerNarrowsAndSurvivesAReopen) {
    Put("Customers", "Acme", {});
    Put("Customers", "Beta", {});
    Put("Orders", "o1", {{"Date", "2024-05-01"}, {"Customer", "Acme"}});
    Put("Orders", "o2", {{"Date", "2024-05-02"}, {"Customer", "Beta"}});
    std::vector<std::string> first, second;
    {
        // The window lives in its own block and is destroyed before the second one opens, so the
        // second can know the filter only from what was stored.
        OrderProbe window(profile, LDocumentListMode(), false);
        window.ready = [&](OrderProbe* w) {
            // The item is looked up by name, so the test does not depend on how the customers are
            // ordered in the pull-down.
            w->SelectPullDownItem(LOrderListWindow::kSearchInput,
                                  w->FindPullDownItem(LOrderListWindow::kSearchInput, "Beta"));
            w->SendCommandToSelf(LOrderListWindow::kCommandSearchChanged);
            // Waits for the narrowed list, since the rows right after the command may still be the
            // old ones.
            PumpUntil([&] { return w->GetListViewRowCount(w->List()) == 1; }, kUserWaitMs);
            first = w->Column(1);
        };
        window.CreateAndRunModal(0, "OrderList", 134, 30, 133, 15);
    }
    EXPECT_EQ(Get("Misc", "Options", "OrderListFilterCustomer"), "Beta");
    OrderProbe again(profile, LDocumentListMode(), false);
    // Touches nothing and just reads, so a single row here comes from the stored customer.
    again.ready = [&](OrderProbe* w) { second = w->Column(1); };
    again.CreateAndRunModal(0, "OrderList", 134, 30, 133, 15);
    EXPECT_EQ(first, (std::vector<std::string>{"o2"}));
    EXPECT_EQ(second, first);
}

TEST_F(QuoteListWindow, RatesConversionRulesDeleteAndTheKeptKind) {
    // Fixes the current time at 15:00 on 10 June 2024, because the rates depend on a quote's age.
    // The clock is a static member shared by all document lists and is cleared after the window
    // closes.
    LDocumentListWindow::now = [] { return time_t(LocalSeconds(2024, 6, 10, 15)); };
    // Start at 10% and fall to zero over 80 days: 10 * (1 - age / 80). Ages of 0, 1, 40 and 100
    // days give 10, 9.875, 5 and -2.5, so the rate is not held at zero for old quotes.
    Put("Misc", "Quote", {{"QuoteConversionTracking", "1"}, {"QuoteConversionProbability", "10"},
                          {"QuoteConversionTime", "80"}});
    Put("Quotes", "1", {{"Date", "2024-06-10"}, {"Customer", "Acme"}});
    Put("Quotes", "2", {{"Date", "2024-06-09"}, {"Customer", "Acme"}, {"Status", "1"}});
    Put("Quotes", "3", {{"Date", "2024-05-01"}, {"Customer", "Beta"}, {"Status", "2"}});
    Put("Quotes", "4", {{"Date", "2024-03-02"}, {"Customer", "Beta"}});
    // Refers to quote 4, so that deleting the quote can be seen to clear the reference.
    Put("Invoices", "INV1", {{"QuoteNumber", "4"}});
    std::vector<std::string> rates;
    std::vector<bool> rules;  // order, invoice for {1}, {2}, {3}
    bool drafts = false;
    QuoteProbe window(profile, LDocumentListMode(), false, false);
    window.ready = [&](QuoteProbe* w) {
        w->sorter.SortByColumnAscending(1, true);
        w->FillList();
        rates = w->Column(6);
        // Quote 1 may become an order or an invoice, quote 2 with status 1 only an invoice, and
        // quote 3 with status 2 neither.
        for (const char* number : {"1", "2", "3"}) {
            w->SelectRows({number});
            rules.push_back(w->IsItemEnabled(LQuoteListWindow::kCommandConvertToOrder));
            rules.push_back(w->IsItemEnabled(LQuoteListWindow::kCommandConvertToInvoice));
        }
        // A forbidden conversion sent as a command does nothing.
        w->SendCommandToSelf(LQuoteListWindow::kCommandConvertToOrder);
        // Quote 3 was still selected for the command above; from here on the selection is the
        // quote to be deleted.
        w->SelectRows({"4"});
        AnswerBoxes(1);
        w->SendCommandToSelf(LQuoteListWindow::kCommandDelete);
        // The kind is changed only after the row has gone, so the three rows waited for cannot be
        // the result of the filter.
        PumpUntil([&] { return w->GetListViewRowCount(w->List()) == 3; }, kUserWaitMs);
        w->SelectPullDownItem(LQuoteListWindow::kKindPullDown, 1);
        w->SendCommandToSelf(LQuoteListWindow::kCommandKindChanged);
        // Set last, so it shows that the ready step ran through to its end.
        drafts = true;
    };
    window.CreateAndRunModal(0, "QuoteList", 140, 30, 140, 15);
    LDocumentListWindow::now = nullptr;
    EXPECT_EQ(rates, (std::vector<std::string>{"10%", "9.875%", "5%", "-2.5%"}));
    EXPECT_EQ(rules, (std::vector<bool>{true, true, false, true, false, false}));
    EXPECT_TRUE(g_opened.numbers.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{"選択した見積書を削除します。よろしいですか？"}));
    EXPECT_EQ(Get("Quotes", "4", "Customer"), "<missing>");
    // The invoice itself stays: an empty text and not "<missing>" means that only its link to the
    // quote was cleared.
    EXPECT_EQ(Get("Invoices", "INV1", "QuoteNumber"), "");
    ASSERT_TRUE(drafts);
    EXPECT_EQ(Get("Misc", "Options", "QuoteListFilterType"), "下書き");
    QuoteProbe again(profile, LDocumentListMode(), false, false);
    // Starts at -1, which cannot be mistaken for the second item if the ready step does not run.
    int kindShown = -1;
    again.ready = [&](QuoteProbe* w) { kindShown = w->GetPullDownSelection(LQuoteListWindow::kKindPullDown); };
    again.CreateAndRunModal(0, "QuoteList", 140, 30, 140, 15);
    EXPECT_EQ(kindShown, 1) << "下書き survives a reopen";
}

// Return, typed into the list of a picker, picks the selected rows and closes: the
// invoice editor's order picker and the order editor's quote picker.
TEST_F(OrderListWindow, ReturnPicksInTheOrderAndQuotePickers) {
    // Two of each, so that picking the selected row differs from picking whatever is there.
    Put("Orders", "o1", {{"Date", "2024-05-01"}, {"Customer", "Beta"}});
    Put("Orders", "o2", {{"Date", "2024-05-02"}, {"Customer", "Beta"}});
    Put("Quotes", "q1", {{"Date", "2024-05-01"}, {"Customer", "Beta"}});
    Put("Quotes", "q2", {{"Date", "2024-05-02"}, {"Customer", "Beta"}});
    // Both pickers have the same signature, so one loop can run the same steps on either.
    struct Case {
        bool (*pick)(LViewHandle, LProfile&, char*);
        int listId;
        const char* expected;
    };
    const Case cases[] = {{PickOrders, LOrderListWindow::kListId, "o1"},
                          {PickQuotes, LQuoteListWindow::kListId, "q1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        bool typed = false;
        AnswerModalWhenShown([&](LWindow* shown) {
            auto* w = static_cast<LDocumentListWindow*>(shown);
            // Waits for both rows, since a half-filled list might not yet hold the expected one.
            PumpUntil([&] { return w->GetListViewRowCount(c.listId) == 2; }, kUserWaitMs);
            int row = -1;
            // Finds the row by its number in column 1 instead of assuming a sort order; row stays
            // -1 if it is not there.
            for (int r = 0; r < w->GetListViewRowCount(c.listId); r++) {
                char cell[260];
                if (std::string(w->GetListViewItemText(c.listId, r, 1, cell)) == c.expected) row = r;
            }
            w->GetListView(c.listId)->SelectOnlyRow(row, true);
            PumpUntilIdle();
            w->SendCommandToSelf(LDocumentListWindow::kCommandSelectionChanged);
            // The key goes to the focused control, so the list must have the focus for Return to
            // reach it.
            EXPECT_TRUE(FocusDocumentList(w, c.listId));
            typed = SendKey(w, GDK_KEY_Return);
        });
        // A fresh, empty buffer for each picker, so the first result cannot pass for the second.
        char ids[260] = "";
        EXPECT_TRUE(c.pick(0, profile, ids));
        EXPECT_TRUE(typed);
        EXPECT_STREQ(ids, c.expected);
    }
}
