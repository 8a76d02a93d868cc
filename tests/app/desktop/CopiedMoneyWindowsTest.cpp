// Documents made from others in the windows, reached from the running main window by
// clicks and keys: a credit note copied from a two-rate invoice with a 10 % discount row
// ("流用：" 請求書...), recorded and applied, and an invoice made from an order with
// the same rows ("流用：" 注文書...). Each shows and stores its source's money.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "app/editors/EditorPickers.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LChoiceDialog.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;

// The rows as the editors store them (in minor units, whatever the currency's digits):
// 350,000 at 10 %, 98,000 at 8 % and the 10 % discount row taking 44,800 off.
const char* const kRows[][2] = {
    {"ItemCount", "3"}, {"FixedPercentageDiscountItem", "3"}, {"IsTaxInclusive", "0"}, {"UseOldTaxRates", "0"},
    {"TaxRate", "0"}, {"Item1Code", "SV"}, {"Item1Description", "保守作業"}, {"Item1Qty", "1"},
    {"Item1UnitValue", "350000"}, {"Item1Discount", "0"}, {"Item1TaxName", "消費税(10%)"},
    {"Item1TaxRate", "10.000000/0.000000/0"}, {"Item2Code", "FD"}, {"Item2Description", "弁当"}, {"Item2Qty", "1"},
    {"Item2UnitValue", "98000"}, {"Item2Discount", "0"}, {"Item2TaxName", "消費税(8%)"},
    {"Item2TaxRate", "8.000000/0.000000/0"}, {"Item3Code", "割引"}, {"Item3Description", "割引"}, {"Item3Qty", "1"},
    {"Item3UnitValue", "-44800"}, {"Item3Discount", "10"}, {"Item3TaxName", "無し"},
    {"Item3CombinedTaxName", "無し"}, {"Item3TaxRate", "0.000000/0.000000/0"}, {"Total", "441756"},
    {"TaxAmountCount", "2"}, {"TaxAmountName1", "消費税(10%)"}, {"TaxAmount1", "31500"},
    {"TaxAmountName2", "消費税(8%)"}, {"TaxAmount2", "7056"}};

// Keeps ASCII digits and minus signs, so "441,756" becomes "441756" whatever currency sign or
// spacing is around it. Going byte by byte is fine for UTF-8, whose multi-byte characters contain
// no ASCII bytes. A decimal point is dropped too, which leaves minor units.
std::string Digits(const char* text) {
    std::string d;
    for (const char* c = text; *c; c++)
        if ((*c >= '0' && *c <= '9') || *c == '-') d += *c;
    return d;
}

// The credit note editor the test drives: the apply dialog is the modal that is
// neither it nor the question before it.
LWindow* g_note = nullptr;
// Used as a polled condition: null means not yet. The note itself and a modal that is not visible
// yet are passed over, so the answer is not spent on the wrong window.
GtkWindow* ApplyDialogShown() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow() || modal->GetLWindow() == g_note || !modal->GetLWindow()->IsVisible())
        return nullptr;
    const char* title = gtk_window_get_title(modal->GetGtkWindow());
    // The question is told apart by its title. Any other visible modal, even one without a title,
    // is taken for the apply dialog.
    return title && strcmp(title, "クレジットを適用する") == 0 ? nullptr : modal->GetGtkWindow();
}

