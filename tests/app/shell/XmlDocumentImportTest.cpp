// Invoices and orders created from XML files named on the command line.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/records/ItemRows.h"
#include "app/shell/CommandLineOptions.h"
#include "app/shell/XmlDocumentImport.h"
#include "support/PlantedFiles.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

// Runs invoice and order files through the XML importers, both directly and by way of the command
// line options, and checks what ends up in the business records. Instance plays both host roles,
// so an option read by RunCommandLineOptions leads back through it into the importer, and the
// messages and opened windows collect in its lists. A document passes its checks before it takes a
// number, changes stock or creates a customer or item. Faults come back as one message per file,
// and a file with a fault is kept even when deletion was asked for. Tests build their files from
// the Invoice and kItem fragments and compare against the records that SetUp stores.
const char* const kInvoiceFailure = "請求書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r";
// Both prefixes end in a line feed followed by a carriage return, in that order. The tests compare
// whole messages, so the importers must produce exactly these bytes, followed by the reason or by
// nothing.
const char* const kOrderFailure = "注文書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r";

// The running instance as the command line reaches it: imports go to the business,
// messages and opened windows are kept.
class Instance : public XmlImportHost, public CommandLineHost {
public:
    // The profile is borrowed, so imports through the command line and direct calls in a test work
    // on the same business.
    explicit Instance(LProfile& business) : business(business) {}
    void ShowImportMessage(const char* caption, const char* text) override {
        // Caption and text are joined with "|" so that one comparison covers both.
        messages.push_back(std::string(caption) + "|" + text);
    }
    void OpenRecordedDocument(XmlDocumentKind kind, const char* id) override {
        opened.push_back((kind == XmlDocumentKind::Order ? "order " : "invoice ") + std::string(id));
    }
    // Documents without a date and the LastUsed of items take their day from here, which is why
    // 2024-06-01 is expected throughout. Noon UTC falls on that day in zones from UTC-12 up to
    // just below UTC+12.
    time_t Now() override { return 1717243200; }  // 2024-06-01 12:00 UTC
    void BringApplicationToFront() override { fronts++; }
    // Passing itself as the import host brings the importer's messages and opened documents back
    // into the same lists.
    bool ImportInvoices(const char* path) override { return ImportInvoicesFromXml(path, business, *this); }
    bool ImportOrders(const char* path) override { return ImportOrdersFromXml(path, business, *this); }
    void UpdateStates() override { updates++; }

    LProfile& business;
    std::vector<std::string> messages, opened;
    int fronts = 0, updates = 0;
};

class XmlImport : public shelltest::BusinessTest {
protected:
    void SetUp() override {
        // The base call has to come first, because Put and the Instance below need the profile it
        // prepares.
        BusinessTest::SetUp();
        Put("Misc", "Invoice", {{"NumberPrefix", "INV-"}, {"Number", "100"}, {"NotesText", "毎度"}});
        Put("Misc", "Order", {{"NumberPrefix", "ORD-"}, {"Number", "7"}});
        Put("Items", "A1", {{"ManageInventory", "1"}, {"Quantity", "10"}, {"Value", "500"}});
        // PaymentTerms 5 lies outside the valid 0 to 2 on purpose, so tests can see it replaced
        // while the 45 days beside it are kept.
        Put("Customers", "山田商店", {{"PaymentTerms", "5"}, {"PaymentTermsDays", "45"}, {"SalesPerson", "佐藤"},
                                      {"Address", "本町1-1"}, {"City", "大阪市"}, {"Country", "日本"}});
        instance = std::make_unique<Instance>(*profile);
    }
    std::string File(const std::string& xml) {
        // The counter gives each file of a test its own name, so a file kept after a failed import
        // is not overwritten by the next one.
        std::string path = dir.Sub("f" + std::to_string(++files) + ".xml");
        testsupport::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml);
        return path;
    }
    int Run(std::vector<const char*> args, char* reply) {
        return RunCommandLineOptions(int(args.size()), args.data(), reply, *instance);
    }
    std::unique_ptr<Instance> instance;
    int files = 0;
};

