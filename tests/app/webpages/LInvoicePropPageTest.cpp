// The invoice page's working draft and recording: a new invoice takes a draft number,
// recording moves stock, balance and numbers, Cancel gives the draft number back, and
// nothing is stored for a foreign id or a refused form.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/records/InvoiceCustomFields.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebSubmitGuard.h"
#include "framework/web/LEngineProtocol.h"
#include "framework/web/LWebletEngine.h"

using webpagetest::Param;

namespace {

// Runs the invoice page through whole edits, from opening a draft to recording, saving or
// cancelling it, and checks the stored records after each. Home seeds a company, a 10% tax, one
// customer and one stocked item. Open makes the page create a working draft and leaves its id in
// the session; Post then builds the next request from that session with a complete, valid form.
// Tests overwrite single fields of that form to provoke one outcome at a time. The draft must
// therefore be opened before anything is posted, and the request that opened it must stay alive as
// the source of the session values.
struct Home {
    webpagetest::PageEnvironment environment;
    // Initialised after the environment because it is declared after it; the path must not be read
    // before the environment exists.
    std::string folder = LSharedFolderPathCached();

    Home() {
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "Init", "1");
        // No decimals, so totals are stored as whole numbers such as 3300.
        Set("Misc", "Options", "CurrencyDigits", "0");
        Set("Misc", "Tax", "TaxSystem", "1");
        Set("Misc", "Tax", "TaxName1", "消費税");
        Set("Misc", "Tax", "TaxRate1", "10");
        Set("Misc", "Tax", "DefaultRate", "1");
        // The next draft number: the first draft opened becomes DFT5 and moves this to 6.
        Set("Misc", "Invoice", "DraftNumber", "5");
        Set("Misc", "Invoice", "NotesText", "よろしく");
        Set("Customers", "A社", "Balance", "0");
        Set("Items", "STK", "ManageInventory", "1");
        Set("Items", "STK", "Quantity", "10");
        Set("Items", "STK", "Description", "在庫品");
        webpagetest::WriteTestAccount("u@example.jp", "2");
    }
    // Changes one value and writes the record at once, creating the record if needed. Values set
    // earlier on the same record stay, which is how the constructor builds records up line by
    // line.
    void Set(const char* table, const char* id, const char* name, const char* value) {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        record.SetString(name, value);
        records.WriteRecord(record);
    }
    // Tells a missing record from a missing value: the first gives "(none)", the second an empty
    // string. Tests that expect "" therefore also prove that the record is there.
    std::string Get(const char* table, const char* id, const char* name) {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        LRecord record;
        if (!records.OpenRecord(record, id)) return "(none)";
        char text[260];
        record.GetString(name, "", text);
        return text;
    }
    // The uses counted for the maker's links.
    std::string Uses(const char* name) {
        char text[260];
        LUserSettingsGetString("UsageStats", name, "", text);
        return text;
    }
    bool Exists(const char* table, const char* id) {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        return records.RecordExists(id);
    }
    // Fills the session by hand instead of going through a log-on page. The token is made last and
    // is what Post later sends along with the form.
    void LogOn(LWebRequest& request) {
        ASSERT_TRUE(request.session.CreateNew(false));
        request.session.SetValue("user", "u@example.jp");
        request.session.SetValue("profile", folder.c_str());
        LWebSessionNewToken(request);
    }
    // Opens a new invoice; the session of request now holds its working draft.
    std::string Open(LWebRequest& request) {
        LogOn(request);
        LInvoicePropPage page(request);
        page.Process();
        // Read after the page has run, since it is Process() that puts the draft id there. It is
        // empty if no draft was made.
        return request.session.GetValue("draftid", "");
    }
};

