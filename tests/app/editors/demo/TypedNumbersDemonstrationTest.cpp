// Numbers typed as a user types them, with real keys, into the windows reached from the
// running main window of a yen business: the item sheet's price (新規品目を追加), the line
// dialog's quantity, price and discount (請求書, 品目を追加) and the payment dialog's
// amount (入金処理), and the up/down fields: an invoice's and a customer's days of credit and
// the discount dialog's rate. Each slip ("abc", "12a0", "1.5", "1e3", a thousands
// separator out of place as in "1,5" and "1,50") is refused when the field is left, stays
// as typed with the focus back in its field, is refused again at OK and stores nothing;
// "１２３" reads as 123, "1,500" and "１，５００" as 1500 and "−0" as 0, as an input method
// gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../EditorTestSupport.h"
#include "../InvoiceTestSupport.h"
#include "app/editors/ItemSheet.h"
#include "app/editors/LCustomerOtherPage.h"
#include "app/editors/LCustomerPage.h"
#include "app/editors/LDiscountDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/editors/LPaymentDialog.h"
#include "app/records/MoneyRange.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/window/UserInputLists.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"

using namespace editortest;

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;
const char* const kNines = "9999999999999";  // thirteen nines

struct TypedNumbersDemonstration : WiredWindowFixture {
    void SetUp() override {
        // A yen business: no decimals.
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        LRecordTable misc;
        misc.OpenFolder(shared.GetText(), "Misc");
        misc.UpdateRecordWith("Options", [](LRecord& r) {
            r.SetString("CurrencyDigits", "0");
            r.SetString("CurrencySymbol", "¥");
            r.SetString("DontShowDiscountColumn", "0");
            return true;
        });
        WiredWindowFixture::SetUp();
    }
    // key of the one record of table ("" when the table holds none).
    std::string OnlyValue(const char* table, const char* key) {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, table);
        LRecord r;
        char text[260] = "";
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        if (walk && r.IsBound()) r.GetString(key, "", text);
        r.Reset();
        if (walk) walk->DeleteThis();
        return text;
    }
    int Count(const char* table) {
        LRecordTable t;
        t.OpenFolder(dialog->GetProfile()->dataFolder, table);
        LRecord r;
        int count = 0;
        LRecordEnumerator* walk = t.EnumerateRecords(r);
        for (; walk && r.IsBound(); walk->Next(r)) count++;
        if (walk) walk->DeleteThis();
        return count;
    }
};

std::string Text(LWindow* w, int id) {
    char text[260];
    w->GetControlText(id, text);
    return text;
}

GtkWindow* TopOf(LWindow* w, int id) {
    return GTK_WINDOW(gtk_widget_get_toplevel(LCocoaFindControlView(ContentViewOf(w), id)->Widget()));
}

// A click into field id, Ctrl+A and text typed with real keys; a full-width character
// is committed at the cursor as an input method commits it (no key gives one). Then
// Tab, as a user leaves a field.
void TypeAndLeave(LWindow* w, int id, int focusId, const char* text) {
    GtkWindow* top = TopOf(w, id);
    ASSERT_TRUE(ClickControl(w, id)) << text;
    ASSERT_TRUE(PumpUntil([&] { return w->HasFocus(focusId); }, kWaitMs)) << text;
    SendKeyTo(top, GDK_KEY_a, GDK_CONTROL_MASK);
    SendKeyTo(top, GDK_KEY_BackSpace);
    ASSERT_TRUE(TypeTextWithInputMethod(top, text)) << text;
    ASSERT_TRUE(PumpUntil([&] { return Text(w, id) == text; }, kWaitMs)) << text;
    w->HideToolTip();
    SendKeyTo(top, GDK_KEY_Tab);
}

// The bubble at field id of w with its text ("" when none comes).
std::string TipAt(LWindow* w, int id) {
    if (!PumpUntil([&] { return w->IsBubbleTipShown() && w->GetBubbleTipControl() == id; }, kWaitMs)) return "";
    return TipText(w);
}