// The blanks around the customer name make every invoice built here depend on trimming. The result
// has no root element around it, so several can be joined into one file, which the importer
// accepts.
std::string Invoice(const std::string& inner, const std::string& items) {
    return "<invoice><customer> 山田商店 </customer>" + inner + "<items>" + items + "</items></invoice>\n";
}
const char* const kItem =
    "<item><itemcode>A1</itemcode><itemdescription>部品</itemdescription><itemqty>2</itemqty>"
    "<itemunitvalue>19.99</itemunitvalue></item>";

TEST_F(XmlImport, SecondStartRecordsTheInvoiceTakesStockAndDeletesTheFile) {
    std::string path = File(Invoice("<date>2024-05-01</date>\n  <address>\n    <address1>東京都</address1>\n"
                                    "    <address2>港区</address2>\n  </address>",
                                    kItem));
    char reply[260];
    EXPECT_EQ(0, Run({"--createinvoice", path.c_str(), "--deleteimportfile"}, reply));
    EXPECT_STREQ("OK", reply);
    // The streamed messages[0] is evaluated only when the check fails, that is when the list has
    // an entry, so the empty list is not indexed.
    EXPECT_TRUE(instance->messages.empty()) << instance->messages[0];
    EXPECT_EQ(std::vector<std::string>{"invoice INV-100"}, instance->opened);
    EXPECT_EQ(1, instance->fronts);
    EXPECT_EQ(1, instance->updates);
    // The stored number is the next one to give out: INV-100 is taken and 101 is left.
    EXPECT_EQ("101", Get("Misc", "Invoice", "Number"));
    EXPECT_EQ("山田商店", Get("Invoices", "INV-100", "Customer"));
    EXPECT_EQ("2024-05-01", Get("Invoices", "INV-100", "Date"));
    // The customer's 5 is no valid term: 2; its days and sales person carry over.
    EXPECT_EQ("2", Get("Invoices", "INV-100", "PaymentTerms"));
    EXPECT_EQ("45", Get("Invoices", "INV-100", "PaymentTermsDays"));
    EXPECT_EQ("佐藤", Get("Invoices", "INV-100", "SalesPerson"));
    // The address lines are joined with a carriage return and line feed, and the indentation
    // between the XML elements does not get into the value.
    EXPECT_EQ("東京都\r\n港区", Get("Invoices", "INV-100", "Address"));
    EXPECT_EQ("毎度", Get("Invoices", "INV-100", "Notes"));
    EXPECT_EQ("1", Get("Invoices", "INV-100", "ItemCount"));
    // 19.99 with two currency digits is 1999 exactly, not a truncated 1998.
    EXPECT_EQ("1999", Get("Invoices", "INV-100", "Item1UnitValue"));
    // Ten in stock less the two invoiced. The text is converted first so that the check does not
    // depend on how many decimals are stored.
    EXPECT_EQ(8.0, std::stod(Get("Items", "A1", "Quantity")));
    // The day of the import counts here, not the invoice's own date of 2024-05-01.
    EXPECT_EQ("2024-06-01", Get("Items", "A1", "LastUsed"));
    EXPECT_EQ(0, Count("InvoicesDrafts"));
    EXPECT_NE(0, access(path.c_str(), F_OK));
}

