// A recorded invoice edited and then deleted moves stock and its customer's balance alike
// in the windows and in the browser. One business (lines at 10 % and 8 %, a percentage
// discount, shipping taxed at 10 %) is copied into two folders: in one the invoice's
// quantity is typed into the editor's grid and recorded with the editor's button, then
// the invoice is deleted from the list's toolbar; in the other the same form is posted
// to the invoice page and the invoice deleted through the browser's delete. Stock,
// balance, totals and taxes must come out the same, and right.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "DocumentListProbe.h"
#include "app/editors/InvoiceTestSupport.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/records/CustomerBalance.h"
#include "app/records/EditorTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "FacesSupport.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/WebPageTestSupport.h"
#include "support/AwkwardDiscounts.h"
#include "support/PostedDocument.h"
#include "support/TempDir.h"
#include "support/window/UserInputLists.h"
#include "app/webpages/WebPagesTestAccounts.h"

using namespace windowtest;

namespace {

namespace fs = std::filesystem;
constexpr const char* kCustomer = kEditFacesCustomer;

// The invoice editor of a recorded invoice; the body runs once it is on screen.
struct EditedInvoice : LInvoiceWindow {
    EditedInvoice(LProfile& profile, const char* id) : LInvoiceWindow(&profile, id, nullptr, false, false, false, false) {}
    std::function<void(EditedInvoice*)> body;
    void OnWindowReady() override {
        LInvoiceWindow::OnWindowReady();
        PumpUntilIdle();
        if (body) body(this);
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

struct InvoiceEditFaces : testing::Test {
    webpagetest::PageEnvironment environment;
    testsupport::TempDir window, web;

    void SetUp() override {
        LProfile profile;
        SelectBusiness(profile, window.Path().c_str());
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        ASSERT_TRUE(testsupport::WriteBothRates(misc));
        FacesPut(profile, "Misc", "Company", "Name", "Co");
        FacesPut(profile, "Misc", "Options", "CurrencyDigits", "0");
        FacesPut(profile, "Misc", "Options", "CountryCode", "JP");
        FacesPut(profile, "Misc", "Invoice", "FirstTimeUse", "0");
        LoadRegionalOptions(profile);
        for (const char* code : {"PEN", "TEA"}) {
            FacesPut(profile, "Items", code, "Description", code);
            FacesPut(profile, "Items", code, "ManageInventory", "1");
            FacesPut(profile, "Items", code, "Quantity", "20");
        }
        FacesPut(profile, "Customers", kCustomer, "Balance", "0");
        {
            // Two pens at 10 %, three packs of tea at 8 %, 10 % off, 500 of shipping at 10 %.
            LRecordTable invoices;
            invoices.OpenFolder(profile.dataFolder, "Invoices");
            LInvoiceRecord invoice;
            invoices.OpenOrCreateRecord(invoice.record, "1");
            invoice.record.SetString("Customer", kCustomer);
            invoice.record.SetString("Date", "2024-05-01");
            invoice.record.SetString("IsDraft", "0");
            invoice.record.SetInt("TaxRate", 0);
            invoice.record.SetInt64("ShippingCosts", 500);
            LRecord tax;
            misc.OpenRecord(tax, "Tax");
            DocumentSetShippingTax(tax, 1, invoice.record);
            testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, invoice,
                                         {{"2", "PEN", "1000", testsupport::kTax10},
                                          {"3", "TEA", "500", testsupport::kTax8}},
                                         "10", true);
            ASSERT_TRUE(invoice.record.Flush());
        }
        ASSERT_TRUE(InvoiceApplyStock(profile, "1"));
        ASSERT_TRUE(CustomerAddToBalanceById(profile, kCustomer, Int(window.Path(), "Invoices", "1", "Total")));
        profile.CloseTables();
        fs::copy(window.Path(), web.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        webpagetest::WriteTestAccount("u@example.jp", "2");
    }
    static int64_t Int(const std::string& folder, const char* table, const char* id, const char* name) {
        return std::stoll("0" + FacesText(folder, table, id, name));
    }
    static double Stock(const std::string& folder, const char* code) {
        return std::stod(FacesText(folder, "Items", code, "Quantity"));
    }

    // In the windows: five pens typed into the editor's grid and recorded with its button.
    void WindowEdit() {
        LProfile profile;
        SelectBusiness(profile, window.Path().c_str());
        LoadRegionalOptions(profile);
        EditedInvoice editor(profile, "1");
        editor.body = [](EditedInvoice* e) {
            ASSERT_TRUE(editortest::TypeIntoCellByKeys(e, 0, kGridQuantity, "5"));
            SendKey(e, GDK_KEY_Tab);
            ASSERT_TRUE(PressControl(e, kCommandOK));
            PumpUntil([e] { return !e->IsAlive() || e->IsDestroying() || !e->IsVisible(); }, kUserWaitMs);
        };
        RunInvoiceWindow(editor, 0);
    }
    // The invoice selected in the list and deleted from its toolbar, the question answered.
    void WindowDelete() {
        LProfile profile;
        SelectBusiness(profile, window.Path().c_str());
        LoadRegionalOptions(profile);
        LSettingsSetString(kSettingsCurrentUser, "Settings", "DeleteInvoiceShowAgain", "0");
        DocumentListProbe<LInvoiceListWindow> list(profile, LDocumentListMode());
        list.ready = [](DocumentListProbe<LInvoiceListWindow>* w) {
            int x = 0, y = 0;
            ASSERT_TRUE(listtest::PointerOnRow(w, w->List(), w->RowOf("1"), &x, &y));
            ASSERT_TRUE(ClickAt(w, x, y, 1));
            AnswerWhenShown(UnansweredMessageBox, [](GtkWindow* box) { AnswerBox(box, 1); });
            EXPECT_TRUE(PressToolbarItem(w, "削除"));
            PumpUntil([w] { return w->GetListViewRowCount(w->List()) == 0; }, kUserWaitMs);
        };
        list.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    }
};

TEST_F(InvoiceEditFaces, AnEditAndADeleteMoveStockAndBalanceAlikeInBothFaces) {
    const int64_t before = Int(window.Path(), "Invoices", "1", "Total");
    EXPECT_EQ(Int(window.Path(), "Customers", kCustomer, "Balance"), before);
    EXPECT_EQ(Stock(window.Path(), "PEN"), 18);

    WindowEdit();
    WebEditInvoiceFivePens(web.Path());
    // 5 000 and 1 500 less 10 %: 4 500 and 1 350; 10 % on 4 500 + 500 shipping, 8 % on
    // 1 350.
    for (const std::string& folder : {window.Path(), web.Path()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(Int(folder, "Invoices", "1", "Total"), 4500 + 1350 + 500 + 500 + 108);
        EXPECT_EQ(Int(folder, "Customers", kCustomer, "Balance"), Int(folder, "Invoices", "1", "Total"));
        EXPECT_EQ(Stock(folder, "PEN"), 15);
        EXPECT_EQ(Stock(folder, "TEA"), 17);
    }
    for (const char* name : {"Total", "TaxAmount1", "TaxAmount2", "ShippingCosts", "ItemCount"})
        EXPECT_EQ(FacesText(window.Path(), "Invoices", "1", name), FacesText(web.Path(), "Invoices", "1", name)) << name;

    WindowDelete();
    WebDeleteInvoice(web.Path(), "1", "recorded");
    for (const std::string& folder : {window.Path(), web.Path()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(FacesText(folder, "Invoices", "1", "Total"), "<missing>");
        EXPECT_EQ(Int(folder, "Customers", kCustomer, "Balance"), 0);
        EXPECT_EQ(Stock(folder, "PEN"), 20);
        EXPECT_EQ(Stock(folder, "TEA"), 20);
    }
}

}  // namespace
