// The invoice editor on real widgets: its tabs, pages and lists, the record button's
// rule, the bubble of a business without customers, the placement key; the totals
// panel at both consumption-tax rates, exempt, inclusive, combined and zero-rated
// taxes, shipping and its check; the question about changed tax rates.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "InvoiceTestSupport.h"
#include "app/editors/EditorRoutines.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "framework/cocoa/LCocoaMessageBox.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper limit for a single wait in milliseconds, so 30 seconds; the waits below poll a condition
// and assert that it came true.
constexpr int kWaitMs = 30000;

// Reads a control's whole text as a std::string, so comparisons are by content and not by pointer.
std::string Text(LWindow* w, int id) {
    LStringLongTemplate<char> text;
    w->GetControlTextLong(id, text);
    // A null text becomes "", because building a std::string from a null pointer is undefined.
    return text.GetText() ? text.GetText() : "";
}

// The total recording stores for the grid's lines, the customer tax and the shipping.
int64_t RecordedTotal(TestInvoice* w, int taxChoice, int64_t shipping, int shippingEntry) {
    // The tax and option settings are read from the business's data folder and not from the
    // window, so the result is a second calculation to hold against the window's own totalAmount.
    // It shares the grid's lines and the currency decimals with the window.
    LRecordTable misc;
    misc.OpenFolder(w->business->dataFolder, "Misc");
    LRecord tax, options;
    misc.OpenRecord(tax, "Tax");
    misc.OpenRecord(options, "Options");
    LInvoiceRecord invoice;
    // The order matters: the customer's tax choice goes into the invoice first and yields the
    // default entry that storing the grid needs. Shipping and its tax must be in the record before
    // the recalculation at the end.
    int defaultEntry = WebSetDocumentTaxChoice(tax, invoice, taxChoice);
    StoreGridInDocument(w->grid, invoice, defaultEntry);
    invoice.record.SetInt64("ShippingCosts", shipping);
    DocumentSetShippingTax(tax, shippingEntry, invoice.record);
    int64_t old = 0;
    return DocumentRecalculateTotalsWith(options, tax, w->business->currencyFormat.currencyDecimals, invoice.record,
                                         true, old);
}

}  // namespace