TEST_F(XmlImport, AbsentValuesComeFromTheCustomerAndTheSettings) {
    Put("Customers", "鈴木", {{"Tax", "1"}});
    // The first invoice leaves out everything optional and its customer stores no terms, so it
    // ends on the defaults of 2 and 30 days, with the tax rate taken from the customer's Tax. The
    // second one gives most values itself.
    std::string path = File("<invoice><customer>鈴木</customer><items>" + std::string(kItem) + "</items></invoice>"
                            "<invoice><customer>山田商店</customer><paymentterms>0</paymentterms>"
                            "<paymenttermsdays>10</paymenttermsdays><taxrate>0</taxrate><salesperson>高橋</salesperson>"
                            "<shippingaddress>倉庫</shippingaddress><shipby>便</shipby><trackingref> T9 </trackingref>"
                            "<customerpo>PO1</customerpo><notes> 急ぎ </notes><items></items></invoice>");
    ASSERT_TRUE(ImportInvoicesFromXml(path.c_str(), *profile, *instance));
    EXPECT_EQ("2024-06-01", Get("Invoices", "INV-100", "Date"));
    EXPECT_EQ("2", Get("Invoices", "INV-100", "PaymentTerms"));
    EXPECT_EQ("30", Get("Invoices", "INV-100", "PaymentTermsDays"));
    EXPECT_EQ("1", Get("Invoices", "INV-100", "TaxRate"));
    // Without an address element the customer's address, city and country are joined, one to a
    // line.
    EXPECT_EQ("本町1-1\r\n大阪市\r\n日本", Get("Invoices", "INV-101", "Address"));
    EXPECT_EQ("倉庫", Get("Invoices", "INV-101", "ShippingAddress"));
    // An explicit 0 counts as given. Treating it as absent would bring in the fallback term, and
    // the same goes for the tax rate below.
    EXPECT_EQ("0", Get("Invoices", "INV-101", "PaymentTerms"));
    EXPECT_EQ("10", Get("Invoices", "INV-101", "PaymentTermsDays"));
    EXPECT_EQ("0", Get("Invoices", "INV-101", "TaxRate"));
    EXPECT_EQ("高橋", Get("Invoices", "INV-101", "SalesPerson"));
    EXPECT_EQ("便", Get("Invoices", "INV-101", "ShipBy"));
    EXPECT_EQ("T9", Get("Invoices", "INV-101", "TrackingRef"));
    EXPECT_EQ("PO1", Get("Invoices", "INV-101", "CustomerPO"));
    EXPECT_EQ("急ぎ", Get("Invoices", "INV-101", "Notes"));
    // "items" without any "item" records a document with no lines.
    EXPECT_EQ("0", Get("Invoices", "INV-101", "ItemCount"));
    EXPECT_EQ("102", Get("Misc", "Invoice", "Number"));
}

TEST_F(XmlImport, ANewCustomerIsCreatedUnderItsTrimmedName) {
    std::string path = File("<invoice><customer>  新顧客  </customer><items>" + std::string(kItem) + "</items></invoice>");
    ASSERT_TRUE(ImportInvoicesFromXml(path.c_str(), *profile, *instance));
    EXPECT_EQ("新顧客", Get("Invoices", "INV-100", "Customer"));
    // Balance serves as a probe: anything but "(none)" means the customer record exists.
    EXPECT_NE("(none)", Get("Customers", "新顧客", "Balance"));
    EXPECT_EQ("(none)", Get("Customers", "  新顧客  ", "Balance"));
}