// The next request of the same session, posting the form.
void Post(LWebRequest& from, LWebRequest& to, const char* button, const char* id) {
    // A new session with copied values, not the same session. That is enough for saving and
    // recording, but not for Cancel, as the test on giving the number back shows.
    to.session.CreateNew(false);
    for (const char* name : {"user", "profile", "draftid", "draftkind", "draftprofile", kWebTokenName})
        to.session.SetValue(name, from.session.GetValue(name, ""));
    // An edited document: the one the form replaces, as it was opened.
    for (const char* name : {"oldid", "olddigest"})
        if (*from.session.GetValue(name, "")) to.session.SetValue(name, from.session.GetValue(name, ""));
    webpagetest::Press(to, button);
    Param(to, kWebTokenName, from.session.GetValue(kWebTokenName, ""));
    Param(to, "id", id);
    Param(to, "109", "A社");
    // The choice is posted with index 1, while the recorded PaymentTerms is 2, as the first test
    // checks. The two numberings must not be mixed up.
    Param(to, "115", "1$売掛け（日数）");
    Param(to, "117", "30");
    Param(to, "138", "0");
    Param(to, "213", "2024-02-29");
    Param(to, "iRowLength", "1");
    // One row, whose fields start at 400: quantity, code, description, price and, at 405, the tax.
    // Each further row starts 10 higher. 3 x 1,000 plus 10% tax gives the total of 3300 seen
    // below.
    Param(to, "400", "3");
    Param(to, "401", "STK");
    Param(to, "402", "在庫品");
    Param(to, "403", "1,000");
    Param(to, "405", "0$デフォルト");
}

// A new invoice opened in open, its form posted with button in to; the working draft's id.
std::string OpenAndPost(Home& home, LWebRequest& open, LWebRequest& to, const char* button) {
    std::string draft = home.Open(open);
    Post(open, to, button, draft.c_str());
    return draft;
}

TEST(LInvoicePropPage, RecordingANewInvoice) {
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    EXPECT_EQ(draft, "DFT5");
    EXPECT_EQ(home.Get("Misc", "Invoice", "DraftNumber"), "6");
    ASSERT_TRUE(home.Exists("InvoicesDrafts", "DFT5"));

    LWebRequest record;
    Post(open, record, "記録", draft.c_str());
    LInvoicePropPage page(record);
    page.Process();
    EXPECT_FALSE(home.Exists("InvoicesDrafts", "DFT5")) << page.output.GetText();
    // Recording removes the draft, and its number, the last one given out, becomes free again: 5,
    // then 6, then 5.
    EXPECT_EQ(home.Get("Misc", "Invoice", "DraftNumber"), "5");
    EXPECT_EQ(home.Get("Invoices", "10000", "IsDraft"), "0");
    EXPECT_EQ(home.Get("Invoices", "10000", "Total"), "3300");
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "3300");
    // 10 in stock less the 3 invoiced. It is compared as a number because the stored text may be
    // written in another form than "7".
    EXPECT_EQ(std::stod(home.Get("Items", "STK", "Quantity")), 7);
    // The fallback "gone" comes back only if the session no longer holds a draft id.
    EXPECT_STREQ(record.session.GetValue("draftid", "gone"), "gone");
    EXPECT_EQ(home.Get("Misc", "Invoice", "PaymentTerms"), "2") << "the terms used become the defaults";
    EXPECT_EQ(home.Get("Invoices", "10000", "CommonNotes"), "よろしく");
    EXPECT_EQ(home.Get("Invoices", "10000", "Item1TaxName"), "消費税") << "a \"デフォルト\" row names the default tax";
    EXPECT_EQ(home.Uses("ICreateWeb"), "1");
}

TEST(LInvoicePropPage, TwoPostsOfOneFormTogetherRecordOneInvoice) {
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    // The first post still running holds the form's id.
    LWebFormClaim first;
    // The page claims a form under the profile folder and the draft id joined by a slash. The key
    // here must be built the same way, or the two would not collide.
    ASSERT_TRUE(first.Claim((home.folder + "/" + draft).c_str()));
    LWebRequest second;
    Post(open, second, "記録", draft.c_str());
    {
        LInvoicePropPage page(second);
        page.Process();
        EXPECT_NE(std::string(page.output.GetText()).find(kFormAlreadyPosted), std::string::npos);
    }
    EXPECT_FALSE(home.Exists("Invoices", "10000"));
    EXPECT_TRUE(home.Exists("InvoicesDrafts", draft.c_str())) << "the first post's draft is left to it";
    first.Release();
    LWebRequest again;
    // The refused post used nothing up: the same draft id and token still record the invoice once
    // the claim is free.
    Post(open, again, "記録", draft.c_str());
    LInvoicePropPage page(again);
    page.Process();
    EXPECT_TRUE(home.Exists("Invoices", "10000"));
    EXPECT_FALSE(home.Exists("Invoices", "10001"));
}