TEST(InvoiceWindow, TabsPagesListsAndTheRecordButton) {
    Business b(0);
    b.ThreeTaxes();
    // Both default texts must be stored before the window runs, since the new invoice is expected
    // to show them in its remarks and footer fields.
    b.Put("Misc", "Invoice", "NotesText", "振込手数料はご負担ください。");
    b.Put("Misc", "Invoice", "FooterText", "いつもありがとうございます。");
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        // Current() points at the window while it runs; the check after Run expects null again
        // once it has closed.
        EXPECT_EQ(LInvoiceWindow::Current(), e);
        char label[260];
        ASSERT_EQ(e->GetTabCount(kInvoiceAddressTabsId), 2);
        EXPECT_STREQ(e->GetTabLabel(kInvoiceAddressTabsId, 0, label), "請求先");
        EXPECT_STREQ(e->GetTabLabel(kInvoiceAddressTabsId, 1, label), "送付先");
        ASSERT_EQ(e->GetTabCount(kInvoiceDocumentTabsId), 1);
        EXPECT_STREQ(e->GetTabLabel(kInvoiceDocumentTabsId, 0, label), "請求書");
        ASSERT_EQ(e->GetTabCount(kInvoiceCommentTabsId), 4);
        const char* comments[] = {"コメント", "社内用コメント", "備考", "フッタコメント"};
        for (int i = 0; i < 4; i++) EXPECT_STREQ(e->GetTabLabel(kInvoiceCommentTabsId, i, label), comments[i]);
        EXPECT_EQ(e->GetPullDownItemCount(kInvoiceCopyFromId), 5);
        EXPECT_EQ(Text(e, kInvoiceRemarksId), "振込手数料はご負担ください。");
        EXPECT_EQ(Text(e, kInvoiceFooterId), "いつもありがとうございます。");

        // The ship-to page replaces the bill-to controls; 備考 shows only the remarks.
        EXPECT_TRUE(e->IsControlShown(kInvoiceCustomerId));
        EXPECT_FALSE(e->IsControlShown(kInvoiceShipToId));
        e->SelectTab(kInvoiceAddressTabsId, 1);
        // Lets the pending window work finish before the visibility of the controls is read.
        PumpUntilIdle();
        EXPECT_TRUE(e->IsControlShown(kInvoiceShipToId));
        EXPECT_TRUE(e->IsControlShown(kInvoiceShippingId));
        EXPECT_FALSE(e->IsControlShown(kInvoiceCustomerId));
        EXPECT_FALSE(e->IsControlShown(kInvoiceBillToId));
        e->SelectTab(kInvoiceCommentTabsId, 2);
        PumpUntilIdle();
        EXPECT_TRUE(e->IsControlShown(kInvoiceRemarksId));
        for (int id : {kInvoiceNotesId, kInvoiceInternalNotesId, kInvoiceFooterId}) EXPECT_FALSE(e->IsControlShown(id));

        // A new invoice starts on account (the settings' default); 代引き has no days.
        EXPECT_EQ(e->GetPullDownSelection(kInvoiceTermsId), 1);
        EXPECT_TRUE(e->IsControlEnabled(kInvoiceTermsDaysId));
        e->SelectPullDownItem(kInvoiceTermsId, 0);
        e->UpdateControls();
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceTermsDaysId));

        // No customers: the bubble at the box.
        ASSERT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown(); }, kWaitMs));
        EXPECT_EQ(e->GetBubbleTipControl(), kInvoiceCustomerId);
        EXPECT_EQ(TipText(e), "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。請求書の記録時に、取引先情報が作成されます。");

        // The record button needs a line that is no discount line.
        char caption[260];
        e->GetButtonText(kCommandOK, caption);
        EXPECT_STREQ(caption, "記録");
        EXPECT_FALSE(e->IsControlEnabled(kCommandOK));
        e->grid.AddLine("割引", "割引", "無し", "-100", 1, 0);
        // AddLine is called on the grid directly here, without the change message that
        // AddTypedLine sends, so the controls are refreshed by hand. A lone discount of -100 must
        // leave the button disabled.
        e->UpdateControls();
        EXPECT_FALSE(e->IsControlEnabled(kCommandOK));
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        EXPECT_TRUE(e->IsControlEnabled(kCommandOK));
    });
    EXPECT_EQ(LInvoiceWindow::Current(), nullptr);
    // Closing by cancel still stores the window's width in the user settings; the test asks that
    // some value is there, not which.
    EXPECT_NE(UserSetting("InvoiceWindow", "Width"), "");
}