// A refused value names its document by its number in the file; a missing element the
// file must have ends the import with no reason, as it always did.
TEST_F(XmlImport, EachFaultIsReportedWithItsMessage) {
    // Long enough to be refused as a customer name, which must be reported rather than cut to fit.
    std::string longName(300, 'x');
    // An empty reason stands for a message that ends after the failure prefix. Dates need
    // two-digit months and a day that exists. A negative number of days is reported as not being a
    // number, while 10000 is a number outside 0 to 9999 and gets the range message.
    struct Case {
        std::string xml;
        const char* reason;
    } cases[] = {
        {Invoice("<date>2024-02-30</date>", kItem), "1件目の請求書：「日付」が間違っています"},
        {Invoice("<date>2024-1-01</date>", kItem), "1件目の請求書：「日付」が間違っています"},
        {Invoice("<date>1969-12-31</date>", kItem), "1件目の請求書：「日付」が間違っています"},
        {Invoice("<paymentterms>3</paymentterms>", kItem), "1件目の請求書：「支払条件」は 0、1、2 でなければなりません"},
        {Invoice("<paymentterms>1a</paymentterms>", kItem), "1件目の請求書：「支払条件」は数字でなければなりません"},
        {Invoice("<paymenttermsdays>-5</paymenttermsdays>", kItem), "1件目の請求書：「支払期日」は数字でなければなりません"},
        {Invoice("<paymenttermsdays>10000</paymenttermsdays>", kItem),
         "1件目の請求書：「支払期日」は0～9999の値でなければなりません"},
        {Invoice("<taxrate>x</taxrate>", kItem), "1件目の請求書：「税金」は数字でなければなりません"},
        {Invoice("<taxrate>2</taxrate>", kItem), "1件目の請求書：「税金」は、0、1 のいずれかでなければなりません"},
        {Invoice("", "<item><itemcode>A1</itemcode><itemqty>x</itemqty><itemunitvalue>1</itemunitvalue></item>"),
         "1件目の請求書：「品目数量」は数字でなければなりません"},
        {Invoice("", "<item><itemcode>A1</itemcode><itemqty>1</itemqty><itemunitvalue>abc</itemunitvalue></item>"),
         "1件目の請求書：「品目単価」は数字でなければなりません"},
        {Invoice("", "<item><itemcode>A1</itemcode><itemqty>1</itemqty><itemtaxrate>a</itemtaxrate>"
                     "<itemunitvalue>1</itemunitvalue></item>"),
         "1件目の請求書：「品目別税率」は数字でなければなりません"},
        {Invoice("", "<item><itemcode>A1</itemcode><itemqty>1</itemqty><itemtaxrate>5</itemtaxrate>"
                     "<itemunitvalue>1</itemunitvalue></item>"),
         "1件目の請求書：「品目別税率」は0～4の値でなければなりません"},
        // Missing required elements give no reason.
        {Invoice("", "<item><itemcode>A1</itemcode><itemunitvalue>1</itemunitvalue></item>"), "1件目の請求書"},
        {"<invoice><customer>山田商店</customer></invoice>", ""},
        {"<invoice><items>" + std::string(kItem) + "</items></invoice>", ""},
        {"<quote><customer>山田商店</customer></quote>", ""},
        {"<invoice><customer>   </customer><items>" + std::string(kItem) + "</items></invoice>",
         "1件目の請求書：取引先名を入力してください。"},
        {"<invoice><customer>未登録</customer><date>2024-13-01</date><items>" + std::string(kItem) + "</items></invoice>",
         "1件目の請求書：「日付」が間違っています"},
        {"<invoice><customer>" + longName + "</customer><items>" + kItem + "</items></invoice>",
         "1件目の請求書：取引先名が長すぎます"},
    };
    for (const Case& c : cases) {
        instance->messages.clear();
        std::string path = File(c.xml);
        char reply[260];
        // The reply is about the arguments, which were understood, so it stays 0 and "OK" even
        // though the import failed. The failure reaches the user through the message alone.
        EXPECT_EQ(0, Run({"--createinvoice", path.c_str(), "--deleteimportfile"}, reply)) << c.xml;
        EXPECT_STREQ("OK", reply);
        ASSERT_EQ(1u, instance->messages.size()) << c.xml;
        EXPECT_EQ(std::string("請求書のインポートエラーです|") + kInvoiceFailure + c.reason, instance->messages[0]);
        // Nothing recorded, and the file that failed stays.
        EXPECT_EQ(0, Count("Invoices")) << c.xml;
        EXPECT_EQ(0, access(path.c_str(), F_OK)) << c.xml;
    }
    EXPECT_TRUE(instance->opened.empty());
    // None of the refused documents used up a number, so the sequence has no gaps.
    EXPECT_EQ("100", Get("Misc", "Invoice", "Number"));
    // A customer named only by a file that failed is not created.
    EXPECT_EQ(1, Count("Customers"));
    EXPECT_EQ(10.0, std::stod(Get("Items", "A1", "Quantity")));
}

TEST_F(XmlImport, AnUnreadableFileShowsTheReadersMessage) {
    // The invoice element is not closed, so the file fails as XML before its content is looked at.
    std::string path = File("<invoice><customer>a</customer>");
    EXPECT_FALSE(ImportInvoicesFromXml(path.c_str(), *profile, *instance));
    ASSERT_EQ(1u, instance->messages.size());
    EXPECT_EQ(0u, instance->messages[0].find("請求書のインポートエラーです|"));
    // The wording belongs to the XML reader and is not fixed here; the test asks just that some
    // text follows the caption.
    EXPECT_GT(instance->messages[0].size(), strlen("請求書のインポートエラーです|"));
    EXPECT_FALSE(ImportInvoicesFromXml(dir.Sub("none.xml").c_str(), *profile, *instance));
    EXPECT_EQ(2u, instance->messages.size());
}