struct CopiedMoneyWindows : WiredWindowFixture {
    // The non-zero tax rows of a stored document by name.
    std::map<std::string, std::string> Taxes(const char* table, const char* id) {
        // Keyed by tax name, so the comparison does not depend on the order of the stored rows.
        // Entries are numbered from 1, and a missing count reads as 0 and gives an empty map.
        std::map<std::string, std::string> out;
        int count = atoi(Get(table, id, "TaxAmountCount").c_str());
        for (int n = 1; n <= count; n++) {
            std::string amount = Get(table, id, ("TaxAmount" + std::to_string(n)).c_str());
            if (!amount.empty() && amount != "0") out[Get(table, id, ("TaxAmountName" + std::to_string(n)).c_str())] = amount;
        }
        return out;
    }
    // Writes the whole starting state and must run before the editor is opened from the menu. The
    // invoice and the order get the same rows, so both tests can expect the same total and taxes.
    void Business() {
        const char* tax[][2] = {{"TaxSystem", "2"}, {"TaxName1", "消費税(10%)"}, {"TaxRate1", "10"},
                                {"TaxName2", "消費税(8%)"}, {"TaxRate2", "8"}, {"DefaultRate", "1"},
                                {"TaxInclusive", "0"}};
        for (auto& v : tax) Put("Misc", "Tax", v[0], v[1]);
        Put("Misc", "CreditNote", "FirstTimeUse", "0");
        Put("Misc", "Invoice", "FirstTimeUse", "0");
        // Paid 200,000 of 441,756: the customer owes 241,756.
        Put("Customers", "A社", "Balance", "241756");
        for (auto& v : kRows) Put("Invoices", "I1", v[0], v[1]);
        Put("Invoices", "I1", "Customer", "A社");
        Put("Invoices", "I1", "Date", "2024-04-01");
        Put("Invoices", "I1", "IsDraft", "0");
        Put("Invoices", "I1", "AmountPaid", "200000");
        // The payment repeats what the invoice says about itself: 200,000 paid on I1. Invoice,
        // payment and customer balance have to agree, or the amounts checked after applying would
        // not add up.
        Put("Payments", "P1", "Customer", "A社");
        Put("Payments", "P1", "Amount", "200000");
        Put("Payments", "P1", "InvoiceNumber", "I1");
        // Amounts in this field are stored inside quotation marks; the credit note's own
        // InvoiceAmounts is checked in the same form.
        Put("Payments", "P1", "InvoiceAmounts", "\"200000\"");
        for (auto& v : kRows) Put("Orders", "O1", v[0], v[1]);
        Put("Orders", "O1", "Customer", "A社");
        Put("Orders", "O1", "Date", "2024-04-02");
        Put("Orders", "O1", "IsDraft", "0");
        // The previews that may follow recording have their own suites.
        CreditNoteWindowSeams().preview = nullptr;
        EditorPickers().showInvoicePreview = nullptr;
    }
};