TEST(InvoiceTotals, BothConsumptionRatesShippingAndExemption) {
    // The language is fixed because it affects the tax rows: the next test expects a different
    // zero-rated row under ja_JP than under en_US.
    setenv("LANG", "ja_JP.UTF-8", 1);
    Business b(0);
    b.ThreeTaxes();
    b.Item("作業", "作業", "1000");
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        // 1,000 at 10 % and shipping 500 under that tax.
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        // Tax rows count from 1, as row 0 stands for the subtotal. 1,000 at 10 % gives 100 and a
        // total of 1,100.
        EXPECT_EQ(e->TaxRow(1), "消費税:¥100");
        EXPECT_EQ(e->Total(), "合計： ¥1,100");
        e->SetControlText(kInvoiceShippingId, "500");
        e->SelectPullDownItemByTitle(kInvoiceShippingTaxId, "消費税");
        // The shipping amount and its tax are set from code, so the totals are recomputed
        // explicitly before they are read.
        e->RecomputeInvoiceTotals();
        // Shipping joins the row of its own tax: (1,000 + 500) at 10 % is 150, and row 2 stays
        // empty. The total is 1,000 + 500 + 150 = 1,650.
        EXPECT_EQ(e->TaxRow(1), "消費税:¥150");
        EXPECT_EQ(e->TaxRow(2), "");
        EXPECT_EQ(e->Shipping(), "送料：¥500");
        EXPECT_EQ(e->Total(), "合計： ¥1,650");
        // The subtotal is the lines alone: the total less shipping and the taxes listed.
        EXPECT_EQ(e->Subtotal(), "小計： ¥1,000");
        // The panel and recording must agree. The arguments are the default customer tax (0),
        // shipping of 500, and tax entry 1 for shipping, which matches 消費税 chosen above.
        EXPECT_EQ(e->totalAmount, RecordedTotal(e, 0, 500, 1));

        // The reduced rate beside it: two tax rows, in the order of their names.
        AddTypedLine(e->grid, "食品", "軽減税率", "2000", 2);
        EXPECT_EQ(e->TaxRow(1), "消費税:¥150");
        EXPECT_EQ(e->TaxRow(2), "軽減税率:¥320");
        EXPECT_EQ(e->Total(), "合計： ¥5,970");
        EXPECT_EQ(e->Subtotal(), "小計： ¥5,000");
        EXPECT_EQ(e->totalAmount, RecordedTotal(e, 0, 500, 1));

        // 非課税: no tax rows, the lines and shipping only.
        e->SelectPullDownItem(kInvoiceCustomerTaxId, kCustomerTaxExempt);
        // Applying the choice rewrites the tax cells to 無し and hides the tax column. What remains
        // is 5,000 + 500 = 5,500, and the recorded total is computed with choice 1 and no shipping
        // tax entry to match.
        e->ApplyCustomerTaxChoice();
        EXPECT_EQ(e->TaxRow(1), "");
        EXPECT_EQ(Cell(e->grid, 0, kGridTax), "無し");
        EXPECT_TRUE(e->grid.IsListViewColumnHidden(kGridListId, kGridTax));
        EXPECT_EQ(e->Total(), "合計： ¥5,500");
        EXPECT_EQ(e->totalAmount, RecordedTotal(e, 1, 500, 0));
        e->SelectPullDownItem(kInvoiceCustomerTaxId, kCustomerTaxDefault);
        e->ApplyCustomerTaxChoice();
        // Going back to the default must bring back the tax name that the exempt choice had
        // replaced; otherwise trying the exemption once would lose the line's tax.
        EXPECT_EQ(Cell(e->grid, 0, kGridTax), "消費税");
    });
}

