// The CSV import and the XML hand-over read the numbers of a document the one way: every
// value of one table goes through both imports, which refuse (or take) the same ones. A
// refused CSV line is logged with its line number and stores nothing; the run goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/reports/CsvImportRun.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LDocumentImporter.h"
#include "app/shell/XmlDocumentImport.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "support/TempDir.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

class QuietHost : public XmlImportHost {
public:
    void ShowImportMessage(const char*, const char* text) override { messages.push_back(text); }
    void OpenRecordedDocument(XmlDocumentKind, const char*) override {}
    std::vector<std::string> messages;
};

// Invoice CSV fields.
constexpr int kCode = 0, kCustomer = 2, kTerms = 4, kDueDays = 5, kShippingTax = 12, kTax = 13, kQuantity = 15,
              kItemName = 17, kUnitPrice = 18, kDiscount = 19, kItemTax = 20;

struct Case {
    int field;
    const char* element;  // the XML element carrying it; null when a hand-over has none
    bool itemElement;     // inside "item" rather than "invoice"
    const char* text;
    bool refused;
};

const Case kCases[] = {
    {kTax, "taxrate", false, "2147483648", true},
    {kTax, "taxrate", false, "2", true},
    {kTax, "taxrate", false, "-1", true},
    {kTax, "taxrate", false, "0.5", true},
    {kTax, "taxrate", false, "1", false},
    {kDueDays, "paymenttermsdays", false, "2147483648", true},
    {kDueDays, "paymenttermsdays", false, "-1", true},
    {kDueDays, "paymenttermsdays", false, "10000", true},
    {kDueDays, "paymenttermsdays", false, "1.5", true},
    {kDueDays, "paymenttermsdays", false, "9999", false},
    {kTerms, "paymentterms", false, "3", true},
    {kTerms, "paymentterms", false, "-1", true},
    {kTerms, "paymentterms", false, "2", false},
    {kItemTax, "itemtaxrate", true, "2147483647", true},
    {kItemTax, "itemtaxrate", true, "-5", true},
    {kItemTax, "itemtaxrate", true, "101", true},
    {kItemTax, "itemtaxrate", true, "4", false},
    {kQuantity, "itemqty", true, "100000000000000", true},
    {kQuantity, "itemqty", true, "3", false},
    {kUnitPrice, "itemunitvalue", true, "99999999999999999999", true},
    {kUnitPrice, "itemunitvalue", true, "250", false},
    // Only the CSV columns carry these.
    {kDiscount, nullptr, false, "101", true},
    {kDiscount, nullptr, false, "-1", true},
    {kDiscount, nullptr, false, "12.5", false},
    {kShippingTax, nullptr, false, "101", true},
    {kShippingTax, nullptr, false, "-1", true},
    {kShippingTax, nullptr, false, "10", false},
};

class ImportRanges : public shelltest::BusinessTest {
protected:
    void SetUp() override {
        BusinessTest::SetUp();
        Put("Misc", "Invoice", {{"NumberPrefix", "INV-"}, {"Number", "100"}});
        Put("Customers", "A", {{"Active", "1"}});
    }

    // The CSV lines "code,customer,item name,unit price,value" imported with value
    // feeding field (none for the price); the run's log.
    std::vector<std::string> ImportCsv(const std::string& csv, int field) {
        std::string path = dir.Sub("import.csv");
        testsupport::WriteFile(path, csv);
        LStringListTemplate<char> touched, lowStock, shortDocuments;
        LInvoiceImporter importer(*profile, &touched, &lowStock, &shortDocuments, "InvoicesCSVImport",
                                  kInvoiceImportFields);
        snprintf(importer.path, sizeof importer.path, "%s", path.c_str());
        importer.firstLine = 1;
        importer.lockWaitMs = 50;
        int column = 0;
        for (int assigned : {kCode, kCustomer, kItemName, kUnitPrice}) importer.Assign(assigned, column++);
        if (field != kUnitPrice) importer.Assign(field, column);
        LPlainTaskMonitor monitor;
        EXPECT_EQ(0, CsvImportRun(monitor, importer));
        std::vector<std::string> log;
        for (uint64_t i = 0; i < importer.errorLog.GetCount(); i++) log.push_back(importer.errorLog.Get(i));
        return log;
    }