// After Tab: a refused text shows message at its field, stays as typed and has the
// focus back; anything else lets the focus go.
void ExpectLeft(LWindow* w, int id, int focusId, const char* typed, const std::string& message) {
    if (message.empty()) {
        EXPECT_TRUE(PumpUntil([&] { return !w->HasFocus(focusId); }, kWaitMs)) << typed;
        PumpUntilIdle();
        EXPECT_FALSE(w->IsBubbleTipShown() && w->GetBubbleTipControl() == id) << typed;
        return;
    }
    EXPECT_EQ(TipAt(w, id), message) << typed;
    EXPECT_TRUE(PumpUntil([&] { return w->HasFocus(focusId); }, kWaitMs)) << typed << ": the focus is back";
    EXPECT_EQ(Text(w, id), typed) << typed << " stays as typed";
}

// OK pressed on a refused text: refused again at its field, the window stays.
void ExpectRefusedAtOk(LWindow* okWindow, LWindow* w, int id, const char* typed, const std::string& message) {
    w->HideToolTip();
    ASSERT_TRUE(ClickControl(okWindow, kCommandOK)) << typed;
    EXPECT_EQ(TipAt(w, id), message) << typed << " at OK";
    EXPECT_TRUE(okWindow->IsAlive() && okWindow->IsVisible()) << typed;
    EXPECT_EQ(Text(w, id), typed) << typed;
}

// An up/down field (its text part is id + 1) typed into and left with Tab: a slip keeps
// its text with the field's range at the text part; then OK refuses it at the field with
// message, the focus back in it. A text that reads shows as the number typed.
void ExpectUpDownRefused(LWindow* okWindow, LWindow* w, int id, const char* typed, const std::string& message) {
    TypeAndLeave(w, id, id + 1, typed);
    EXPECT_EQ(TipAt(w, id + 1), message) << typed << " when left";
    EXPECT_EQ(Text(w, id), typed) << typed << " stays as typed";
    w->HideToolTip();
    ASSERT_TRUE(ClickControl(okWindow, kCommandOK)) << typed;
    EXPECT_EQ(TipAt(w, id), message) << typed << " at OK";
    EXPECT_TRUE(PumpUntil([&] { return w->HasFocus(id + 1); }, kWaitMs)) << typed << ": the focus is back";
    EXPECT_TRUE(okWindow->IsAlive() && okWindow->IsVisible()) << typed;
    EXPECT_EQ(Text(w, id), typed) << typed;
    w->HideToolTip();
}

// What a user slips into a whole-number field with a stepper: a letter, a decimal point,
// an exponent. Dropping the refused key would read 120, 15 and 13.
const char* const kUpDownSlips[] = {"12a0", "1.5", "1e3"};

struct Typed {
    const char* text;
    std::string refusal;  // "" when the text reads
    const char* shown;    // the field after leaving (null: as typed)
};

}  // namespace