TEST(InvoiceTotals, InclusiveCombinedZeroRatedDeletedAndSixth) {
    Business b(0);
    b.ThreeTaxes();
    b.Put("Misc", "Tax", "TaxSystem", "5");
    // Entry 4 combines two taxes under one name. With the rates 5 and 3, a line of 1,000 is split
    // into a row A of 50 and a row B of 30 instead of one row of 80.
    b.Put("Misc", "Tax", "TaxName4", "A+B");
    b.Put("Misc", "Tax", "TaxCombined4", "A+B");
    b.Put("Misc", "Tax", "TaxRate4", "5/3/0");
    b.Put("Misc", "Tax", "TaxName5", "免税");
    b.Put("Misc", "Tax", "TaxRate5", "0");
    // Entry 5 has a rate of 0 and is also marked as zero-rated. Whether such a tax gets a row of
    // its own depends on the language, as the loop below checks.
    b.Put("Misc", "Tax", "ZeroRate5", "1");
    // Copied into a string because the pointer setlocale returns may be overwritten by a later
    // setlocale call.
    std::string savedLocale = setlocale(LC_CTYPE, nullptr);
    for (const char* lang : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
        setenv("LANG", lang, 1);
        ASSERT_NE(setlocale(LC_CTYPE, lang), nullptr) << "tools/deps.sh makes the locale";
        bool japan = lang[0] == 'j';
        // A new window for each language, made after both LANG and the C locale have been
        // switched.
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            AddTypedLine(e->grid, "部品", "A+B", "1000");
            AddTypedLine(e->grid, "輸出", "免税", "500");
            EXPECT_EQ(e->TaxRow(1), "A:¥50");
            EXPECT_EQ(e->TaxRow(2), "B:¥30");
            // In Japanese the zero-rated tax is listed with ¥0, in English the row is left out.
            // The amounts are the same in both: 1,000 + 50 + 30 + 500 = 1,580.
            EXPECT_EQ(e->TaxRow(3), japan ? "免税:¥0" : "");
            EXPECT_EQ(e->Total(), "合計： ¥1,580");
            EXPECT_EQ(e->totalAmount, RecordedTotal(e, 0, 0, 0));
            // A tax the settings no longer hold: no tax.
            AddTypedLine(e->grid, "旧", "消えた税", "100");
            EXPECT_EQ(Cell(e->grid, 2, kGridTax), "無し");
        });
    }
    setlocale(LC_CTYPE, savedLocale.c_str());
    setenv("LANG", "ja_JP.UTF-8", 1);
    // Switched on before the next window is made, so that window works with prices that already
    // contain the tax.
    b.Put("Misc", "Tax", "TaxInclusive", "1");
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        // 1,100 including 10 % holds 1,100 × 10 / 110 = 100 of tax. The total stays at 1,100 and
        // the subtotal drops to 1,000.
        AddTypedLine(e->grid, "作業", "消費税", "1100");
        EXPECT_EQ(e->TaxRow(1), "消費税:¥100");
        EXPECT_EQ(e->Total(), "合計： ¥1,100");
        EXPECT_EQ(e->Subtotal(), "小計： ¥1,000");
        // The panel lists five taxes at most.
        e->totals.SetTaxRow(6, "六番目", "¥1");
        // Row 6 must be ignored, neither stored nor written over one of rows 1 to 5. The colon is
        // part of the compared text because the labels carry it.
        for (int row = 1; row <= 5; row++) EXPECT_STRNE(e->totals.taxLabels[row], "六番目:");
    });
}