// Documents whose date names no day, or whose item is refused, are told by their number
// and not recorded; the others are, and the file stays. Full-width digits read in every
// date and number element.
TEST_F(XmlImport, ARefusedDocumentIsToldByItsNumberAndTheOthersAreRecorded) {
    const char* bad = "<item><itemcode>A1</itemcode><itemqty>zwei</itemqty><itemunitvalue>1</itemunitvalue></item>";
    const char* wide = "<item><itemcode>A1</itemcode><itemqty>２</itemqty><itemtaxrate>３</itemtaxrate>"
                       "<itemunitvalue>１９．９９</itemunitvalue></item>";
    // Six documents: the first and the last are good, the second to fourth have bad dates and the
    // fifth a quantity that is no number. The refused ones still count for the position, so the
    // messages name 2 to 5.
    std::string path = File(Invoice("", kItem) + Invoice("<date>2026-02-30</date>", kItem) +
                            Invoice("<date>9999-99-99</date>", kItem) + Invoice("<date>abc</date>", kItem) +
                            Invoice("", bad) +
                            Invoice("<date>２０２４－０５－０２</date><paymentterms>１</paymentterms>"
                                    "<paymenttermsdays>１５</paymenttermsdays><taxrate>１</taxrate>",
                                    wide));
    char reply[260];
    EXPECT_EQ(0, Run({"--createinvoice", path.c_str(), "--deleteimportfile"}, reply));
    EXPECT_EQ(2, Count("Invoices"));
    ASSERT_EQ(1u, instance->messages.size());
    // All refusals share one message box, one line each and without a line break after the last.
    EXPECT_EQ(std::string("請求書のインポートエラーです|") + kInvoiceFailure +
                  "2件目の請求書：「日付」が間違っています\n3件目の請求書：「日付」が間違っています\n"
                  "4件目の請求書：「日付」が間違っています\n5件目の請求書：「品目数量」は数字でなければなりません",
              instance->messages[0]);
    // Deletion was requested and two invoices were recorded, yet the file stays so that the
    // refused ones can be corrected.
    EXPECT_EQ(0, access(path.c_str(), F_OK));
    EXPECT_EQ("2024-06-01", Get("Invoices", "INV-100", "Date"));
    // The last document gets INV-101, directly after the first, because the four between them took
    // no number.
    EXPECT_EQ("2024-05-02", Get("Invoices", "INV-101", "Date"));
    EXPECT_EQ("1", Get("Invoices", "INV-101", "PaymentTerms"));
    EXPECT_EQ("15", Get("Invoices", "INV-101", "PaymentTermsDays"));
    EXPECT_EQ("1", Get("Invoices", "INV-101", "TaxRate"));
    EXPECT_EQ("2.000000", Get("Invoices", "INV-101", "Item1Qty"));
    EXPECT_EQ("3.000000/0.000000/0", Get("Invoices", "INV-101", "Item1TaxRate"));
    EXPECT_EQ("1999", Get("Invoices", "INV-101", "Item1UnitValue"));
    // Two good invoices of two pieces each bring the stock from 10 to 6.
    EXPECT_EQ(6.0, std::stod(Get("Items", "A1", "Quantity")));
}

// A document refused at a later line, or a file that stops at a missing element, leaves
// no item its first lines named: items are made only for a document read whole.
TEST_F(XmlImport, ADocumentRefusedPartwayLeavesNoItemBehind) {
    const char* newItem =
        "<item><itemcode>NEW1</itemcode><itemdescription>新品</itemdescription><itemqty>1</itemqty>"
        "<itemunitvalue>10</itemunitvalue></item>";
    const char* badQty = "<item><itemcode>A1</itemcode><itemqty>x</itemqty><itemunitvalue>1</itemunitvalue></item>";
    const char* noQty = "<item><itemcode>NEW3</itemcode><itemunitvalue>1</itemunitvalue></item>";
    // Three ways to fail after a good first line: a quantity that is no number, a missing
    // quantity, and an item with nothing but its code. The invoice appended to the file lacks its
    // items element, so the import also fails at the file's end.
    for (const std::string& items : {std::string(newItem) + badQty, std::string(newItem) + noQty,
                                     std::string(newItem) + "<item><itemcode>NEW2</itemcode></item>"}) {
        std::string path = File(Invoice("", items) + "<invoice><customer>山田商店</customer></invoice>");
        EXPECT_FALSE(ImportInvoicesFromXml(path.c_str(), *profile, *instance)) << items;
        // The one item is A1 from SetUp. A count of 2 would mean NEW1 had been created while the
        // document was still being read.
        EXPECT_EQ(1, Count("Items")) << items;
        EXPECT_EQ("", Get("Items", "A1", "LastUsed")) << items;
    }
    EXPECT_EQ(0, Count("Invoices"));
    // Read whole, the same document makes its item.
    std::string path = File(Invoice("", newItem));
    EXPECT_TRUE(ImportInvoicesFromXml(path.c_str(), *profile, *instance));
    EXPECT_EQ("新品", Get("Items", "NEW1", "Description"));
    EXPECT_EQ("2024-06-01", Get("Items", "NEW1", "LastUsed"));
}

