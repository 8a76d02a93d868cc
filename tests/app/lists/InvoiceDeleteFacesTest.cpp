// The invoice list window and the browser's delete leave the same tables behind: one
// business copied into two folders, the same invoices deleted through the window's delete
// worker in one and through the web handler in the other, and every record file compared
// byte for byte. The fixture holds each case the delete puts right: a paid invoice whose
// payment moves on to another unpaid invoice, an invoice taken over from an order (the
// order reopens, no stock queued), a draft, and the inventory link on (stock queued).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FacesSupport.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/WebPageTestSupport.h"
#include "support/TempDir.h"
#include "app/webpages/WebPagesTestAccounts.h"

namespace {

namespace fs = std::filesystem;

// Relative path of every file under a folder, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

struct InvoiceDeleteFaces : testing::Test {
    webpagetest::PageEnvironment environment;
    testsupport::TempDir a, b;

    void SetUp() override {
        LProfile profile;
        SelectBusiness(profile, a.Path().c_str());
        LoadRegionalOptions(profile);
        FacesPut(profile, "Misc", "Company", "Name", "Co");
        FacesPut(profile, "Misc", "Options", "ClientEnabled", "1");
        FacesPut(profile, "Customers", "C1", "Name", "C1");
        // The three recorded invoices less the payment.
        FacesPut(profile, "Customers", "C1", "Balance", "3500");
        Invoice(profile, "Invoices", "1", "2024-05-01", 1000, 2);
        Invoice(profile, "Invoices", "2", "2024-05-02", 3000, 3);
        Invoice(profile, "Invoices", "3", "2024-05-03", 500, 4);
        FacesPut(profile, "Invoices", "3", "OrderNumber", "O1");
        Invoice(profile, "Orders", "O1", "2024-04-30", 500, 4);
        FacesPut(profile, "Orders", "O1", "Status", "1");
        Invoice(profile, "InvoicesDrafts", "DFT1", "2024-05-04", 700, 5);
        {
            LRecordTable payments;
            payments.OpenFolder(profile.dataFolder, "Payments");
            LRecord payment;
            payments.OpenOrCreateRecord(payment, "P1");
            payment.SetString("Customer", "C1");
            payment.SetString("Date", "2024-05-05");
            payment.SetInt64("Amount", 1000);
            payment.SetString("InvoiceAmounts", "");
            PaymentApplyToInvoice(payment, "1", 1000, profile, false);
            payment.Flush();
        }
        profile.CloseTables();
        fs::copy(a.Path(), b.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        webpagetest::WriteTestAccount("u@example.jp", "2");
    }
    static void Invoice(LProfile& profile, const char* table, const char* id, const char* date, int64_t total,
                        double qty) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString("Customer", "C1");
        r.SetString("Date", date);
        r.SetInt64("Total", total);
        r.SetInt64("AmountPaid", 0);
        r.SetInt("ItemCount", 1);
        r.SetString("Item1Code", "W-1");
        r.SetString("Item1Description", "Widget");
        r.SetDouble("Item1Qty", qty);
        r.SetInt64("Item1UnitValue", total);
        if (strcmp(table, "InvoicesDrafts") == 0) r.SetBool("IsDraft", true);
    }
};

TEST_F(InvoiceDeleteFaces, WindowAndWebDeletesLeaveIdenticalTables) {
    {
        LProfile profile;
        SelectBusiness(profile, a.Path().c_str());
        LoadRegionalOptions(profile);
        LInvoiceListWindow window(profile, LDocumentListMode());
        EXPECT_TRUE(window.DeleteInvoiceRecord({"1", "3", "DFT1"}).empty());
    }
    WebDeleteInvoice(b.Path(), "1", "recorded");
    WebDeleteInvoice(b.Path(), "3", "recorded");
    WebDeleteInvoice(b.Path(), "DFT1", "draft");

    // The fixture did what it is for, on both sides: the payment moved on, the order
    // reopened, one stock record was queued (for the invoice that held its stock).
    for (const std::string& folder : {a.Path(), b.Path()}) {
        SCOPED_TRACE(folder);
        for (auto [table, id] : {std::pair{"Invoices", "1"}, {"Invoices", "3"}, {"InvoicesDrafts", "DFT1"}})
            EXPECT_EQ(FacesText(folder, table, id, "Customer"), "<missing>") << id;
        EXPECT_EQ(FacesText(folder, "Payments", "P1", "InvoiceNumber"), "2");
        EXPECT_EQ(FacesText(folder, "Invoices", "2", "AmountPaid"), "1000");
        EXPECT_EQ(FacesText(folder, "Orders", "O1", "Status"), "0");
        EXPECT_EQ(FacesText(folder, "Customers", "C1", "Balance"), "2000");
        EXPECT_EQ(FacesText(folder, "SyncItems", "1", "Name"), "W-1");
        EXPECT_EQ(FacesText(folder, "SyncItems", "2", "Name"), "<missing>");
    }

    std::map<std::string, std::string> window = FolderFiles(a.Path()), web = FolderFiles(b.Path());
    std::vector<std::string> windowNames, webNames;
    for (const auto& [name, bytes] : window) windowNames.push_back(name);
    for (const auto& [name, bytes] : web) webNames.push_back(name);
    ASSERT_EQ(windowNames, webNames);
    for (const auto& [name, bytes] : window) EXPECT_EQ(bytes, web[name]) << name;
}

}  // namespace