TEST(InvoiceTotals, TheShippingFieldRefusesTextAndNegativeAmounts) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        // The bubble of a business without customers comes first.
        ASSERT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown(); }, kWaitMs));
        // Hidden so that a bubble seen later can be put down to a refused shipping amount.
        e->HideToolTip();
        // The shipping field is on the ship-to page, which must be showing before the field can
        // take the focus.
        e->SelectTab(kInvoiceAddressTabsId, 1);
        PumpUntilIdle();
        // One entry per typed text: the expected bubble, the field's text after leaving it, and
        // the total. A refused text stays as typed, a taken one is rewritten as an amount. The
        // line is worth 1,100 with tax and shipping is untaxed here, so 1,500 gives 2,600 and 500
        // gives 1,600. The refused entries come first, while no shipping has been accepted yet,
        // which is why they can expect an empty shipping row.
        struct Case {
            const char* typed;
            const char* tip;  // null: taken
            const char* shown;
            const char* total = nullptr;  // when taken
        } cases[] = {{"abc", "正しい送料を入力してください。", "abc"},
                     {"12a0", "正しい送料を入力してください。", "12a0"},
                     {"1.5", "正しい送料を入力してください。", "1.5"},  // yen has no decimals
                     {"-5", "負の数を送料に使用することはできません。", "-5"},
                     // A thousands separator only between groups of three.
                     {"1,5", "正しい送料を入力してください。", "1,5"},
                     {"1,50", "正しい送料を入力してください。", "1,50"},
                     {"1,50円", "正しい送料を入力してください。", "1,50円"},
                     {"１，５００", nullptr, "¥1,500", "合計： ¥2,600"},
                     // The yen as a Japanese keyboard types it.
                     {"￥１，５００", nullptr, "¥1,500", "合計： ¥2,600"},
                     {"1,500円", nullptr, "¥1,500", "合計： ¥2,600"},
                     {"500", nullptr, "¥500", "合計： ¥1,600"},
                     {"５００", nullptr, "¥500", "合計： ¥1,600"}};  // full-width, as an input method gives it
        for (const Case& c : cases) {
            e->SetDefaultControl(kInvoiceShippingId);
            ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(kInvoiceShippingId); }, kWaitMs)) << c.typed;
            PumpUntilIdle();
            // Typed into the emptied field (a new invoice starts at 0).
            e->SetControlText(kInvoiceShippingId, "");
            e->SelectAllText(kInvoiceShippingId);
            // Steps by whole UTF-8 characters, not bytes: １ takes three bytes and must reach the
            // field in one piece.
            for (const char* p = c.typed; *p; p = g_utf8_next_char(p)) {
                // The cast is needed because char may be signed; the bytes of a full-width
                // character would then be negative and pass as ASCII.
                if (static_cast<unsigned char>(*p) < 0x80) {
                    SendKey(e, gdk_unicode_to_keyval(static_cast<unsigned char>(*p)));
                    continue;
                }
                // No key gives a full-width character: an input method commits it into
                // the focused field at the cursor.
                GtkWidget* field = gtk_window_get_focus(GtkWindowOf(e));
                ASSERT_TRUE(field && GTK_IS_EDITABLE(field)) << c.typed;
                // The insert takes its length in bytes but its position in characters, and moves
                // the position past the new text. Setting the cursor there afterwards keeps the
                // next character behind this one.
                int at = gtk_editable_get_position(GTK_EDITABLE(field));
                gtk_editable_insert_text(GTK_EDITABLE(field), p, int(g_utf8_next_char(p) - p), &at);
                gtk_editable_set_position(GTK_EDITABLE(field), at);
            }
            // Waits until the field holds the complete text; leaving it earlier would check a
            // half-typed amount.
            ASSERT_TRUE(PumpUntil([&] {
                char typed[260];
                e->GetControlText(kInvoiceShippingId, typed);
                return strcmp(typed, c.typed) == 0;
            }, kWaitMs)) << c.typed;
            // Tab takes the focus out of the field, and with that the amount is checked.
            SendKey(e, GDK_KEY_Tab);
            // A refused amount brings the focus back to the field; a taken one lets it go.
            if (c.tip)
                ASSERT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown() && e->HasFocus(kInvoiceShippingId); },
                                      kWaitMs))
                    << c.typed;
            else
                ASSERT_TRUE(PumpUntil([&] { return !e->HasFocus(kInvoiceShippingId); }, kWaitMs)) << c.typed;
            PumpUntilIdle();
            char text[260];
            e->GetControlText(kInvoiceShippingId, text);
            EXPECT_STREQ(text, c.shown) << c.typed;
            if (c.tip) {
                EXPECT_TRUE(e->IsBubbleTipShown()) << c.typed;
                EXPECT_EQ(e->GetBubbleTipControl(), kInvoiceShippingId);
                EXPECT_EQ(TipText(e), c.tip);
                EXPECT_EQ(e->Shipping(), "");
                // Taken down so that the next refused entry cannot pass its wait on this bubble.
                e->HideToolTip();
            } else {
                EXPECT_EQ(e->Shipping(), std::string("送料：") + c.shown);
                EXPECT_EQ(e->Total(), c.total);
            }
        }
    });
}