    // The value in an XML hand-over of one invoice; whether it was recorded.
    bool ImportXml(const Case& c) {
        std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
        std::string quantity = c.field == kQuantity ? element : "<itemqty>1</itemqty>";
        std::string price = c.field == kUnitPrice ? element : "<itemunitvalue>100</itemunitvalue>";
        std::string own = c.itemElement && c.field != kQuantity && c.field != kUnitPrice ? element : "";
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<invoice><customer>A</customer>" +
                          (c.itemElement ? std::string() : element) + "<items><item><itemcode>P</itemcode>" +
                          quantity + price + own + "</item></items></invoice>";
        std::string path = dir.Sub("case.xml");
        testsupport::WriteFile(path, xml);
        QuietHost host;
        int before = Count("Invoices");
        bool recorded = ImportInvoicesFromXml(path.c_str(), *profile, host);
        EXPECT_EQ(before + (recorded ? 1 : 0), Count("Invoices"));
        EXPECT_EQ(recorded, host.messages.empty());
        return recorded;
    }
};

TEST_F(ImportRanges, BothImportsRefuseTheSameValuesAndTheCsvRunLogsEachLine) {
    std::set<int> fields;
    for (const Case& c : kCases) fields.insert(c.field);
    for (int field : fields) {
        const char* name = kInvoiceImportFields[field].name;
        SCOPED_TRACE(name);
        // A file per field: a line per case of it, each its own invoice "R<case>".
        std::string csv;
        for (size_t i = 0; i < std::size(kCases); i++) {
            const Case& c = kCases[i];
            if (c.field != field) continue;
            std::string price = field == kUnitPrice ? c.text : "100";
            csv += "R" + std::to_string(i) + ",A,Pen," + price + "," + (field == kUnitPrice ? "" : c.text) + "\n";
        }
        std::vector<std::string> log = ImportCsv(csv, field);
        // Refused lines are logged by their number and name the column; the others stand.
        std::vector<int> loggedLines, refusedLines;
        for (const std::string& entry : log) {
            EXPECT_NE(std::string::npos, entry.find(name)) << entry;
            loggedLines.push_back(atoi(entry.c_str() + strlen("行番号#")));
        }
        int line = 0;
        for (size_t i = 0; i < std::size(kCases); i++) {
            const Case& c = kCases[i];
            if (c.field != field) continue;
            line++;
            SCOPED_TRACE(c.text);
            if (c.refused) refusedLines.push_back(line);
            std::string id = "R" + std::to_string(i);
            EXPECT_EQ(c.refused, Get("Invoices", id.c_str(), "Customer") == "(none)") << "CSV";
            if (c.element) EXPECT_EQ(c.refused, !ImportXml(c)) << "XML";
        }
        EXPECT_EQ(loggedLines, refusedLines);
    }
}

// The tax choice that wrapped to a negative number dropped the invoice's tax: no line
// is stored with it, and a sound choice keeps the business's tax.
TEST_F(ImportRanges, ATaxChoiceBeyondItsRangeLeavesNoUntaxedInvoice) {
    // A yen business with the country's 10% tax.
    Put("Misc", "Options", {{"CurrencyDigits", "0"}});
    LoadRegionalOptions(*profile);
    EXPECT_EQ(ImportCsv("T1,A,Pen,100,2147483648\nT1,A,Ink,100,0\n", kTax),
              std::vector<std::string>{"行番号#0001：「税金」は、0、1 のいずれかでなければなりません"});
    EXPECT_EQ("1", Get("Invoices", "T1", "ItemCount"));
    EXPECT_EQ("0", Get("Invoices", "T1", "TaxRate"));
    EXPECT_EQ("110", Get("Invoices", "T1", "Total"));
}

}  // namespace