// With the inventory link on, recording queues what the invoice took from stock and
// tells the windowed program's link (through the engine) to send it and start over.
TEST(LInvoicePropPage, RecordingQueuesTheStockChangeForTheInventoryLink) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Home home;
        home.Set("Misc", "Options", "ClientEnabled", on ? "1" : "0");
        // Static, so the engine's callback can reach it without a capture. It has to be cleared
        // for each round, or the codes of the first would show up in the second.
        static std::vector<int> s_codes;
        s_codes.clear();
        LWebletEngine engine;
        // Set before any page runs, so that every code sent during the round is collected.
        engine.onRequest = [](int code, const void*, size_t) { s_codes.push_back(code); };
        LWebRequest open;
        std::string draft = home.Open(open);
        LWebRequest record;
        Post(open, record, "記録", draft.c_str());
        LInvoicePropPage page(record);
        page.Process();
        ASSERT_TRUE(home.Exists("Invoices", "10000"));
        EXPECT_EQ(home.Exists("SyncItems", "1"), on);
        if (on) {
            EXPECT_EQ(home.Get("SyncItems", "1", "Name"), "STK");
            // Queued as a change, not as a level: 3 taken out of stock is -3.
            EXPECT_EQ(std::stod(home.Get("SyncItems", "1", "Qty")), -3);
            // The order counts too: the stock change is announced before the link is told to start
            // over.
            EXPECT_EQ(s_codes, (std::vector<int>{kEngineCodeStockChanged, kEngineCodeInventoryRestart}));
        } else {
            EXPECT_TRUE(s_codes.empty());
        }
        EXPECT_FALSE(home.Exists("SyncItems", "2"));
    }
}

// A recurring invoice never took goods out of stock: each invoice made from it does.
// Its edits move no stock and queue nothing for the inventory link.
TEST(LInvoicePropPage, RecordingAnEditedRecurringInvoiceMovesNoStock) {
    Home home;
    // Switched on so that a wrongly queued change would show. With the link off, nothing is queued
    // anyway and the check would prove nothing.
    home.Set("Misc", "Options", "ClientEnabled", "1");
    // The stored row has a quantity of 2 and the posted form has 3, so the edit is visible and
    // would take one more from stock if it were treated as a normal invoice.
    const char* values[][2] = {{"Customer", "A社"},    {"Date", "2024-02-29"},   {"RecurStart", "2024-02-29"},
                               {"IsDraft", "0"},       {"ItemCount", "1"},       {"Item1Code", "STK"},
                               {"Item1Qty", "2"},      {"Item1Description", "在庫品"}, {"Item1UnitValue", "1000"}};
    for (auto& v : values) home.Set("InvoicesRecurring", "RCR1", v[0], v[1]);
    LWebRequest open;
    home.LogOn(open);
    // Naming an existing document makes the page open a working draft of it. Post then passes on
    // the old id and digest the session holds.
    Param(open, "id", "RCR1");
    {
        LInvoicePropPage page(open);
        page.Process();
    }
    std::string draft = open.session.GetValue("draftid", "");
    ASSERT_FALSE(draft.empty());
    LWebRequest record;
    Post(open, record, "記録", draft.c_str());
    LInvoicePropPage page(record);
    page.Process();
    EXPECT_EQ(std::stod(home.Get("InvoicesRecurring", "RCR1", "Item1Qty")), 3) << page.output.GetText();
    EXPECT_FALSE(home.Exists("Invoices", "10000"));
    // The seeded text itself, still as it was written.
    EXPECT_EQ(home.Get("Items", "STK", "Quantity"), "10");
    EXPECT_FALSE(home.Exists("SyncItems", "1"));
    EXPECT_EQ(home.Get("Customers", "A社", "Balance"), "0");
}