TEST_F(XmlImport, OrdersNeedATypeAndCreateTheirItemsStocked) {
    std::string missing = File("<order><customer>山田商店</customer><items>" + std::string(kItem) + "</items></order>");
    EXPECT_FALSE(ImportOrdersFromXml(missing.c_str(), *profile, *instance));
    ASSERT_EQ(1u, instance->messages.size());
    // A missing type is treated like other required elements: the prefix stands alone, without a
    // reason.
    EXPECT_EQ(std::string("注文書のインポートエラーです|") + kOrderFailure, instance->messages[0]);
    EXPECT_EQ(0, Count("Orders"));

    // The first type is a full-width 1 between blanks and must read as 1. The second is 9, which
    // is not refused but recorded as type 2.
    std::string path = File(
        "<order><customer>山田商店</customer><type> １ </type><items><item><itemcode>B7</itemcode>"
        "<itemdescription>新品</itemdescription><itemqty>1.5</itemqty><itemunitvalue>.5</itemunitvalue></item>"
        "</items></order><order><customer>山田商店</customer><type>9</type><items></items></order>");
    ASSERT_TRUE(ImportOrdersFromXml(path.c_str(), *profile, *instance));
    EXPECT_EQ((std::vector<std::string>{"order ORD-7"}), instance->opened) << "one editor, on the first";
    EXPECT_EQ("1", Get("Orders", "ORD-7", "OrderType"));
    EXPECT_EQ("2", Get("Orders", "ORD-8", "OrderType"));
    // ".5" needs no leading zero and becomes 50 with two currency digits.
    EXPECT_EQ("50", Get("Orders", "ORD-7", "Item1UnitValue"));
    EXPECT_EQ("新品", Get("Items", "B7", "Description"));
    EXPECT_EQ("1", Get("Items", "B7", "ManageInventory"));
    // A new item does not take its Value from the order's price: it is 0 although the line says
    // 50.
    EXPECT_EQ("0", Get("Items", "B7", "Value"));
}

