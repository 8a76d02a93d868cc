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

#include "app/lists/LInvoiceListWindow.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/webpages/WebRecordHandlers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebSubmitGuard.h"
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
        Put(profile, "Misc", "Company", "Name", "Co");
        Put(profile, "Misc", "Options", "ClientEnabled", "1");
        Put(profile, "Customers", "C1", "Name", "C1");
        // The three recorded invoices less the payment.
        Put(profile, "Customers", "C1", "Balance", "3500");
        Invoice(profile, "Invoices", "1", "2024-05-01", 1000, 2);
        Invoice(profile, "Invoices", "2", "2024-05-02", 3000, 3);
        Invoice(profile, "Invoices", "3", "2024-05-03", 500, 4);
        Put(profile, "Invoices", "3", "OrderNumber", "O1");
        Invoice(profile, "Orders", "O1", "2024-04-30", 500, 4);
        Put(profile, "Orders", "O1", "Status", "1");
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
    static void Put(LProfile& profile, const char* table, const char* id, const char* name, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString(name, value);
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
    // The browser's delete, answered "yes" to both questions, as the confirm form posts it.
    void WebDelete(const char* id, const char* type) {
        LWebRequest request;
        request.session.CreateNew(false);
        request.session.SetValue("user", "u@example.jp");
        request.session.SetValue("profile", b.Path().c_str());
        LWebSessionNewToken(request);
        request.method = kWebMethodPost;
        webpagetest::Param(request, kWebTokenName, LWebSessionToken(request));
        webpagetest::Param(request, "id", id);
        webpagetest::Param(request, "type", type);
        webpagetest::Param(request, "confirmed", "yes");
        webpagetest::Param(request, "confirmeddelpaid", "yes");
        WebHandleInvoiceDelete(request);
    }
    static std::string Text(const std::string& folder, const char* table, const char* id, const char* name) {
        LRecordTable t;
        t.OpenFolder(folder.c_str(), table);
        LRecord r;
        if (!t.OpenRecord(r, id)) return "<missing>";
        char text[260];
        r.GetString(name, "", text);
        return text;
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
    WebDelete("1", "recorded");
    WebDelete("3", "recorded");
    WebDelete("DFT1", "draft");

    // The fixture did what it is for, on both sides: the payment moved on, the order
    // reopened, one stock record was queued (for the invoice that held its stock).
    for (const std::string& folder : {a.Path(), b.Path()}) {
        SCOPED_TRACE(folder);
        for (auto [table, id] : {std::pair{"Invoices", "1"}, {"Invoices", "3"}, {"InvoicesDrafts", "DFT1"}})
            EXPECT_EQ(Text(folder, table, id, "Customer"), "<missing>") << id;
        EXPECT_EQ(Text(folder, "Payments", "P1", "InvoiceNumber"), "2");
        EXPECT_EQ(Text(folder, "Invoices", "2", "AmountPaid"), "1000");
        EXPECT_EQ(Text(folder, "Orders", "O1", "Status"), "0");
        EXPECT_EQ(Text(folder, "Customers", "C1", "Balance"), "2000");
        EXPECT_EQ(Text(folder, "SyncItems", "1", "Name"), "W-1");
        EXPECT_EQ(Text(folder, "SyncItems", "2", "Name"), "<missing>");
    }

    std::map<std::string, std::string> window = FolderFiles(a.Path()), web = FolderFiles(b.Path());
    std::vector<std::string> windowNames, webNames;
    for (const auto& [name, bytes] : window) windowNames.push_back(name);
    for (const auto& [name, bytes] : web) webNames.push_back(name);
    ASSERT_EQ(windowNames, webNames);
    for (const auto& [name, bytes] : window) EXPECT_EQ(bytes, web[name]) << name;
}

}  // namespace