TEST_F(TypedNumbersDemonstration, TheItemSheetsPriceFromTheMenu) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const std::string notAPrice = "金額を正しく入力してください。無料の商品の場合は0を入力します。";
    const Typed cases[] = {
        {"abc", notAPrice, nullptr},      {"12a0", notAPrice, nullptr},         {"1.5", notAPrice, nullptr},
        {"1e3", notAPrice, nullptr},      {"1,5", notAPrice, nullptr},          {"1,50", notAPrice, nullptr},
        {"1,500", "", "¥1,500 "},         {"１，５００", "", "¥1,500 "},        {"−0", "", "¥0 "},
        {kNines, "", "¥9,999,999,999,999 "}, {"１２３", "", "¥123 "},
    };
    bool ran = false;
    AnswerModalWhenShown([&](LWindow* w) {
        auto* sheet = static_cast<LPropertySheet*>(w);
        LWindow* page = sheet->GetPage(0);
        PumpUntilIdle();
        TypeAndLeave(page, kItemCodeId, kItemCodeId, "PEN");
        page->SetControlText(kItemDescriptionId, "ボールペン");
        for (const Typed& c : cases) {
            TypeAndLeave(page, kItemPriceId, kItemPriceId, c.text);
            ExpectLeft(page, kItemPriceId, kItemPriceId, c.text, c.refusal);
            if (!c.refusal.empty()) {
                ExpectRefusedAtOk(sheet, page, kItemPriceId, c.text, c.refusal);
                EXPECT_EQ(Count("Items"), 0) << c.text << ": nothing stored";
            } else {
                EXPECT_EQ(Text(page, kItemPriceId), c.shown) << c.text;
            }
        }
        ran = true;
        ClickControl(sheet, kCommandOK);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1011));
    EXPECT_TRUE(PumpUntil([&] { return ran && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("Items", "PEN", "Value"), "123");
    EXPECT_EQ(Get("Items", "PEN", "ValueDigits"), "0");
}

TEST_F(TypedNumbersDemonstration, TheLineDialogsQuantityPriceAndDiscountFromANewInvoice) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Items", "PEN", "Description", "ボールペン");
    Put("Items", "PEN", "Value", "1500");
    char range[260];
    MoneyRangeMessage("金額", range);
    const std::string notAQuantity = "正数を入力してください。";
    const std::string notAPrice = "「品目単価」は数字でなければなりません";
    const std::string notADiscount = "割引は100%以下の正数でなければなりません。";
    struct Field {
        int id;
        std::vector<Typed> cases;
        // 13 nines read but break a bound at OK (the line's total, the discount's 100 %).
        std::string ninesAtOk;
    } fields[] = {
        {kEntryQuantityId,
         {{"abc", notAQuantity, nullptr},
          {"12a0", notAQuantity, nullptr},
          {"1e3", notAQuantity, nullptr},
          {"1,5", notAQuantity, nullptr},
          {"1,50", notAQuantity, nullptr},
          {"１，５００", "", nullptr},
          {"−0", "", nullptr},
          {"1.5", "", nullptr},
          {kNines, "", nullptr},
          {"１２３", "", nullptr}},
         range},
        {kEntryPriceId,
         {{"abc", notAPrice, nullptr},
          {"12a0", notAPrice, nullptr},
          {"1.5", notAPrice, nullptr},
          {"1e3", notAPrice, nullptr},
          {"1,5", notAPrice, nullptr},
          {"1,50", notAPrice, nullptr},
          {"1,500", "", "¥1,500"},
          {"−0", "", "¥0"},
          {kNines, "", "¥9,999,999,999,999"},
          {"１２３", "", "¥123"}},
         range},
        {kEntryDiscountId,
         {{"abc", notADiscount, nullptr},
          {"12a0", notADiscount, nullptr},
          {"1e3", notADiscount, nullptr},
          {"1,5", notADiscount, nullptr},
          {kNines, notADiscount, nullptr},
          {"１２３", notADiscount, nullptr},
          {"1.5", "", "1.50%"},
          {"−0", "", "0.00%"}},
         ""},
    };
    std::vector<std::string> cells;
    bool lineDone = false;
    AnswerModalOver(dialog.get(), [&](LWindow* window) {
        auto* e = static_cast<LInvoiceWindow*>(window);
        PumpUntilIdle();
        e->HideToolTip();
        AnswerWhenShown(LItemEntryDialogWindow, [&](GtkWindow*) {
            LItemEntryDialog* d = CurrentEntryDialog();
            PumpUntil([d] { return d->codeListFilled; }, kWaitMs);
            d->SetComboText(kEntryCodeId, "PEN");
            d->OnCommand(kEntryCodeId, 0);
            PumpUntilIdle();
            for (const Field& f : fields) {
                for (const Typed& c : f.cases) {
                    TypeAndLeave(d, f.id, f.id, c.text);
                    ExpectLeft(d, f.id, f.id, c.text, c.refusal);
                    if (!c.refusal.empty()) {
                        ExpectRefusedAtOk(d, d, f.id, c.text, c.refusal);
                    } else if (c.shown) {
                        EXPECT_EQ(Text(d, f.id), c.shown) << c.text;
                    }
                    if (std::string(c.text) == kNines && !f.ninesAtOk.empty()) {
                        // With the item's price (or a quantity of 1,5) the line leaves the range.
                        if (f.id == kEntryPriceId) TypeAndLeave(d, kEntryQuantityId, kEntryQuantityId, "2");
                        d->HideToolTip();
                        ASSERT_TRUE(ClickControl(d, kCommandOK));
                        EXPECT_EQ(TipAt(d, kEntryQuantityId), f.ninesAtOk) << f.id;
                        EXPECT_TRUE(d->IsAlive() && d->IsVisible());
                    }
                }
            }
            // Left: quantity １２３, price １２３ (¥123), discount −0.
            TypeAndLeave(d, kEntryQuantityId, kEntryQuantityId, "１２３");
            d->HideToolTip();
            ClickControl(d, kCommandOK);
            lineDone = true;
        });
        ClickControl(&e->grid, kGridAddId);
        ASSERT_TRUE(PumpUntil([&] { return lineDone && e->grid.GetItemCount() == 1; }, kWaitMs));
        PumpUntilIdle();
        for (int column : {kGridQuantity, kGridUnitPrice, kGridDiscount, kGridTotal})
            cells.push_back(Cell(e->grid, 0, column));
        e->EndDialog(kCommandCancel);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1001));
    EXPECT_TRUE(PumpUntil([&] { return lineDone && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(cells, (std::vector<std::string>{"123", "¥123", "0%", "¥15,129 "}));
    EXPECT_EQ(Count("Invoices"), 0);
    EXPECT_EQ(Get("Items", "PEN", "Value"), "1500") << "the catalogue keeps its price";
}

TEST_F(TypedNumbersDemonstration, ThePaymentAmountFromTheMenu) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Misc", "Payment", "FirstTimeUse", "0");
    Put("Customers", "山田商店", "Balance", "1100");
    Put("Invoices", "INV-1", "Customer", "山田商店");
    Put("Invoices", "INV-1", "Date", "2024-06-01");
    Put("Invoices", "INV-1", "Total", "1100");
    const std::string notAnAmount = "金額を正しく入力してください。";
    const Typed cases[] = {
        {"abc", notAnAmount, nullptr},  {"12a0", notAnAmount, nullptr}, {"1.5", notAnAmount, nullptr},
        {"1e3", notAnAmount, nullptr},  {"1,5", notAnAmount, nullptr},  {"1,50", notAnAmount, nullptr},
        {"1,500", "", "¥1,500"},        {"１，５００", "", "¥1,500"},  {"−0", "", "¥0"},
        {kNines, "", "¥9,999,999,999,999"}, {"１２３", "", "¥123"},
    };
    bool ran = false;
    AnswerModalWhenShown([&](LWindow* d) {
        ASSERT_TRUE(ChooseInPullDown(d, LPaymentDialog::kCustomerId, "山田商店"));
        for (const Typed& c : cases) {
            TypeAndLeave(d, LPaymentDialog::kAmountId, LPaymentDialog::kAmountId, c.text);
            ExpectLeft(d, LPaymentDialog::kAmountId, LPaymentDialog::kAmountId, c.text, c.refusal);
            if (!c.refusal.empty())
                ExpectRefusedAtOk(d, d, LPaymentDialog::kAmountId, c.text, c.refusal);
            else
                EXPECT_EQ(Text(d, LPaymentDialog::kAmountId), c.shown) << c.text;
            EXPECT_EQ(Count("Payments"), 0) << c.text;
        }
        ran = true;
        d->HideToolTip();
        ClickControl(d, kCommandOK);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1003));
    EXPECT_TRUE(PumpUntil([&] { return ran && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Count("Payments"), 1);
    EXPECT_EQ(Get("Customers", "山田商店", "Balance"), "977") << "1,100 less the 123 received";
}

TEST_F(TypedNumbersDemonstration, TheDaysOfCreditAndTheDiscountRateOfANewInvoice) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Items", "PEN", "Description", "ボールペン");
    Put("Items", "PEN", "Value", "1000");
    Put("Misc", "Invoice", "FirstTimeUse", "0");
    PinPlainRecordingWithoutPreview();
    const std::string days = "0～365の間の整数を入力してください";
    const std::string rate = "0～100の間の整数を入力してください";
    bool recorded = false;
    AnswerModalOver(dialog.get(), [&](LWindow* window) {
        auto* e = static_cast<LInvoiceWindow*>(window);
        BeginWithCustomerAndCode(e, "山田商店", "PEN");
        EXPECT_TRUE(ChoosePullDownItem(e, kInvoiceTermsId, 1)) << "on account: the days count";

        // The discount dialog's one rate for the whole invoice.
        bool discounted = false;
        AnswerModalOver(e, [&](LWindow* d) {
            PumpUntilIdle();
            ASSERT_TRUE(ClickControl(d, kDiscountSameRateId));
            ASSERT_TRUE(PumpUntil([&] { return d->IsControlEnabled(kDiscountPercentId); }, kWaitMs));
            for (const char* slip : kUpDownSlips) ExpectUpDownRefused(d, d, kDiscountPercentId, slip, rate);
            // Full-width digits read as typed: 123 is beyond 100, refused; 10 is taken.
            ExpectUpDownRefused(d, d, kDiscountPercentId, "１２３", rate);
            TypeAndLeave(d, kDiscountPercentId, kDiscountPercentId + 1, "１０");
            EXPECT_TRUE(PumpUntil([&] { return Text(d, kDiscountPercentId) == "10"; }, kWaitMs));
            d->HideToolTip();
            discounted = ClickControl(d, kCommandOK);
        });
        ASSERT_TRUE(ClickControl(&e->grid, kGridDiscountId));
        ASSERT_TRUE(PumpUntil([&] { return discounted && e->grid.GetItemCount() == 2; }, kWaitMs));
        EXPECT_EQ(Cell(e->grid, 1, kGridDiscount), "10%");

        for (const char* slip : kUpDownSlips) {
            ExpectUpDownRefused(e, e, kInvoiceTermsDaysId, slip, days);
            EXPECT_EQ(Count("Invoices"), 0) << slip << ": nothing stored";
        }
        TypeAndLeave(e, kInvoiceTermsDaysId, kInvoiceTermsDaysId + 1, "１２３");
        EXPECT_TRUE(PumpUntil([&] { return Text(e, kInvoiceTermsDaysId) == "123"; }, kWaitMs));
        e->HideToolTip();
        ASSERT_TRUE(ClickControl(e, kCommandOK));
        recorded = PumpUntil([&] { return Count("Invoices") == 1; }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1001));
    ASSERT_TRUE(PumpUntil([&] { return recorded && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("Invoices", "10000", "PaymentTermsDays"), "123");
    EXPECT_EQ(Get("Invoices", "10000", "Item2Discount"), "10.000000");
    EXPECT_EQ(Get("Invoices", "10000", "Total"), "990") << "1,000 less 10 %, and 10 % tax on the 900";
}

// The yen as a Japanese keyboard types it ("￥１，５００" from the input method's yen key,
// "1,500円") in a new invoice's 単価 cell and 送料, each left with Tab (the cell with
// Return), then 記録: both are stored as 1500.
TEST_F(TypedNumbersDemonstration, TheYenAsTypedInANewInvoicesPriceAndShipping) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Items", "PEN", "Description", "ボールペン");
    Put("Items", "PEN", "Value", "1000");
    Put("Misc", "Invoice", "FirstTimeUse", "0");
    PinPlainRecordingWithoutPreview();
    int recorded = 0;
    for (const char* typed : {"￥１，５００", "1,500円"}) {
        AnswerModalOver(dialog.get(), [&](LWindow* window) {
            auto* e = static_cast<LInvoiceWindow*>(window);
            BeginWithCustomerAndCode(e, "山田商店", "PEN");
            ASSERT_TRUE(TypeIntoCellByKeys(e, 0, kGridUnitPrice, typed)) << typed;
            EXPECT_EQ(Cell(e->grid, 0, kGridUnitPrice), "¥1,500 ") << typed;
            EXPECT_FALSE(e->grid.IsBubbleTipShown()) << typed << ": " << TipText(&e->grid);
            e->SelectTab(kInvoiceAddressTabsId, 1);
            PumpUntilIdle();
            TypeAndLeave(e, kInvoiceShippingId, kInvoiceShippingId, typed);
            ExpectLeft(e, kInvoiceShippingId, kInvoiceShippingId, typed, "");
            EXPECT_EQ(Text(e, kInvoiceShippingId), "¥1,500") << typed;
            e->HideToolTip();
            ASSERT_TRUE(ClickControl(e, kCommandOK));
            EXPECT_TRUE(PumpUntil([&] { return Count("Invoices") == recorded + 1; }, kWaitMs)) << typed;
        });
        ASSERT_TRUE(ChooseMenuCommand(Bar(), 1001));
        ASSERT_TRUE(PumpUntil([&] { return Count("Invoices") == recorded + 1 && !LMacWindowManager::CurrentModal(); },
                              kWaitMs));
        PumpUntilIdle();
        const std::string id = std::to_string(10000 + recorded++);
        EXPECT_EQ(Get("Invoices", id.c_str(), "Item1UnitValue"), "1500") << typed;
        EXPECT_EQ(Get("Invoices", id.c_str(), "ShippingCosts"), "1500") << typed;
    }
}

TEST_F(TypedNumbersDemonstration, TheDaysOfCreditOfANewCustomer) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const std::string days = "0～365の間の整数を入力してください";
    bool ran = false;
    AnswerModalWhenShown([&](LWindow* w) {
        auto* sheet = static_cast<LPropertySheet*>(w);
        PumpUntilIdle();
        LWindow* first = sheet->GetPage(0);
        TypeAndLeave(first, kCustomerNameId, kCustomerNameId, "ABC");
        sheet->SelectPage(1);
        LWindow* other = sheet->GetPage(1);
        PumpUntilIdle();
        EXPECT_TRUE(ChoosePullDownItem(other, kCustomerTermsId, 1));
        for (const char* slip : kUpDownSlips) {
            ExpectUpDownRefused(sheet, other, kCustomerTermsDaysId, slip, days);
            EXPECT_EQ(Get("Customers", "ABC", "PaymentTermsDays"), "") << slip << ": nothing stored";
        }
        TypeAndLeave(other, kCustomerTermsDaysId, kCustomerTermsDaysId + 1, "１２３");
        EXPECT_TRUE(PumpUntil([&] { return Text(other, kCustomerTermsDaysId) == "123"; }, kWaitMs));
        other->HideToolTip();
        ran = ClickControl(sheet, kCommandOK);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1012));
    ASSERT_TRUE(PumpUntil([&] { return ran && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("Customers", "ABC", "PaymentTermsDays"), "123");
    EXPECT_EQ(Get("Customers", "ABC", "PaymentTerms"), "2");
}

// A draft is written by the same form as a recording: a slip left in the days of credit is
// refused at the field by every way a draft is kept (the record button's menu, and the
// question when the new document is cancelled), never stored as the 0 the stepper reads.
TEST_F(TypedNumbersDemonstration, ASlipInTheDaysIsRefusedWhenADraftIsKept) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Put("Items", "PEN", "Description", "ボールペン");
    Put("Items", "PEN", "Value", "1000");
    const std::string days = "0～365の間の整数を入力してください";
    struct Editor {
        int command;
        const char* drafts;
        int customer, terms, daysId;
    } const editors[] = {{1001, "InvoicesDrafts", kInvoiceCustomerId, kInvoiceTermsId, kInvoiceTermsDaysId},
                         {1005, "OrdersDrafts", kOrderCustomerId, kOrderTermsId, kOrderTermsDaysId}};
    for (const Editor& ed : editors) {
        bool kept = false;
        AnswerModalOver(dialog.get(), [&](LWindow* window) {
            auto* e = static_cast<LDocumentEditorWindow*>(window);
            PumpUntilIdle();
            e->HideToolTip();
            e->SetComboText(ed.customer, "山田商店");
            EnterCode(e, "PEN");
            e->grid.ShowControl(kGridQuickCodeId, false);
            EXPECT_TRUE(ChoosePullDownItem(e, ed.terms, 1)) << ed.drafts;
            std::string before = OnlyValue(ed.drafts, "PaymentTermsDays");
            TypeAndLeave(e, ed.daysId, ed.daysId + 1, "12a0");
            EXPECT_EQ(TipAt(e, ed.daysId + 1), days) << ed.drafts;
            e->HideToolTip();
            EXPECT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "下書きとして保存")) << ed.drafts;
            EXPECT_EQ(TipAt(e, ed.daysId), days) << ed.drafts << ": refused at the draft";
            EXPECT_TRUE(PumpUntil([&] { return e->HasFocus(ed.daysId + 1); }, kWaitMs)) << ed.drafts;
            EXPECT_TRUE(e->IsAlive() && e->IsVisible()) << ed.drafts;
            EXPECT_EQ(Text(e, ed.daysId), "12a0") << ed.drafts;
            EXPECT_EQ(OnlyValue(ed.drafts, "PaymentTermsDays"), before) << ed.drafts << ": the draft unchanged";
            e->HideToolTip();
            // Cancelled with lines: the question's 下書きとして保存 refuses the slip too.
            std::string asked;
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                asked = StringProperty(box, "secondary-text");
                ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
            });
            ASSERT_TRUE(ClickControl(e, kCommandCancel));
            EXPECT_EQ(TipAt(e, ed.daysId), days) << ed.drafts << ": refused when cancelled";
            EXPECT_NE(asked, "") << ed.drafts;
            EXPECT_TRUE(e->IsAlive() && e->IsVisible()) << ed.drafts;
            EXPECT_EQ(OnlyValue(ed.drafts, "PaymentTermsDays"), before) << ed.drafts;
            e->HideToolTip();
            // The days typed right are kept with the draft.
            TypeAndLeave(e, ed.daysId, ed.daysId + 1, "４５");
            EXPECT_TRUE(PumpUntil([&] { return Text(e, ed.daysId) == "45"; }, kWaitMs)) << ed.drafts;
            e->HideToolTip();
            EXPECT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "下書きとして保存")) << ed.drafts;
            kept = PumpUntil([&] { return OnlyValue(ed.drafts, "PaymentTermsDays") == "45"; }, kWaitMs);
        });
        ASSERT_TRUE(ChooseMenuCommand(Bar(), ed.command)) << ed.drafts;
        ASSERT_TRUE(PumpUntil([&] { return kept && !LMacWindowManager::CurrentModal(); }, kWaitMs)) << ed.drafts;
        PumpUntilIdle();
        EXPECT_EQ(OnlyValue(ed.drafts, "IsDraft"), "1") << ed.drafts;
    }
    EXPECT_EQ(Count("Invoices") + Count("Orders"), 0) << "nothing recorded";
}

}  // namespace windowtest