TEST(LInvoicePropPage, ANewCustomerIsMadeFromTheForm) {
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    LWebRequest record;
    Post(open, record, "記録", draft.c_str());
    // Post has already set this field. A later Param for the same name replaces the earlier value,
    // and the tests that spoil single fields rely on that.
    Param(record, "109", "B社");
    Param(record, "117", "45");
    Param(record, "120", "佐藤");
    // The form sends a bare line feed, and the address is stored with a carriage return before it.
    Param(record, "130", "東京\n1-2-3");
    LInvoicePropPage page(record);
    page.Process();
    EXPECT_EQ(home.Get("Customers", "B社", "PaymentTerms"), "2");
    EXPECT_EQ(home.Get("Customers", "B社", "PaymentTermsDays"), "45");
    EXPECT_EQ(home.Get("Customers", "B社", "SalesPerson"), "佐藤");
    EXPECT_EQ(home.Get("Customers", "B社", "FullAddress"), "東京\r\n1-2-3");
    EXPECT_EQ(home.Get("Customers", "B社", "Balance"), "3300") << "the recorded total reaches the new customer";
    EXPECT_EQ(home.Get("Customers", "B社", "LastInvoice"), "10000");
}

TEST(LInvoicePropPage, NothingIsStoredForAForeignIdOrARefusedForm) {
    std::string overlongKanji;
    // 87 characters of three bytes each in UTF-8 make 261 bytes. The field is refused for its
    // length in bytes, though it has far fewer characters than the 260-letter text below.
    for (int k = 0; k < 87; k++) overlongKanji += "長";
    const std::string overlong(260, 'x');
    // One field to spoil and the message it must bring. Some values are fine alone and fail only
    // in combination: a quantity of 100,000,000,000 times the form's price of 1,000 is
    // 100,000,000,000,000, ten times the limit for an amount. The texts built above must outlive
    // the table, which keeps only pointers to them.
    struct Case {
        const char* what;
        const char* param;
        const char* value;
        const char* message;
    } const cases[] = {
        {"another draft's id", "id", "DFT9", "この請求書の編集は終了しています。もう一度開いてください。"},
        {"days", "117", "x", "日数には0から9999までの整数を入力してください。"},
        {"shipping", "138", "abc", "正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。"},
        {"no such day", "213", "2024-02-30", "有効な請求書の日付を入力してください。"},
        {"no leap day in 2100", "213", "2100-02-29", "有効な請求書の日付を入力してください。"},
        {"no rows", "iRowLength", "0", "未入力の文書は保存することができません。最低限の入力をしてください。"},
        {"negative quantity", "400", "-2", "マイナスの品目数を入力することはできません。"},
        {"days beyond the range", "117", "99999999999", "日数には0から9999までの整数を入力してください。"},
        {"negative shipping", "138", "-500", "負の数を送料に使用することはできません。"},
        {"huge shipping", "138", "99999999999999999999", "送料は-10000000000000以上10000000000000以下でなければなりません。"},
        {"letters for a quantity", "400", "abc", "「品目数量」は数字でなければなりません"},
        {"no quantity for a price", "400", "", "数量には正の数を入力してください。"},
        {"an exponent", "400", "1e20", "「品目数量」は数字でなければなりません"},
        {"infinity", "400", "inf", "「品目数量」は数字でなければなりません"},
        {"a huge quantity", "400", "99999999999999999999", "品目数量は-10000000000000以上10000000000000以下でなければなりません。"},
        {"a huge price", "403", "1e308", "「品目単価」は数字でなければなりません"},
        {"a product out of range", "400", "100000000000", "金額は-10000000000000以上10000000000000以下でなければなりません。"},
        {"a line break in the customer", "109", "A社\nB", "名前やコードに制御文字（改行、タブなど）は使えません。"},
        {"a tab in the customer", "109", "A\t社", "名前やコードに制御文字（改行、タブなど）は使えません。"},
        {"an overlong tracking reference", "140", overlong.c_str(), kWebFieldTooLong},
        {"an overlong customer order number", "150", overlongKanji.c_str(), kWebFieldTooLong},
    };
    for (const Case& c : cases) {
        // A fresh Home for each case, so one that wrongly records cannot spoil those after it.
        Home home;
        LWebRequest open;
        std::string draft = home.Open(open);
        LWebRequest record;
        Post(open, record, "記録", draft.c_str());
        Param(record, c.param, c.value);
        LInvoicePropPage page(record);
        page.Process();
        // The message may come in either text, so the two are joined. A form that filled both
        // would fail, as exactly one message is expected.
        EXPECT_EQ(std::string(page.errorText.GetText()) + page.invalidText.GetText(), c.message) << c.what;
        EXPECT_FALSE(home.Exists("Invoices", "10000")) << c.what;
        EXPECT_TRUE(home.Exists("InvoicesDrafts", draft.c_str())) << c.what << ": the working draft stays";
        EXPECT_EQ(home.Get("Items", "STK", "Quantity"), "10") << c.what;
        EXPECT_EQ(home.Uses("ICreateWeb"), "") << c.what << ": a refused form is no use";
    }
}