// Amounts a hostile or broken file carries: each is refused with the form's message and
// nothing beyond the money range is stored.
TEST_F(XmlImport, AmountsAreReadAsTypedAndKeptWithinTheMoneyRange) {
    // storedQty matters only for the recorded case. 1e308 would fit a double but is still called
    // no number, so exponents are not read, while plain digits beyond the limit get the range
    // message. 10000000 times 9999999999 is refused for its product, although each factor is
    // within range.
    struct Case {
        const char* qty;
        const char* price;
        const char* message;  // "" when recorded
        const char* storedQty;
    } const cases[] = {
        {"1e999", "1", "「品目数量」は数字でなければなりません", ""},
        {"1e308", "1", "「品目数量」は数字でなければなりません", ""},
        {"nan", "1", "「品目数量」は数字でなければなりません", ""},
        {"inf", "1", "「品目数量」は数字でなければなりません", ""},
        {"100000000000000", "1", "品目数量は-10000000000000以上10000000000000以下でなければなりません。", ""},
        {"1", "99999999999999999999", "品目単価は-10000000000000以上10000000000000以下でなければなりません。", ""},
        {"10000000", "9999999999", "金額は-10000000000000以上10000000000000以下でなければなりません。", ""},
        {"１２３", "４５６", "", "123.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        instance->messages.clear();
        std::string item = std::string("<item><itemcode>Z</itemcode><itemqty>") + c.qty +
                           "</itemqty><itemunitvalue>" + c.price + "</itemunitvalue></item>";
        int before = Count("Invoices");
        bool recorded = ImportInvoicesFromXml(File(Invoice("", item)).c_str(), *profile, *instance);
        // The result must be true exactly when no message is expected.
        EXPECT_EQ(recorded, !*c.message);
        if (*c.message) {
            ASSERT_EQ(1u, instance->messages.size());
            EXPECT_EQ(std::string("請求書のインポートエラーです|") + kInvoiceFailure + "1件目の請求書：" + c.message,
                      instance->messages[0]);
            EXPECT_EQ(before, Count("Invoices"));
        } else {
            // The recorded case comes last and still gets INV-100, since the refused ones before
            // it took no number. Its full-width price of 456 is stored as 45600.
            EXPECT_EQ(c.storedQty, Get("Invoices", "INV-100", "Item1Qty"));
            EXPECT_EQ("45600", Get("Invoices", "INV-100", "Item1UnitValue"));
        }
    }
    // With a single invoice recorded the customer owes exactly its total. A refused amount that
    // had leaked into the balance would show here.
    EXPECT_EQ(Get("Invoices", "INV-100", "Total"), Get("Customers", "山田商店", "Balance"));
}

// A FIFO, a file of too many documents or of a huge text is refused whole, without
// waiting, and nothing is recorded; items past the row cap refuse the document.
TEST_F(XmlImport, FilesBeyondTheCapsAreRefusedWhole) {
    std::string fifo = dir.Sub("pipe.xml");
    // Nothing writes to this pipe, so a plain blocking open for reading would wait forever and
    // hang the test.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    EXPECT_FALSE(ImportInvoicesFromXml(fifo.c_str(), *profile, *instance));
    std::string many;
    // The loop condition includes the cap, so the file holds one document more than is allowed.
    // The item rows further down go over their cap in the same way.
    for (int i = 0; i <= kXmlImportMaxDocuments; i++) many += Invoice("", kItem);
    EXPECT_FALSE(ImportInvoicesFromXml(File(many).c_str(), *profile, *instance));
    std::string notes(kXmlImportMaxTextBytes + 1, 'x');
    EXPECT_FALSE(ImportInvoicesFromXml(File(Invoice("<notes>" + notes + "</notes>", kItem)).c_str(), *profile, *instance));
    std::string rows;
    for (int i = 0; i <= kMaxItemRows; i++) rows += kItem;
    EXPECT_FALSE(ImportInvoicesFromXml(File(Invoice("", rows)).c_str(), *profile, *instance));
    EXPECT_EQ(0, Count("Invoices"));
    EXPECT_TRUE(instance->opened.empty());
    ASSERT_EQ(4u, instance->messages.size());
    // The pipe is turned away before any XML is read, so its message lacks the failure prefix that
    // the next two carry.
    EXPECT_EQ("請求書のインポートエラーです|ファイルを読み込めませんでした", instance->messages[0]);
    EXPECT_EQ(std::string("請求書のインポートエラーです|") + kInvoiceFailure + kXmlImportTooManyDocuments,
              instance->messages[1]);
    EXPECT_EQ(std::string("請求書のインポートエラーです|") + kInvoiceFailure + kXmlImportTextTooLong,
              instance->messages[2]);
    // Here the text is searched for rather than compared, which leaves room for whatever the
    // importer puts around it.
    EXPECT_NE(instance->messages[3].find(kItemRowsTooMany), std::string::npos) << instance->messages[3];
}

// Whatever lies at the file named on the command line: an invoice file is recorded and
// deleted; anything else is reported unreadable at once, nothing is recorded, it stays
// where it is, and neither the file a link leads to nor the record it shares a name with
// changes.
TEST_F(XmlImport, OnlyAFileOfItsOwnIsReadAndDeleted) {
    Put("Invoices", "1001", {{"Customer", "A社"}, {"Total", "5000"}});
    const std::string record = std::string(profile->dataFolder) + "/Invoices/1001.dat";
    // Taken before the loop, so that the comparison at the end covers what all the planted kinds
    // did together.
    const std::string recordBytes = testsupport::ReadFile(record);
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Invoice("", kItem);
    // One path is used for every kind, and the target outside is a valid invoice: following a link
    // to it would record a document and raise the count.
    const std::string outside = File(Invoice("", kItem)), path = dir.Sub("handed.xml");
    for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
        SCOPED_TRACE(kind.what);
        instance->messages.clear();
        int before = Count("Invoices");
        ASSERT_TRUE(kind.make(path, xml, outside, record));
        char reply[260];
        EXPECT_EQ(0, Run({"--createinvoice", path.c_str(), "--deleteimportfile"}, reply));
        EXPECT_EQ(before + (kind.sound ? 1 : 0), Count("Invoices"));
        struct stat st;
        // lstat does not follow links, so a link that is still in place counts as present wherever
        // it leads.
        EXPECT_EQ(kind.sound, lstat(path.c_str(), &st) != 0) << "deleted";
        EXPECT_EQ(kind.sound ? 0u : 1u, instance->messages.size());
        // rfind with position 0 can match only at the start, which makes this a test for the
        // caption.
        if (!instance->messages.empty()) EXPECT_EQ(0u, instance->messages[0].rfind("請求書のインポートエラーです|", 0));
        // Clears the name for the next kind. On a link this removes the link and not its target,
        // so the outside file survives for the last check.
        remove(path.c_str());
    }
    EXPECT_EQ(recordBytes, testsupport::ReadFile(record));
    EXPECT_EQ(xml, testsupport::ReadFile(outside));
}