TEST(InvoiceTotals, ChangedRatesAskOnceAndOldRatesMakeTheFormReadOnly) {
    Business b(0);
    b.ThreeTaxes();
    // Writes an invoice whose 消費税 was recorded at 8 % while the settings now hold 10 %: 1,000 + 80
    // = 1,080. This mismatch is what raises the question.
    auto recorded = [&] {
        const char* values[][2] = {{"Customer", "青葉商店"},      {"ItemCount", "1"},
                                   {"Item1Qty", "1"},             {"Item1Description", "作業"},
                                   {"Item1UnitValue", "1000"},    {"Item1UnitValueDigits", "0"},
                                   {"Item1TaxName", "消費税"},    {"Item1TaxRate", "8.000000/0.000000/0"},
                                   {"IsTaxInclusive", "0"},       {"ShippingTaxName", "無し"},
                                   {"IsDraft", "0"},              {"Total", "1080"}};
        for (auto& v : values) b.Put("Invoices", "10000", v[0], v[1]);
    };
    // Written once for both answers; each window is cancelled, so the second one opens the same 8
    // % record.
    recorded();
    for (int button : {1, 2}) {
        // Declared inside the loop so that the count starts at 0 for each answer.
        int asked = 0;
        // Set up before the window runs, because the question has already been asked and answered
        // when the test body starts. Button 1 keeps the old rates, button 2 takes the new ones.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&, button](GtkWindow* box) {
            asked++;
            EXPECT_EQ(StringProperty(box, "text"), "税率が変更されました");
            EXPECT_EQ(StringProperty(box, "secondary-text"), "税率が変更されています。以前の税率を使いますか？");
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), button));
        });
        TestInvoice w(b, "10000");
        w.Run([&](TestInvoice* e) {
            EXPECT_EQ(asked, 1);
            // Another recalculation meets the same difference in rates and must not ask again.
            e->RecomputeInvoiceTotals();
            EXPECT_EQ(asked, 1) << "asked once per window";
            if (button == 1) {
                EXPECT_TRUE(e->useOldRates);
                // The old rate gives 1,000 × 8 % = 80; the other answer gives 100 at the current
                // 10 %.
                EXPECT_EQ(e->TaxRow(1), "消費税:¥80");
                // The casts give the braced list one element type, which the range loop needs.
                // With the old rates in use, the customer, shipping and record controls are
                // locked, and so is the grid.
                for (int id : {int(kInvoiceCustomerTaxId), int(kInvoiceCustomerId), int(kInvoiceCustomerListId),
                               int(kInvoiceCustomerEditId), int(kInvoiceShippingId), int(kInvoiceShippingTaxId),
                               int(kCommandOK)})
                    EXPECT_FALSE(e->IsControlEnabled(id)) << id;
                EXPECT_FALSE(e->grid.IsPageEnabled());
                EXPECT_FALSE(e->grid.IsControlEnabled(kGridAddId));
            } else {
                EXPECT_FALSE(e->useOldRates);
                EXPECT_EQ(e->TaxRow(1), "消費税:¥100");
                EXPECT_TRUE(e->IsControlEnabled(kCommandOK));
            }
        });
    }
}

TEST(TotalsPanel, RowsWithoutGapsAndNoSixthTax) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LTotalsPanel& panel = e->totals;
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        panel.UpdateContentSize();
        // The height with three rows is the baseline for the comparisons below.
        int withoutShipping = panel.contentHeight;
        ASSERT_GT(withoutShipping, 0);
        // Three rows (subtotal, one tax, total): the shipping row takes no space.
        e->SetControlText(kInvoiceShippingId, "500");
        e->RecomputeInvoiceTotals();
        int withShipping = panel.contentHeight;
        EXPECT_GT(withShipping, withoutShipping);
        // One row is about a third of the baseline, with half a row of tolerance. For a baseline
        // of 60 the shipping row may add 10 to 30, so adding two rows (40) would fail.
        EXPECT_NEAR(withShipping - withoutShipping, withoutShipping / 3, withoutShipping / 6);
        e->SetControlText(kInvoiceShippingId, "");
        e->RecomputeInvoiceTotals();
        // Emptying the field must remove the row completely, so the height returns to exactly the
        // baseline.
        EXPECT_EQ(panel.contentHeight, withoutShipping);
        // Taller than the rows: nothing to scroll, and the whole height is the panel's.
        EXPECT_FALSE(panel.IsVerticalScrollNeeded());
        EXPECT_EQ(GetHeightWithoutScroller(panel), panel.GetHeight());
        // A sixth tax row is no row.
        panel.SetTaxRow(6, "六番目", "¥1");
        panel.UpdateContentSize();
        EXPECT_EQ(panel.contentHeight, withoutShipping);
    });
}