// Rows are kept in memory until the one save: a long invoice costs the store the same
// writes as a one-row invoice, and a form claiming more rows than a document holds is
// refused at once, for a draft as for recording.
TEST(LInvoicePropPage, RowsAreWrittenOnceAndTooManyAreRefused) {
    // Records an invoice with the given number of rows and returns how many record writes the page
    // made.
    auto recordWrites = [](int rows) {
        Home home;
        LWebRequest open, record;
        OpenAndPost(home, open, record, "記録");
        Param(record, "iRowLength", std::to_string(rows).c_str());
        // Starts at 1 because Post has filled row 0. Row 1 begins at field 410 and row 199 at
        // 2390.
        for (int r = 1; r < rows; r++) {
            int id = 400 + 10 * r;
            Param(record, std::to_string(id).c_str(), "1");
            Param(record, std::to_string(id + 1).c_str(), "STK");
            Param(record, std::to_string(id + 2).c_str(), "在庫品");
            Param(record, std::to_string(id + 3).c_str(), "10");
            Param(record, std::to_string(id + 5).c_str(), "0$デフォルト");
        }
        // Taken right before the page is built, so that seeding the records and opening the draft
        // are not counted.
        unsigned before = RecordTempWriteCount();
        LInvoicePropPage page(record);
        page.Process();
        unsigned writes = RecordTempWriteCount() - before;
        EXPECT_EQ(home.Get("Invoices", "10000", "ItemCount"), std::to_string(rows)) << page.errorText.GetText();
        return writes;
    };
    unsigned one = recordWrites(1);
    // The 200 rows ask for 3 + 199 = 202 of an item with 10 in stock. The invoice is recorded all
    // the same, so low stock does not disturb the count.
    EXPECT_EQ(recordWrites(200), one) << "no write depends on the number of rows";

    for (const char* button : {"記録", "下書きとして保存"}) {
        Home home;
        LWebRequest open, record;
        std::string draft = OpenAndPost(home, open, record, button);
        Param(record, "iRowLength", "100000");
        unsigned before = RecordTempWriteCount();
        LInvoicePropPage page(record);
        page.Process();
        EXPECT_STREQ(page.errorText.GetText(), kItemRowsTooMany) << button;
        EXPECT_EQ(RecordTempWriteCount(), before) << button << ": nothing written";
        // The empty string means that the draft still exists but never received any rows; a lost
        // draft would read "(none)".
        EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), "ItemCount"), "") << button;
    }
}

// Rows at the limit and shipping each pass alone; their sum (and any tax on it) must
// not be stored as a total beyond the range.
TEST(LInvoicePropPage, ATotalBeyondTheRangeIsRefused) {
    for (const char* button : {"記録", "下書きとして保存"}) {
        Home home;
        LWebRequest open, record;
        std::string draft = OpenAndPost(home, open, record, button);
        // One piece at the highest price allowed puts the row exactly on the limit, where it still
        // passes. Only the 10% tax takes the total over it, so the message must be the one about
        // the total.
        Param(record, "400", "1");
        // With the tax, 11,000,000,000,000.
        Param(record, "403", "10,000,000,000,000");
        LInvoicePropPage page(record);
        page.Process();
        EXPECT_EQ(std::string(page.errorText.GetText()) + page.invalidText.GetText(),
                  "合計は-10000000000000以上10000000000000以下でなければなりません。")
            << button;
        EXPECT_FALSE(home.Exists("Invoices", "10000")) << button;
        // The draft must not have taken the price over either, though its record remains.
        EXPECT_NE(home.Get("InvoicesDrafts", draft.c_str(), "Item1UnitValue"), "10000000000000") << button;
    }
}