TEST_F(CopiedMoneyWindows, ACreditNoteCopiedFromADiscountedInvoiceCreditsItsTotal) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Business();
    // Filled in by the nested handlers while the windows are up and checked once they are closed,
    // when the windows can no longer be read.
    std::string shownTotal, question;
    int lines = 0, discountLine = -1;
    bool applied = false;
    // The handlers nest like the windows do, and each is armed before the click that opens its
    // window: note, then picker, then question, then apply dialog.
    AnswerModalWhenShown([&](LWindow* w) {
        auto* note = static_cast<LCreditNoteWindow*>(w);
        // Must be set before the question appears, since ApplyDialogShown uses it to leave the
        // note out.
        g_note = note;
        // "請求書..." is the list's first entry; the button beside it opens the invoices.
        AnswerModalOver(note, [](LWindow* list) {
            EXPECT_TRUE(PickTheOnlyRow(list, LInvoiceListWindow::kListId)) << "the picker takes the one row";
        });
        ClickControl(note, kCreditNoteCopyOpenId);
        // The result is not checked here. If the rows do not arrive, the count taken below differs
        // from 3 and the check at the end of the test fails.
        PumpUntil([&] { return note->grid.GetItemCount() == 3; }, kWaitMs);
        PumpUntilIdle();
        lines = note->grid.GetItemCount();
        discountLine = note->grid.fixedPercentageDiscountLine;
        shownTotal = Digits(note->totals.totalValue);
        // Recorded, then applied to an existing invoice: the dialog offers what I1 owes.
        AnswerModalOver(note, [&](LWindow* ask) {
            auto* choice = static_cast<LChoiceDialog*>(ask);
            // The caption is copied while the question is still open. A non-empty copy later also
            // tells the outer wait that this stage was reached.
            question = choice->caption;
            // Armed before the answer is clicked, because the apply dialog follows from that
            // click.
            AnswerWhenShown(ApplyDialogShown, [&](GtkWindow*) {
                PumpUntilIdle();
                applied = true;
                // The dialog is confirmed as it stands, so the amount stored later is the one it
                // offered, not one typed by the test.
                ClickControl(LMacWindowManager::CurrentModal()->GetLWindow(), kCommandOK);
            });
            // Answers are numbered from kFirstAnswerId, so this clicks the second one.
            ClickControl(choice, LChoiceDialog::kFirstAnswerId + 1);
        });
        ClickControl(note, kCommandOK);
        // Either sign is enough: the window may be on its way out while it still counts as alive.
        PumpUntil([&] { return note->IsDestroying() || !note->IsAlive(); }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1006));
    // Both conditions are needed: without the question check, the wait could end while no modal is
    // open because the note has not yet come up.
    EXPECT_TRUE(PumpUntil([&] { return !question.empty() && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    // The note is closed by now, so the shared pointer is cleared rather than left pointing at it
    // for a later test.
    g_note = nullptr;
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(discountLine, 2) << "the discount row stays the discount row";
    // The discount lowers each rate's base by 10 %: 350,000 becomes 315,000 with 31,500 tax, and
    // 98,000 becomes 88,200 with 7,056 tax. 403,200 plus 38,556 tax gives 441,756.
    EXPECT_EQ(shownTotal, "441756");
    EXPECT_EQ(question, "クレジットを適用する");
    EXPECT_TRUE(applied);
    EXPECT_EQ(Get("CreditNotes", "10000", "Total"), "441756");
    EXPECT_EQ(Taxes("CreditNotes", "10000"),
              (std::map<std::string, std::string>{{"消費税(10%)", "31500"}, {"消費税(8%)", "7056"}}));
    EXPECT_EQ(Get("CreditNotes", "10000", "InvoiceNumbers"), "I1");
    // 441,756 less the 200,000 already paid leaves 241,756 to apply, which brings the invoice's
    // AmountPaid up to its full total. The balance falls by the whole credit: 241,756 - 441,756 =
    // -200,000.
    EXPECT_EQ(Get("CreditNotes", "10000", "InvoiceAmounts"), "\"241756\"") << "what the invoice still owed";
    EXPECT_EQ(Get("Invoices", "I1", "AmountPaid"), "441756");
    // The 200,000 the customer paid is left over as credit: the customer is owed it.
    EXPECT_EQ(Get("Customers", "A社", "Balance"), "-200000");
}

TEST_F(CopiedMoneyWindows, AnInvoiceMadeFromADiscountedOrderChargesTheOrdersTotal) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Business();
    std::string shownTotal;
    int discountLine = -1;
    bool done = false;
    AnswerModalWhenShown([&](LWindow* w) {
        auto* invoice = static_cast<LInvoiceWindow*>(w);
        // Armed before the pull-down entry is chosen, since choosing it opens the order list over
        // the invoice.
        AnswerModalOver(invoice, [](LWindow* list) {
            EXPECT_TRUE(PickTheOnlyRow(list, LOrderListWindow::kListId)) << "the picker takes the one row";
        });
        ASSERT_TRUE(ChooseInPullDown(invoice, kInvoiceCopyFromId, "注文書..."));
        PumpUntil([&] { return invoice->grid.GetItemCount() == 3; }, kWaitMs);
        PumpUntilIdle();
        discountLine = invoice->grid.fixedPercentageDiscountLine;
        shownTotal = Digits(invoice->totals.totalValue);
        ClickControl(invoice, kCommandOK);
        // Kept for the outer wait, and also decides whether the clean-up below has to run.
        done = PumpUntil([&] { return invoice->IsDestroying() || !invoice->IsAlive(); }, kWaitMs);
        // Reached when OK did not close the invoice, for instance because another window came up
        // over it. The title of the current modal goes into the failure message to show what stood
        // in the way.
        if (!done) {
            LMacWindowManager* modal = LMacWindowManager::CurrentModal();
            const char* title = modal && modal->GetGtkWindow() ? gtk_window_get_title(modal->GetGtkWindow()) : "";
            ADD_FAILURE() << "the invoice stayed open under \"" << (title ? title : "") << "\"";
            // Windows are closed from the top down: first whatever stands over the invoice, then
            // the invoice itself, so that no modal is left to hold up the rest of the test.
            if (modal && modal->GetLWindow() != invoice) modal->GetLWindow()->EndDialog(kCommandCancel);
            PumpUntilIdle();
            if (invoice->IsAlive() && !invoice->IsDestroying()) invoice->EndDialog(kCommandCancel);
        }
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1001));
    EXPECT_TRUE(PumpUntil([&] { return done && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    // The grid counts lines from 0, so the third row is 2. The stored FixedPercentageDiscountItem
    // checked below counts from 1 and is 3 for the same row.
    EXPECT_EQ(discountLine, 2) << "the discount row stays the discount row";
    EXPECT_EQ(shownTotal, "441756");
    EXPECT_EQ(Get("Invoices", "10000", "Total"), "441756");
    EXPECT_EQ(Taxes("Invoices", "10000"),
              (std::map<std::string, std::string>{{"消費税(10%)", "31500"}, {"消費税(8%)", "7056"}}));
    EXPECT_EQ(Get("Invoices", "10000", "FixedPercentageDiscountItem"), "3");
    // The new invoice keeps a link to the order it was made from.
    EXPECT_EQ(Get("Invoices", "10000", "OrderNumber"), "O1");
}

}  // namespace
}  // namespace windowtest