// A path beyond 259 bytes is imported and deleted whole, never at a cut path; one beyond
// what the system takes is refused and nothing is deleted.
TEST_F(XmlImport, LongPathsAreKeptWhole) {
    std::string folder = dir.Path();
    // Each round adds 61 bytes, and the single names stay short enough for the file system. Once
    // the folder passes 300 bytes, a path cut at 259 would name something else.
    while (folder.size() < 300) {
        folder += "/" + std::string(60, 'd');
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    }
    std::string path = folder + "/f.xml";
    testsupport::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Invoice("", kItem));
    char reply[260];
    EXPECT_EQ(0, Run({"--createinvoice", path.c_str(), "--deleteimportfile"}, reply));
    EXPECT_EQ(1, Count("Invoices"));
    EXPECT_NE(0, access(path.c_str(), F_OK));

    // One byte for the slash plus PATH_MAX more is beyond what a system call accepts.
    std::string tooLong = "/" + std::string(PATH_MAX, 'p');
    // Unlike a failed import, an overlong path counts as a bad argument: the answer is -1 and the
    // reason stands in the reply.
    EXPECT_EQ(-1, Run({"--createinvoice", tooLong.c_str(), "--deleteimportfile"}, reply));
    EXPECT_STREQ(kCommandLinePathTooLong, reply);
    EXPECT_EQ(1, Count("Invoices"));
}

TEST(CommandLineOptions, UnknownArgumentsAndMissingPathsAnswerMinusOne) {
    // Stands in for the importers and reports success, so the test sees just how arguments are
    // split and in which order the calls are made.
    struct Host : CommandLineHost {
        void BringApplicationToFront() override {}
        bool ImportInvoices(const char* path) override {
            calls.push_back(std::string("invoice ") + path);
            return true;
        }
        bool ImportOrders(const char* path) override {
            calls.push_back(std::string("order ") + path);
            return true;
        }
        void UpdateStates() override {}
        std::vector<std::string> calls;
    } host;
    char reply[260];
    const char* first[] = {"x", "--createorder", "o.xml", "--createinvoice", "i.xml"};
    // The unknown "x" does not stop the run. Both later options are carried out in the order
    // given, and the reply still names "x" with -1.
    EXPECT_EQ(-1, RunCommandLineOptions(5, first, reply, host));
    EXPECT_STREQ("不明なコマンド： x", reply);
    EXPECT_EQ((std::vector<std::string>{"order o.xml", "invoice i.xml"}), host.calls);

    const char* last[] = {"--createinvoice"};
    EXPECT_EQ(-1, RunCommandLineOptions(1, last, reply, host));
    // An option without its path is reported in the same words as an unknown one, and no import is
    // attempted.
    EXPECT_STREQ("不明なコマンド： --createinvoice", reply);
    EXPECT_EQ(2u, host.calls.size());

    // With a count of zero the argument array is not needed and may be null; an empty command line
    // is a success.
    EXPECT_EQ(0, RunCommandLineOptions(0, nullptr, reply, host));
    EXPECT_STREQ("OK", reply);
}

}  // namespace