// A draft keeps what was typed only where it reads: never a quantity stored as 0, 1 or
// out of range, never days that wrap or a negative shipping cost.
TEST(LInvoicePropPage, ADraftRefusesRowsThatDoNotRead) {
    // Names the form field to spoil and the draft's stored value that must survive it.
    struct Case {
        const char* param;
        const char* value;
        const char* message;
        const char* key;  // of the draft, which keeps what it had
    } const cases[] = {
        {"400", "1e20", "「品目数量」は数字でなければなりません", "Item1Qty"},
        {"117", "99999999999", "日数には0から9999までの整数を入力してください。", "PaymentTermsDays"},
        {"138", "-500", "負の数を送料に使用することはできません。", "ShippingCosts"},
        {"138", "99999999999999999999", "送料は-10000000000000以上10000000000000以下でなければなりません。",
         "ShippingCosts"},
    };
    // One Home and one draft serve all cases. A refused save must leave the draft fit for the next
    // one, and at the end for a good save and for recording.
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    for (const Case& c : cases) {
        // Read anew for each case, since what counts is that this save changes nothing, whatever
        // the value was.
        std::string before = home.Get("InvoicesDrafts", draft.c_str(), c.key);
        LWebRequest save;
        Post(open, save, "下書きとして保存", draft.c_str());
        Param(save, c.param, c.value);
        // The server ends a page with its request, and with it the form's claim.
        LInvoicePropPage page(save);
        page.Process();
        EXPECT_EQ(std::string(page.errorText.GetText()) + page.invalidText.GetText(), c.message) << c.value;
        EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), c.key), before) << c.value;
    }

    LWebRequest fullWidth;
    Post(open, fullWidth, "下書きとして保存", draft.c_str());
    Param(fullWidth, "400", "３");
    Param(fullWidth, "403", "１，０００");
    Param(fullWidth, "117", "４５");
    Param(fullWidth, "138", "");
    {
        LInvoicePropPage saved(fullWidth);
        saved.Process();
    }
    EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), "PaymentTermsDays"), "45") << "a draft reads full-width days";
    EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), "ShippingCosts"), "0") << "and may leave shipping empty";

    // Saving as a draft does not end the edit: the same id from the opening session can still be
    // recorded.
    LWebRequest recorded;
    Post(open, recorded, "記録", draft.c_str());
    Param(recorded, "400", "３");
    Param(recorded, "403", "１，０００");
    Param(recorded, "117", "４５");
    LInvoicePropPage page(recorded);
    page.Process();
    EXPECT_EQ(home.Get("Invoices", "10000", "Item1UnitValue"), "1000");
    EXPECT_EQ(std::stod(home.Get("Invoices", "10000", "Item1Qty")), 3);
    EXPECT_EQ(home.Get("Invoices", "10000", "PaymentTermsDays"), "45");
}

TEST(LInvoicePropPage, AViewOnlyAccountRecordsNothingAndKeepsItsDraft) {
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    // The account is changed only after the draft was opened, since the test needs a draft that
    // already exists. The rights must be checked at the post, not just when the page is opened.
    ASSERT_TRUE(webpagetest::WriteTestAccount("u@example.jp", "3"));
    for (const char* button : {"記録", "下書きとして保存", "定期発行として保存"}) {
        LWebRequest record;
        Post(open, record, button, draft.c_str());
        LInvoicePropPage page(record);
        page.Process();
        EXPECT_FALSE(home.Exists("Invoices", "10000")) << button;
        EXPECT_TRUE(home.Exists("InvoicesDrafts", draft.c_str())) << button;
        // The session must still point to the draft, so the user can go on with it if the rights
        // come back.
        EXPECT_EQ(std::string(record.session.GetValue("draftid", "")), draft) << button;
    }
}

