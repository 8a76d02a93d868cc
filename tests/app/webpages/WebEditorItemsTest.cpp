// The editor's item rows (checks and storing) and the live totals, which must always
// show what recording the same rows stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../framework/web/WebPageTestSupport.h"
#include "WebPagesTestRecords.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ItemRowChecks.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebLiveTotals.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebDialog.h"

using webpagetest::Param;

namespace {

// A page with no controls of its own. The functions under test read the posted rows through a page
// and leave a refusal in errorText and HTML in output, so an empty Build is enough here.
class FormPage : public LWebDialog {
public:
    explicit FormPage(LWebRequest& request) : LWebDialog(request, 0) {}
    void Build() override {}
};

// A business on disk with a web request whose session points at it. Members are initialised in the
// order they are declared, so environment stands before folder asks for the shared folder's path;
// keep environment first.
struct Business {
    webpagetest::PageEnvironment environment;
    std::string folder = LSharedFolderPathCached();
    LWebRequest request;

    // Two taxes, 10 % and 8 %, with DefaultRate 1. Two rows of 1,000 left on the default come to
    // 2,200 in the table below, so the default is the 10 % tax.
    explicit Business(int digits = 0, bool inclusive = false) {
        Set("Options", "Init", "1");
        Set("Options", "CurrencySymbol", "¥");
        Set("Options", "CurrencyDigits", std::to_string(digits).c_str());
        Set("Options", "DontShowDiscountColumn", "0");
        Set("Tax", "TaxSystem", "2");
        Set("Tax", "DefaultRate", "1");
        Set("Tax", "TaxName1", "消費税");
        Set("Tax", "TaxRate1", "10");
        Set("Tax", "TaxName2", "軽減税率");
        Set("Tax", "TaxRate2", "8");
        Set("Tax", "TaxInclusive", inclusive ? "1" : "0");
        request.session.CreateNew(false);
        request.session.SetValue("profile", folder.c_str());
    }
    // Opens the record if it is already there, so the repeated calls for Options and Tax above add
    // values to one record instead of replacing it. Each call writes at once.
    void Set(const char* id, const char* name, const char* value, const char* table = "Misc") {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        record.SetString(name, value);
        records.WriteRecord(record);
    }
};

struct Row {
    const char* qty;
    const char* unit;
    const char* discount;
    int taxChoice;  // 0 default, 1 none, n + 1 tax n
};

// The rows as the editor form posts them.
void PostForm(LWebRequest& request, const std::vector<Row>& rows, int fixedRow) {
    // The count covers deleted rows too, since their fields are still posted. fixedRow counts rows
    // from 1; -2 means there is no percentage discount row.
    Param(request, "iRowLength", std::to_string(rows.size()).c_str());
    Param(request, "iDiscountFixed", std::to_string(fixedRow).c_str());
    const char* names[] = {"デフォルト", "無し", "消費税", "軽減税率"};
    for (size_t r = 0; r < rows.size(); r++) {
        // Each row owns a block of kWebItemRowIds field numbers. With the base 400 and blocks of
        // 10, as the discount test below spells them out, the second row has its quantity in 410
        // and its unit value in 413.
        int base = kWebItemRowBase + kWebItemRowIds * static_cast<int>(r);
        // Offsets 0 to 5 are quantity, code, description, unit value, discount and tax choice.
        // Codes are A plus the posted position, so a stored code tells which posted row it came
        // from. The tax goes as number, $ and name, for example "2$消費税".
        auto set = [&](int offset, const std::string& v) { Param(request, std::to_string(base + offset).c_str(), v.c_str()); };
        set(0, rows[r].qty);
        set(1, fixedRow == static_cast<int>(r) + 1 ? "割引" : "A" + std::to_string(r));
        set(2, "品");
        set(3, rows[r].unit);
        set(4, rows[r].discount);
        set(5, std::to_string(rows[r].taxChoice) + "$" + names[rows[r].taxChoice]);
    }
}

// The same rows as the live-totals script posts them.
void PostLive(LWebRequest& request, const std::vector<Row>& rows, int fixedRow) {
    Param(request, "itemcount", std::to_string(rows.size()).c_str());
    Param(request, "iDiscountFixed", std::to_string(fixedRow).c_str());
    // Field names count from 0 here (Qty0, UnitValue0) while iDiscountFixed still counts from 1.
    // Codes and descriptions are not sent, and the tax is the bare number without its name.
    for (size_t i = 0; i < rows.size(); i++) {
        std::string n = std::to_string(i);
        Param(request, ("Qty" + n).c_str(), rows[i].qty);
        Param(request, ("UnitValue" + n).c_str(), rows[i].unit);
        Param(request, ("Discount" + n).c_str(), rows[i].discount);
        Param(request, ("TaxIndex" + n).c_str(), std::to_string(rows[i].taxChoice).c_str());
    }
}

TEST(WebLiveTotals, RepliesEqualWhatRecordingStores) {
    // The expected texts are written out, so an error shared by both ways would still show. cbtax
    // is the tax choice for the whole document: 0 leaves it to the rows, 1 takes the tax off.
    struct Case {
        const char* what;
        int digits;
        bool inclusive;
        std::vector<Row> rows;
        int fixedRow;
        int cbtax;
        const char* total;
        const char* subtotal;
        size_t taxLines;
        const char* fixeddisc;
    } const cases[] = {
        {"two rows at 1,000, 10 % exclusive", 0, false, {{"1", "1,000", "0", 0}, {"1", "1,000", "0", 0}}, -2, 0,
         "合計：¥2,200", "小計：¥2,000", 1, "¥0"},
        {"prices include tax", 0, true, {{"2", "1,000", "0", 2}}, -2, 0, "合計：¥2,000", "小計：¥1,818", 1, "¥0"},
        {"more decimals than the currency", 2, false, {{"100", "1.2345", "0", 1}}, -2, 0, "合計：¥123.45",
         "小計：¥123.45", 0, "¥0.00"},
        {"no tax for the document", 0, false, {{"1", "1000", "0", 2}, {"1", "500", "0", 3}}, -2, 1, "合計：¥1,500",
         "小計：¥1,500", 0, "¥0"},
        {"fixed 10 % on 1000 + 500", 0, false,
         {{"1", "1000", "0", 1}, {"1", "500", "0", 1}, {"1", "0", "10", 1}}, 3, 0, "合計：¥1,350", "小計：¥1,350", 0,
         "-¥150"},
        {"two taxes", 0, false, {{"1", "1000", "0", 2}, {"1", "1000", "0", 3}}, -2, 0, "合計：¥2,180",
         "小計：¥2,000", 2, "¥0"},
        {"line discount", 0, false, {{"2", "1000", "25", 2}}, -2, 0, "合計：¥1,650", "小計：¥1,500", 1, "¥0"},
    };
    // Worked numbers: with tax included, 2,000 / 1.1 = 1,818 before tax. The fixed row takes 10 %
    // of 1,500, so 150, leaving 1,350. Two taxes give 2,000 + 100 + 80 = 2,180. The line discount
    // gives 2,000 less 25 % = 1,500, plus 150 tax = 1,650. At 1.2345 a piece, 100 pieces are
    // 123.45, which rounding the price to two digits first would make 123.00.
    for (const Case& c : cases) {
        Business business(c.digits, c.inclusive);
        LProfile profile;
        WebOpenSessionBusiness(business.request, profile);
        PostLive(business.request, c.rows, c.fixedRow);
        LLiveTotals live;
        WebRecalculateItems(business.request, profile, c.cbtax, 0, 0, false, live);
        EXPECT_EQ(live.totalLine, c.total) << c.what;
        EXPECT_EQ(live.subtotalLine, c.subtotal) << c.what;
        EXPECT_EQ(live.taxLines.size(), c.taxLines) << c.what;
        EXPECT_EQ(live.fixedDiscountText, c.fixeddisc) << c.what;

        // Recording the same rows from the form.
        LWebRequest form;
        // A second request with its own session on the same business, so the fields of the live
        // post, iDiscountFixed among them, stay out of the form's.
        form.session.CreateNew(false);
        form.session.SetValue("profile", business.folder.c_str());
        PostForm(form, c.rows, c.fixedRow);
        FormPage page(form);
        LRecord tax, options;
        LRecordTable misc;
        misc.OpenFolder(business.folder.c_str(), "Misc");
        misc.OpenRecord(tax, "Tax");
        misc.OpenRecord(options, "Options");
        LInvoiceRecord invoice;
        int defaultEntry = WebSetDocumentTaxChoice(tax, invoice, c.cbtax);
        WebStorePostedItems(page, invoice, kWebItemRowBase, profile, defaultEntry);
        int64_t old = 0;
        EXPECT_EQ(DocumentRecalculateTotalsWith(options, tax, c.digits, invoice.record, true, old), live.total)
            << c.what;
        size_t stored = 0;
        // Counts only amounts other than 0: a document without tax must come to 0 here, whatever
        // TaxAmountCount says, to match the live reply's lines.
        for (int n = 1; n <= invoice.record.GetInt("TaxAmountCount", 0); n++)
            if (invoice.record.GetInt64(("TaxAmount" + std::to_string(n)).c_str(), 0) != 0) stored++;
        EXPECT_EQ(stored, c.taxLines) << c.what;
    }
}

TEST(WebLiveTotals, ReplyCountsTaxLinesAndSendsShippingOnlyWhenThere) {
    LLiveTotals totals;
    totals.taxLines = {"A:¥1", "B:¥2", "C:¥3"};
    totals.totalLine = "合計：¥9";
    totals.subtotalLine = "小計：¥3";
    totals.totalText = "¥9";
    totals.shippingLine = "送料：¥0";
    totals.fixedDiscountText = "¥0";
    std::string reply;
    // The second argument is the shipping amount and decides alone: shippingLine is filled in, yet
    // with 0 it stays out of the reply. taxcount is repeated after each tax as a running count, so
    // the last one, 3, is the number of tax lines.
    WebFormatLiveTotalsReply(totals, 0, reply);
    EXPECT_EQ(reply,
              " &tax1=A:¥1&taxcount=1&tax2=B:¥2&taxcount=2&tax3=C:¥3&taxcount=3&textt=合計：¥9&textst=小計：¥3&total=¥9"
              "&fixeddisc=¥0");
    WebFormatLiveTotalsReply(totals, 3, reply);
    EXPECT_NE(reply.find("&textsc=送料：¥0&fixeddisc"), std::string::npos);
}

TEST(WebLiveTotals, ThePreviewStoresNothing) {
    Business business;
    // The stored option hides the discount column while the live call below asks with it shown. 2
    // x 1,000 less 50 % is 1,000, plus 10 % tax 1,100; had the stored option decided, the discount
    // would drop out and give 2,200.
    business.Set("Options", "DontShowDiscountColumn", "1");
    LProfile profile;
    WebOpenSessionBusiness(business.request, profile);
    PostLive(business.request, {{"2", "1000", "50", 2}}, -2);
    LLiveTotals live;
    WebRecalculateItems(business.request, profile, 0, 0, 0, true, live);
    EXPECT_EQ(live.totalLine, "合計：¥1,100") << "the posted column choice counts the discount";
    LRecordTable misc;
    misc.OpenFolder(business.folder.c_str(), "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    EXPECT_EQ(options.GetInt("DontShowDiscountColumn", 0), 1);
}

TEST(WebEditorItemTable, RowsShowTheirValuesAndCatalogueEscaped) {
    // Closes a quoted attribute and its tag, then opens an img element. Written out unescaped it
    // would leave "<img src=x" in the page, which is what the test searches for.
    const char* canary = "\"><img src=x onerror=window.__x=1>";
    Business business;
    // The same text is the id and description of a catalogue item, and below the row's code and
    // description, so typed and offered values are both tried.
    business.Set(canary, "Description", canary, "Items");
    LProfile profile;
    WebOpenSessionBusiness(business.request, profile);
    FormPage page(business.request);
    WebEditorWriteItemRow(page, profile, canary, canary, "消費税", "1,000", 3, 10, kWebItemRowBase, false);
    WebEditorWriteItemTable(page, profile, 1, false, false);
    std::string html = page.output.GetText();
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_NE(html.find("value=\"¥2,700\""), std::string::npos) << "3 x 1,000 less 10 %";
    EXPECT_NE(html.find(" selected>消費税</option>"), std::string::npos);
    EXPECT_NE(html.find("iRowLength"), std::string::npos);
    FormPage empty(business.request);
    WebEditorWriteItemTable(empty, profile, 0, true, false);
    EXPECT_NE(std::string(empty.output.GetText()).find("colspan=7 align=center class=hltd>まだ何も入力されていません"),
              std::string::npos)
        << "six columns without the discount, and the delete column";
}

TEST(WebCheckPostedItems, RefusesWhatCannotBeStored) {
    std::string code100(100, 'c'), code101(101, 'c');
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> values;  // offset in row 0, text
        int rows;
        bool warnQty;
        const char* message;  // "" = accepted
    } const cases[] = {
        {"no rows", {}, 0, false, "未入力の文書は保存することができません。最低限の入力をしてください。"},
        {"only a deleted row", {{0, "-1"}, {3, "500"}}, 1, false,
         "未入力の文書は保存することができません。最低限の入力をしてください。"},
        {"negative quantity", {{0, "-2"}, {1, "A"}, {2, "d"}}, 1, false, "マイナスの品目数を入力することはできません。"},
        {"code of 101 bytes", {{0, "1"}, {1, code101}, {2, "d"}}, 1, false, "品目コードを短くしてください。"},
        {"code of 100 bytes", {{0, "1"}, {1, code100}, {2, "d"}}, 1, false, ""},
        {"no description", {{0, "1"}, {1, "A"}}, 1, false, "品名を記入してください。"},
        {"a discount needs no description", {{0, "1"}, {1, "割引"}}, 1, false, ""},
        {"above stock, not warned", {{0, "5"}, {1, "STK"}, {2, "d"}}, 1, false, ""},
        {"above stock, warned", {{0, "5"}, {1, "STK"}, {2, "d"}}, 1, true,
         "品目数量が現在の在庫数より多くなっています。　\nSTK [d] 2.00残存個数"},
    };
    // -1 and -2 mean different things: -1 marks a deleted row, which is passed over even with a
    // price, so a post of only such rows counts as empty; -2 is a typed negative quantity and is
    // refused. For stock, 5 are asked of STK with 2 on hand, which matters only once WarnAboutQty
    // is 1.
    for (const Case& c : cases) {
        Business business;
        business.Set("STK", "ManageInventory", "1", "Items");
        business.Set("STK", "Quantity", "2", "Items");
        if (c.warnQty) business.Set("Options", "WarnAboutQty", "1");
        LProfile profile;
        WebOpenSessionBusiness(business.request, profile);
        Param(business.request, "iRowLength", std::to_string(c.rows).c_str());
        for (const auto& [offset, text] : c.values)
            Param(business.request, std::to_string(kWebItemRowBase + offset).c_str(), text.c_str());
        FormPage page(business.request);
        EXPECT_EQ(WebCheckPostedItems(page, kWebItemRowBase, profile, true), !*c.message) << c.what;
        EXPECT_STREQ(page.errorText.GetText(), c.message) << c.what;
    }
}

// A discount row takes money off: an amount above 0 posted on one (the page gives such a
// field back its kept value, so only a post without the page's script brings one) is
// refused on saving of any kind, drafts too, in the windows' words. The percentage row's
// amount is worked out from the other rows, whatever was posted for it.
TEST(WebCheckPostedItems, ADiscountRowTakesMoneyOffAndNeverCharges) {
    struct Case {
        const char* code;
        const char* unit;
        bool percentageRow;
        bool refused;
    } const cases[] = {
        {"割引", "1500", false, true},     {"割引", "￥１，５００", false, true}, {"割引", "1,500円", false, true},
        {" 割引 ", "1500", false, true},   {"割引", "0", false, false},          {"割引", "", false, false},
        {"割引", "-1500", false, false},   {"割引", "-￥１，５００", false, false}, {"割引", "1500", true, false},
        {"割引", "-300", true, false},     {"A1", "1500", false, false},
    };
    // The refused amounts are all 1,500 above 0 in different spellings: plain, full-width digits
    // with a yen sign, with 円 behind, and with blanks around the code. Minus, 0 and empty pass,
    // and so do the amounts on the percentage row and on an ordinary item.
    for (const Case& c : cases) {
        Business business;
        LProfile profile;
        WebOpenSessionBusiness(business.request, profile);
        // Row 1 is an ordinary item of 3,000, so the document is not refused as empty; row 2 is
        // the one under test. iDiscountFixed 2 makes that second row the percentage row.
        Param(business.request, "iRowLength", "2");
        Param(business.request, "iDiscountFixed", c.percentageRow ? "2" : "-2");
        const char* values[][2] = {{"400", "1"}, {"401", "A"}, {"402", "品"}, {"403", "3000"}, {"404", "0"},
                                   {"410", "1"}, {"411", c.code}, {"412", "品"}, {"413", c.unit},
                                   {"414", c.percentageRow ? "10" : "0"}};
        for (const auto& [id, text] : values) Param(business.request, id, text);
        std::string what = std::string(c.code) + " " + c.unit + (c.percentageRow ? " (percentage row)" : "");
        const char* message = c.refused ? kDiscountLineAmountMessage : "";
        FormPage typed(business.request);
        EXPECT_EQ(WebCheckTypedRows(typed, kWebItemRowBase, profile), !c.refused) << what;
        EXPECT_STREQ(typed.errorText.GetText(), message) << what;
        FormPage recorded(business.request);
        EXPECT_EQ(WebCheckPostedItems(recorded, kWebItemRowBase, profile, false), !c.refused) << what;
        EXPECT_STREQ(recorded.errorText.GetText(), message) << what;
    }
}

TEST(WebStorePostedItems, DeletedRowsAreSkippedAndTheDiscountLineComesLast) {
    Business business(2);
    LProfile profile;
    WebOpenSessionBusiness(business.request, profile);
    // Four rows are posted and the percentage row is the third, ahead of a priced one. Stored are
    // A0, then A3, then the discount, so the order and the count of 3 both differ from the post.
    PostForm(business.request,
             {{"0", "500", "0", 2}, {"-1", "9", "0", 2}, {"1", "0", "10", 1}, {"3", "1.234", "0", 3}}, 3);
    FormPage page(business.request);
    LInvoiceRecord invoice;
    WebStorePostedItems(page, invoice, kWebItemRowBase, profile, 1);
    LRecord& r = invoice.record;
    EXPECT_EQ(r.GetInt("ItemCount", 0), 3);
    EXPECT_EQ(r.GetDouble("Item1Qty"), 1) << "a priced row without quantity counts once";
    // Amounts are whole numbers with a digit count: 500 at the currency's two digits is 50000,
    // while 1.234 is 1234 with three digits of its own.
    EXPECT_EQ(r.GetInt64("Item1UnitValue", 0), 50000);
    EXPECT_EQ(r.GetInt64("Item2UnitValue", 0), 1234);
    EXPECT_EQ(r.GetInt("Item2UnitValueDigits", 0), 3) << "typed decimals are kept";
    char code[kShortTextSize];
    r.GetString("Item2Code", "", code);
    EXPECT_STREQ(code, "A3") << "the deleted row left no gap";
    r.GetString("Item3Code", "", code);
    EXPECT_STREQ(code, "割引");
    // 500.00 + 3 x 1.234 = 503.70 (rounded at the currency's digits); 10 % of it.
    EXPECT_EQ(r.GetInt64("Item3UnitValue", 0), -5037);
    // Counted from 0, so 2 is the row whose fields are named Item3.
    EXPECT_EQ(invoice.GetFixedPercentageDiscountItem(), 2);
}


TEST(WebStorePostedItems, ManyRowsAreBuiltInMemoryAndWrittenOnceAndTooManyAreRefused) {
    Business business;
    LProfile profile;
    WebOpenSessionBusiness(business.request, profile);
    std::vector<Row> rows(200, Row{"2", "150", "0", 2});
    PostForm(business.request, rows, -2);
    FormPage page(business.request);
    EXPECT_TRUE(WebCheckPostedItems(page, kWebItemRowBase, profile, false));
    LRecordTable invoices;
    invoices.OpenFolder(business.folder.c_str(), "Invoices");
    LInvoiceRecord invoice;
    invoices.OpenOrCreateRecord(invoice.record, "7");
    invoice.record.SetString("Customer", "A");
    ASSERT_TRUE(invoices.WriteRecord(invoice.record));
    std::string file = business.folder + "/Invoices/7.dat";
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    WebStorePostedItems(page, invoice, kWebItemRowBase, profile, 1);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // A file replaced by a new one would have another inode; a write into the same file is caught
    // by reading ItemCount back next.
    EXPECT_EQ(after.st_ino, before.st_ino) << "storing the rows wrote nothing";
    EXPECT_EQ(webpagetest::GetRecordValue(business.folder, "Invoices", "7", "ItemCount"), "");
    ASSERT_TRUE(invoices.WriteRecord(invoice.record));
    EXPECT_EQ(webpagetest::GetRecordValue(business.folder, "Invoices", "7", "ItemCount"), "200") << "one save";

    // A post claiming 100000 rows gets the message, not minutes of work.
    Param(business.request, "iRowLength", "100000");
    FormPage refused(business.request);
    EXPECT_FALSE(WebCheckPostedItems(refused, kWebItemRowBase, profile, false));
    EXPECT_STREQ(refused.errorText.GetText(), kItemRowsTooMany);
    // Reading is bounded by itself, not only by the check before it: a caller that goes straight
    // to the rows gets at most kMaxItemRows of them.
    LPostedItems items;
    WebReadPostedItemRows(refused, kWebItemRowBase, items);
    EXPECT_LE(items.rows.size(), size_t(kMaxItemRows));
}

}  // namespace
