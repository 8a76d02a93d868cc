// The invoice, order and quote importers over the CSV import run, and the closing
// steps: balances of touched customers, the stock warning and the deletion of short
// documents.
#include "app/records/CustomerBalance.h"
#include "app/reports/CsvImportClosing.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LDocumentImporter.h"
#include "tests/app/reports/CsvImportFixture.h"

namespace reportstest {
namespace {

// Invoice columns: code, customer, quantity, item code, item name, unit price, item tax.
const std::vector<int> kInvoiceColumns = {0, 2, 15, 16, 17, 18, 20};

// The three lists belong to the fixture and reach the importers by pointer, so they outlive each
// run and the closing steps called later in a test can read them. The fixture does not empty them
// between runs.
class DocumentImportTest : public CsvImportTest {
protected:
    // Builds a new importer for each call, so two calls in one test share just the stored records
    // and the fixture's lists. The count and the log are copied out because the importer is gone
    // on return.
    int Invoices(const std::string& name, const std::string& csv) {
        LInvoiceImporter importer(profile, &touched, &lowStock, &shortDocuments, "InvoicesCSVImport",
                                  kInvoiceImportFields);
        // Pins today, which is what gives a line without a date the 2024-04-30 expected below.
        importer.clock = FixedClock;
        int result = Run(importer, File(name, csv), kInvoiceColumns);
        imported = importer.importedCount;
        log = Log(importer);
        return result;
    }
    LStringListTemplate<char> touched, lowStock, shortDocuments;
    int imported = 0;
    std::vector<std::string> log;
};

TEST_F(DocumentImportTest, LinesGatherByCodeDraftsOtherwiseAndQuantitiesBelowOneBecomeOne) {
    // By column, the first line is invoice INV-1 for Acme: 2 of item P1, Pen, at 100 with 8.5%
    // tax. The second line has no item code and the third a negative quantity, yet all three join
    // the one invoice.
    std::string csv = "INV-1,Acme,2,P1,Pen,100,8.5\nINV-1,Acme,0.5,,Note,5,0\nINV-1,Acme,-1,P2,Pad,3,0\n";
    ASSERT_EQ(Invoices("a.csv", csv), 0);
    EXPECT_EQ(Get("Invoices", "INV-1", "ItemCount"), "3");
    EXPECT_EQ(Get("Invoices", "INV-1", "Item1TaxRate"), "8.500000/0.000000/0");
    EXPECT_EQ(Get("Invoices", "INV-1", "Date"), "2024-04-30") << "today for a line without a date";
    // The quantities 0.5 and -1 are both stored as 1.
    for (const char* key : {"Item2Qty", "Item3Qty"}) EXPECT_EQ(std::stod(Get("Invoices", "INV-1", key)), 1.0) << key;
    EXPECT_EQ(Get("Items", "P1", "Description"), "Pen") << "a new code joins the item list";
    // The price 100 is stored in hundredths, hence 10000.
    EXPECT_EQ(Get("Items", "P1", "Value"), "10000");
    EXPECT_EQ(Get("Customers", "Acme", "LastInvoice"), "INV-1");
    // The same file again: its three lines are appended to the three already stored, so a repeated
    // import is not recognised as a duplicate.
    ASSERT_EQ(Invoices("a.csv", csv), 0);
    EXPECT_EQ(Get("Invoices", "INV-1", "ItemCount"), "6") << "a rerun adds to the invoice";

    // With an empty code there is nothing to gather by, so two lines for the same customer become
    // two drafts with numbers of their own.
    ASSERT_EQ(Invoices("drafts.csv", ",Beta,1,,One,1,0\n,Beta,1,,Two,1,0\n"), 0);
    EXPECT_EQ(Get("InvoicesDrafts", "DFT1", "Item1Description"), "One");
    EXPECT_EQ(Get("InvoicesDrafts", "DFT2", "Item1Description"), "Two");
    EXPECT_EQ(Get("InvoicesDrafts", "DFT2", "ItemCount"), "1");

    // Each line lacks one required field, the customer in the first and the item name in the
    // second. The run still returns 0: refused lines show in the log, not in the result, and INV-2
    // is never created because no line of it was accepted.
    ASSERT_EQ(Invoices("bad.csv", "INV-2,,1,,One,1,0\nINV-2,Gamma,1,,,1,0\n"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"行番号#0001：(必須)請求先が空です", "行番号#0002：(必須)品名が空です"}));
    EXPECT_EQ(Get("Invoices", "INV-2", "ItemCount"), "<missing>");