// Only the session that made a working draft drops it: a session holding the same
// values is another browser, whose Cancel leaves the draft alone.
TEST(LInvoicePropPage, CancelGivesTheDraftNumberBack) {
    Home home;
    LWebRequest open;
    std::string draft = home.Open(open);
    {
        LWebRequest other;
        // Carries the right draft id and token but has a session id of its own, and that
        // difference alone must keep the draft.
        Post(open, other, "キャンセル", draft.c_str());
        LInvoicePropPage page(other);
        page.Process();
        EXPECT_TRUE(home.Exists("InvoicesDrafts", draft.c_str()));
    }
    // Stored so that the cancelling request can load it by its id and be the same session, not a
    // copy of its values.
    ASSERT_TRUE(open.session.Save());
    LWebRequest cancel;
    ASSERT_TRUE(cancel.session.Load(open.session.id));
    webpagetest::Press(cancel, "キャンセル");
    Param(cancel, kWebTokenName, open.session.GetValue(kWebTokenName, ""));
    Param(cancel, "id", draft.c_str());
    LInvoicePropPage page(cancel);
    page.Process();
    EXPECT_FALSE(home.Exists("InvoicesDrafts", draft.c_str()));
    EXPECT_EQ(home.Get("Misc", "Invoice", "DraftNumber"), "5");
    EXPECT_STREQ(cancel.session.GetValue("draftid", "gone"), "gone");
}

// A quote's invoice: the quote's lines, today's date, and the quote marked when recorded;
// a quote that does not exist gives an empty invoice dated today.
TEST(LInvoicePropPage, AnInvoiceFromAQuoteMarksTheQuote) {
    Home home;
    home.Set("Quotes", "Q7", "Customer", "A社");
    // Long past, so a date copied from the quote cannot be mistaken for today's.
    home.Set("Quotes", "Q7", "Date", "2020-01-01");
    home.Set("Quotes", "Q7", "ItemCount", "1");
    home.Set("Quotes", "Q7", "Item1Code", "STK");
    home.Set("Quotes", "Q7", "Item1Qty", "2");
    home.Set("Quotes", "Q7", "Item1UnitValue", "1000");
    char today[32];
    time_t now = time(nullptr);
    struct tm local {};
    // The invoice is dated by the local calendar day, so the expected text is built from local
    // time and not from UTC.
    localtime_r(&now, &local);
    strftime(today, sizeof today, "%Y-%m-%d", &local);
    for (const char* quote : {"Q7", "missing"}) {
        LWebRequest open;
        home.LogOn(open);
        Param(open, "quoteid", quote);
        LInvoicePropPage page(open);
        page.Process();
        std::string draft = open.session.GetValue("draftid", "");
        ASSERT_FALSE(draft.empty()) << quote;
        EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), "Date"), today) << quote;
        // strcmp gives 0 only for Q7, so the quote that does not exist must leave the number
        // empty.
        EXPECT_EQ(home.Get("InvoicesDrafts", draft.c_str(), "QuoteNumber"), strcmp(quote, "Q7") ? "" : "Q7") << quote;
        // The session keeps the id that was asked for even when no such quote exists; only the
        // draft's QuoteNumber tells whether one was found.
        EXPECT_STREQ(open.session.GetValue("fromquote", ""), quote);
        if (strcmp(quote, "Q7") != 0) continue;
        LWebRequest record;
        // Post does not copy fromquote, so the link to the quote has to come from the QuoteNumber
        // stored in the draft.
        Post(open, record, "記録", draft.c_str());
        LInvoicePropPage recording(record);
        recording.Process();
        EXPECT_EQ(home.Get("Invoices", "10000", "QuoteNumber"), "Q7");
        EXPECT_EQ(home.Get("Quotes", "Q7", "Status"), "2");
    }
}

TEST(InvoiceIsValidDateText, Calendar) {
    // Includes both ends of the accepted range, the first day of 1970 and the last of 2999. The
    // list below has the days just outside them.
    for (const char* ok : {"2024-02-29", "1970-01-01", "2999-12-31"}) EXPECT_TRUE(InvoiceIsValidDateText(ok)) << ok;
    // 2100 is divisible by 100 but not by 400, so it has no 29 February. A valid date followed by
    // one more character is refused too, so the whole text must match.
    for (const char* bad : {"2024-02-30", "2100-02-29", "1969-12-31", "3000-01-01", "2024-13-01", "2024-01-01x", ""})
        EXPECT_FALSE(InvoiceIsValidDateText(bad)) << bad;
}

}  // namespace

TEST(InvoiceCustomFieldInput, NamesTheListTheFieldAndItsPlace) {
    LTextPair field{"b：", ""};
    // The list's letter, the field's name with its full-width colon and the place are joined in
    // that order: T, b： and 1.
    EXPECT_EQ(InvoiceCustomFieldInput('T', field, 1), "Tb：1");
}