namespace {

// Counts the critical messages GTK logs while CountCritical is installed; nothing resets it.
int g_gtkCriticals = 0;
void CountCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    g_gtkCriticals++;
    // Printed as well as counted, so a failing run shows what GTK complained of.
    fprintf(stderr, "GTK critical: %s\n", message);
}

// The panel painted into an image of its own size; the colour at its middle.
uint32_t PaintedMiddle(LTotalsPanel& panel) {
    int w = panel.GetWidth(), h = panel.GetHeight();
    // Cairo clears a new image surface to zero, which is black, so a white or grey middle must
    // come from the panel's own painting.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    panel.DispatchPaint(cr, 1.0, 0, 0, w, h);
    // Cairo requires a flush before the pixels are read directly from memory.
    cairo_surface_flush(surface);
    // Rows are stride bytes apart, which can be more than 4 × width, and a pixel takes 4 bytes.
    // The value is copied out before the surface, which owns the memory, is destroyed.
    uint32_t pixel = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                                 (h / 2) * cairo_image_surface_get_stride(surface) + 4 * (w / 2));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // RGB24 leaves the top 8 bits of each pixel unused, so they are masked off before comparing.
    return pixel & 0xFFFFFF;
}

}  // namespace

TEST(TotalsPanel, DisabledPaintsGreyAndAShortViewScrolls) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LTotalsPanel& panel = e->totals;
        // Three different taxes and shipping fill the panel with six rows: subtotal, three taxes,
        // shipping and total.
        AddTypedLine(e->grid, "作業", "消費税", "1000");
        AddTypedLine(e->grid, "食品", "軽減税率", "1000");
        AddTypedLine(e->grid, "外国", "VAT", "1000");
        e->SetControlText(kInvoiceShippingId, "500");
        e->RecomputeInvoiceTotals();
        PumpUntilIdle();
        // The panel must start out taller than its rows, so that the squeezing below really
        // changes something.
        ASSERT_GT(panel.GetHeight(), panel.contentHeight);
        EXPECT_EQ(PaintedMiddle(panel) & 0xFF, 0xFFu) << "white while enabled";
        e->EnableControl(kInvoiceTotalsId, false);
        // 0x64 is 100, the same in red, green and blue. The enabled check above looks at the
        // lowest byte alone, which is blue.
        EXPECT_EQ(PaintedMiddle(panel), 0x646464u) << "grey 100/255 while disabled";
        e->EnableControl(kInvoiceTotalsId, true);

        // Squeezed shorter than its rows (and down to nothing): it scrolls, and GTK has
        // nothing to complain of.
        guint handler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, CountCritical, nullptr);
        int x, y, width, height;
        // Position and width are kept from the current layout, so the calls below change the
        // height alone.
        ASSERT_TRUE(e->GetControlRect(kInvoiceTotalsId, &x, &y, &width, &height));
        int full = panel.contentHeight;
        for (int shortHeight : {full / 2, 1, 0}) {
            LScrollView::SetFrameWithContent(&panel, x, y, width, shortHeight);
            // Pumped after each size so that GTK gets to lay out this height before the next one
            // replaces it.
            PumpUntilIdle();
        }
        // Short of its rows but with room for a scroller: it scrolls.
        LScrollView::SetFrameWithContent(&panel, x, y, width, full - 4);
        PumpUntilIdle();
        EXPECT_TRUE(panel.IsVerticalScrollNeeded()) << full;
        // Removed before the count is checked, so later GTK messages go to their usual handler
        // again.
        g_log_remove_handler("Gtk", handler);
        EXPECT_EQ(g_gtkCriticals, 0);
    });
}