    // Quotes keep whole item tax rates only; orders keep them as they come.
    LQuoteImporter quotes(profile, "QuotesCSVImport", kQuoteImportFields);
    // The numbers in braces index the quote field table, which is laid out differently from the
    // invoice one: the item tax is field 12 here and 20 there. The rate 8.5 loses its fraction and
    // becomes 8.
    ASSERT_EQ(Run(quotes, File("q.csv", "Q-1,Acme,Pen,8.5\n"), {0, 1, 9, 12}), 0);
    EXPECT_EQ(Get("Quotes", "Q-1", "Item1TaxRate"), "8.000000/0.000000/0");
    LOrderImporter orders(profile, &lowStock, &shortDocuments, "OrdersCSVImport", kOrderImportFields);
    ASSERT_EQ(Run(orders, File("o.csv", "O-1,QT-9,Acme,Pen,8.5\n"), {0, 1, 2, 15, 18}), 0);
    EXPECT_EQ(Get("Orders", "O-1", "Item1TaxRate"), "8.500000/0.000000/0");
    EXPECT_EQ(Get("Orders", "O-1", "QuoteNumber"), "QT-9");
}

// A date that names no day is refused with its line, as the forms refuse it, never
// rolled over or taken as today; full-width digits read in every date and number column.
TEST_F(DocumentImportTest, ImpossibleDatesAreRefusedByLineAndFullWidthFormsRead) {
    // code, customer, date, terms, due days, shipping, tax, quantity, item name, unit price,
    // discount, item tax.
    const std::vector<int> columns = {0, 2, 3, 4, 5, 11, 13, 15, 17, 18, 19, 20};
    std::string csv = "INV-1,Acme,2026-02-30,1,30,0,0,1,Pen,1,0,0\n"
                      "INV-2,Acme,9999-99-99,1,30,0,0,1,Pen,1,0,0\n"
                      "INV-3,Acme,abc,1,30,0,0,1,Pen,1,0,0\n"
                      "INV-4,Acme,２０２６－０５－０１,１,４５,５００,１,３,Pen,１２０,１０,８\n"
                      "INV-5,Acme, 2024/2/29 ,1,30,0,0,1,Pen,1,0,0\n"
                      "INV-6,Acme,2023-02-29,1,30,0,0,1,Pen,1,0,0\n";
    // Set up by hand because Invoices() is tied to kInvoiceColumns, which has no date, terms or
    // shipping.
    LInvoiceImporter importer(profile, &touched, &lowStock, &shortDocuments, "InvoicesCSVImport",
                              kInvoiceImportFields);
    importer.clock = FixedClock;
    ASSERT_EQ(Run(importer, File("dates.csv", csv), columns), 0);
    const char* refused = "「日付」は正しい日付でなければなりません（年年年年-月月-日日）";
    std::vector<std::string> expected;
    // Line numbers are padded to four digits, so three zeros in the prefix suit these one-digit
    // lines only.
    for (int line : {1, 2, 3, 6}) expected.push_back("行番号#000" + std::to_string(line) + "：" + refused);
    EXPECT_EQ(Log(importer), expected);
    for (const char* id : {"INV-1", "INV-2", "INV-3", "INV-6"}) EXPECT_EQ(Get("Invoices", id, "Date"), "<missing>") << id;
    EXPECT_EQ(Get("Invoices", "INV-5", "Date"), "2024-02-29");
    EXPECT_EQ(Get("Invoices", "INV-4", "Date"), "2026-05-01");
    EXPECT_EQ(Get("Invoices", "INV-4", "PaymentTerms"), "1");
    EXPECT_EQ(Get("Invoices", "INV-4", "PaymentTermsDays"), "45");
    // Shipping of 500 becomes 50000 in hundredths, as the unit price of 120 becomes 12000 below,
    // while rates and day counts are stored as typed.
    EXPECT_EQ(Get("Invoices", "INV-4", "ShippingCosts"), "50000");
    EXPECT_EQ(Get("Invoices", "INV-4", "TaxRate"), "1");
    EXPECT_EQ(std::stod(Get("Invoices", "INV-4", "Item1Qty")), 3.0);
    EXPECT_EQ(Get("Invoices", "INV-4", "Item1UnitValue"), "12000");
    EXPECT_EQ(std::stod(Get("Invoices", "INV-4", "Item1Discount")), 10.0);
    EXPECT_EQ(Get("Invoices", "INV-4", "Item1TaxRate"), "8.000000/0.000000/0");
}

TEST_F(DocumentImportTest, ShortStockIsWarnedOnceAndTheShortInvoiceCanBeDeleted) {
    Options({{"WarnAboutQty", "1"}, {"CurrencyDigits", "2"}, {"DecimalSymbol", "."}});
    Put("Items", "P1", {{"ManageInventory", "1"}, {"Quantity", "3"}, {"WarnQuantity", "1"}, {"Value", "100"}});
    // INV-1 takes 2 (stock 1 left, at the reorder point); INV-2 asks 5 twice: short.
    std::string csv = "INV-1,Acme,2,P1,Pen,1,0\nINV-2,Acme,5,P1,Pen,1,0\nINV-2,Acme,5,P1,Pen,1,0\n";
    ASSERT_EQ(Invoices("stock.csv", csv), 0);
    // Lines whose quantity was cut to zero still count as imported.
    EXPECT_EQ(imported, 3);
    // INV-1 leaves 3 - 2 = 1. Each line of INV-2 asks for 5, more than that, so its quantity is
    // set to 0 and the stock stays at 1.
    EXPECT_EQ(std::stod(Get("Items", "P1", "Quantity")), 1.0);
    EXPECT_EQ(std::stod(Get("Invoices", "INV-2", "Item1Qty")), 0.0);
    // INV-2 is short on two lines but listed once.
    ASSERT_EQ(shortDocuments.GetCount(), 1u);
    ASSERT_EQ(lowStock.GetCount(), 1u);
    LStringLongTemplate<char> text;
    // The flag chooses the wording: false speaks of invoices, true of orders.
    CsvImportStockWarningText(lowStock, shortDocuments, false, text);
    EXPECT_STREQ(text.GetText(),
                 "以下の在庫品目の数量が少なくなってきています：\nP1\n\n以下の請求書に在庫数が不足している品目が記載されています。"
                 "\n品目数が0に設定されています。\n\nこれらの請求書を削除しますか？\nINV-2");

    Put("Customers", "Acme", {{"OpeningBalance", "700"}});
    CsvImportUpdateCustomerBalances(profile, touched);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord acme;
    ASSERT_TRUE(customers.OpenRecord(acme, "Acme"));
    // The computed sum leaves the opening balance out here, so the 700 is added to match the
    // stored one. The default of -1 keeps a missing balance from passing as zero.
    EXPECT_EQ(acme.GetInt64("Balance", -1), CustomerComputeBalance(profile, acme, true) + 700);
    EXPECT_NE(acme.GetInt64("Balance", -1), 700) << "the imported invoices count";

    // Only the listed INV-2 goes; INV-1, which got its stock, stays.
    CsvImportDeleteShortDocuments(profile, shortDocuments, false);
    EXPECT_EQ(Get("Invoices", "INV-2", "ItemCount"), "<missing>");
    EXPECT_EQ(Get("Invoices", "INV-1", "ItemCount"), "1");
}

TEST_F(DocumentImportTest, AShortOrderIsListedAndDeletedAsAnOrder) {
    Options({{"WarnAboutQty", "1"}, {"CurrencyDigits", "2"}, {"DecimalSymbol", "."}});
    Put("Items", "P1", {{"ManageInventory", "1"}, {"Quantity", "1"}});
    LOrderImporter orders(profile, &lowStock, &shortDocuments, "OrdersCSVImport", kOrderImportFields);
    // Columns: code, customer, quantity, item code, item name.
    ASSERT_EQ(Run(orders, File("o.csv", "O-1,Acme,4,P1,Pen\n"), {0, 2, 13, 14, 15}), 0);
    // The order asks for 4 with 1 in stock, so the line is kept with quantity 0.
    EXPECT_EQ(std::stod(Get("Orders", "O-1", "Item1Qty")), 0.0);
    EXPECT_EQ(std::stod(Get("Items", "P1", "Quantity")), 1.0) << "a zeroed line moves no stock";
    LStringLongTemplate<char> text;
    CsvImportStockWarningText(lowStock, shortDocuments, true, text);
    EXPECT_NE(std::string(text.GetText()).find("注文書を削除しますか？\nO-1"), std::string::npos) << text.GetText();
    CsvImportDeleteShortDocuments(profile, shortDocuments, true);
    EXPECT_EQ(Get("Orders", "O-1", "ItemCount"), "<missing>");
}

TEST_F(DocumentImportTest, WarningTextBreaksEveryTenCodes) {
    LStringListTemplate<char> low, none;
    for (int i = 1; i <= 11; i++) low.Add(("C" + std::to_string(i)).c_str());
    LStringLongTemplate<char> text;
    // Eleven codes put one past the break. The separator after the tenth stays in front of the
    // line break, and with no short documents the deletion question is left out.
    CsvImportStockWarningText(low, none, true, text);
    EXPECT_STREQ(text.GetText(), "以下の在庫品目の数量が少なくなってきています：\nC1、C2、C3、C4、C5、C6、C7、C8、C9、C10、\nC11");
    // The same text object is used again, so this also shows that the earlier warning is replaced
    // and not added to.
    CsvImportStockWarningText(none, none, true, text);
    EXPECT_STREQ(text.GetText(), "");
}

}  // namespace
}  // namespace reportstest
