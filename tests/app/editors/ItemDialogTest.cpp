// The item sheet: refused codes, descriptions and prices at their fields with nothing
// written, a letters-only price that stays as typed when the field is left, renames, the
// stock page's numbers, and a stock move recorded meanwhile that survives OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/editors/ItemSheet.h"
#include "EditorTestSupport.h"
#include "framework/gui/LPropertySheet.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Drives the item dialog through its own modal loop. Each test hands Run a body that types into
// the pages and presses OK or leaves the sheet to be cancelled, then checks the result, the
// returned code and the stored Items records. The sheet, Exists and the tests work on the same
// Business, so later steps of a test build on what earlier ones stored. Tips and field texts must
// be read inside the body, while the sheet is still open.
constexpr int kWaitMs = 30000;

struct ItemDialog : testing::Test {
    // GoogleTest builds a new fixture for each TEST_F. With 0 the currency has no decimals, so a
    // typed -12 is stored as "-12".
    Business b{0};
    // The answer is set up before ShowItemDialog, which returns only once the sheet has closed.
    // code goes in as the item to open, empty for a new one, and comes back as the dialog left it.
    bool Run(std::string& code, const std::function<void(LPropertySheet*)>& body) {
        AnswerModalWhenShown([body](LWindow* w) {
            auto* sheet = static_cast<LPropertySheet*>(w);
            PumpUntilIdle();
            body(sheet);
            // A refused OK leaves the sheet open; without this Cancel the modal loop would not
            // end. After an accepted OK there is nothing left to cancel.
            if (sheet->IsAlive() && sheet->IsVisible()) ClickControl(sheet, kCommandCancel);
        });
        char buffer[260];
        snprintf(buffer, sizeof buffer, "%s", code.c_str());
        bool ok = ShowItemDialog(0, b.profile, buffer);
        code = buffer;
        return ok;
    }
    bool Exists(const char* code) {
        LRecordTable t;
        t.OpenFolder(b.profile.dataFolder, "Items");
        return t.RecordExists(code);
    }
};

// Pumping lets whatever reacts to the new text finish before the next step.
void Type(LWindow* page, int id, const char* text) {
    page->SetControlText(id, text);
    PumpUntilIdle();
}

std::string Text(LWindow* page, int id) {
    char text[260];
    page->GetControlText(id, text);
    return text;
}

// A tip at another control doesn't count. On timeout the result is empty, so comparing it with the
// expected message fails.
std::string TipAt(LWindow* page, int id) {
    if (!PumpUntil([&] { return page->IsBubbleTipShown() && page->GetBubbleTipControl() == id; }, kWaitMs)) return "";
    return TipText(page);
}

}  // namespace

TEST_F(ItemDialog, TheItemPageRefusesAtItsFieldsAndStoresWhatPasses) {
    const std::string ascii100(100, 'A');
    std::string japanese30;
    // 30 characters are 90 bytes in UTF-8, fewer than the 100 letters that pass, but 270 once each
    // byte is escaped as three.
    for (int i = 0; i < 30; i++) japanese30 += "品";
    const char* kPriceMessage = "金額を正しく入力してください。無料の商品の場合は0を入力します。";
    // The cases sit on the limits: 100 letters pass and 101 don't, P4 is one above the highest
    // price, and a description of only white space counts as missing. Negative prices are allowed.
    struct Case {
        std::string code, description, price;
        int at;  // 0: stored
        std::string message;
    } cases[] = {
        {ascii100, "ペン", "100", 0, ""},
        {ascii100 + "B", "ペン", "100", kItemCodeId, "もう少し短い品目コードを入力してください。"},
        {japanese30, "ペン", "100", kItemCodeId, "もう少し短い品目コードを入力してください。"},
        {"P1", " \n", "100", kItemDescriptionId, "品名を入力してください。"},
        {"P2", "ペン", "abc", kItemPriceId, kPriceMessage},
        {"P3", "ペン", "A-1", kItemPriceId, kPriceMessage},
        {"P4", "ペン", "10,000,000,000,001", kItemPriceId,
         "品目価格は-10000000000000以上10000000000000以下でなければなりません。"},
        {"P5", "ペン", "-12", 0, ""},
    };
    for (const Case& c : cases) {
        std::string code, tip;
        bool ok = Run(code, [&](LPropertySheet* s) {
            LWindow* p = s->GetPage(0);
            Type(p, kItemCodeId, c.code.c_str());
            Type(p, kItemDescriptionId, c.description.c_str());
            Type(p, kItemPriceId, c.price.c_str());
            ClickControl(s, kCommandOK);
            PumpUntilIdle();
            // Only a refusal leaves a page to read the tip from.
            if (c.at) tip = TipAt(p, c.at);
        });
        if (c.at) {
            EXPECT_FALSE(ok) << c.code;
            EXPECT_EQ(tip, c.message) << c.code;
            EXPECT_FALSE(c.code.size() < 200 && Exists(c.code.c_str())) << c.code;
        } else {
            EXPECT_TRUE(ok) << c.code;
            EXPECT_TRUE(Exists(c.code.c_str())) << c.code;
        }
    }
    EXPECT_EQ(b.Get("Items", "P5", "Value"), "-12");
    // Without taxes only "無し", disabled, storing 0.
    EXPECT_EQ(b.Get("Items", "P5", "TaxRate"), "0");

    // Letters in the price stay as typed when the field is left, and OK refuses them:
    // leaving the field never turns them into a price.
    std::string code, shown, tip;
    EXPECT_FALSE(Run(code, [&](LPropertySheet* s) {
        LWindow* p = s->GetPage(0);
        Type(p, kItemCodeId, "FREE");
        Type(p, kItemDescriptionId, "無料品");
        Type(p, kItemPriceId, "abc");
        p->SendCommandToSelf(1005);
        PumpUntilIdle();
        // Read before OK, so a changed text could only come from leaving the field.
        shown = Text(p, kItemPriceId);
        ClickControl(s, kCommandOK);
        tip = TipAt(p, kItemPriceId);
    }));
    EXPECT_EQ(shown, "abc");
    EXPECT_EQ(tip, "金額を正しく入力してください。無料の商品の場合は0を入力します。");
    EXPECT_FALSE(Exists("FREE"));
}

TEST_F(ItemDialog, RenamesNeverReplaceAnotherItem) {
    b.Item("abc", "ペン", "100");
    b.Item("xyz", "消しゴム", "50");
    std::string code = "abc";
    // A rename that changes only the case must not be taken for a duplicate of the item itself.
    EXPECT_TRUE(Run(code, [&](LPropertySheet* s) {
        Type(s->GetPage(0), kItemCodeId, "ABC");
        ClickControl(s, kCommandOK);
    }));
    EXPECT_EQ(code, "ABC");
    // Holds only if the lookup tells case apart and the old record is gone.
    EXPECT_FALSE(Exists("abc"));
    EXPECT_EQ(b.Get("Items", "ABC", "Description"), "ペン");
    std::string tip;
    code = "ABC";
    EXPECT_FALSE(Run(code, [&](LPropertySheet* s) {
        Type(s->GetPage(0), kItemCodeId, "xyz");
        ClickControl(s, kCommandOK);
        tip = TipAt(s->GetPage(0), kItemCodeId);
    }));
    EXPECT_EQ(tip, "同じ品目コードの品目が既に存在します。");
    // Neither record may have changed: the refused rename must not overwrite the target or move
    // the source.
    EXPECT_EQ(b.Get("Items", "xyz", "Description"), "消しゴム");
    EXPECT_EQ(b.Get("Items", "ABC", "Description"), "ペン");
}

TEST_F(ItemDialog, TheStockPageChecksItsNumbersAndKeepsAStockMovedMeanwhile) {
    b.Item("PEN", "ペン", "100", "10", "2");
    b.Put("Items", "PEN", "IdealQuantity", "20");
    struct Case {
        const char *quantity, *ideal, *warn;
        int at;
        const char* message;
    } refusals[] = {
        {"-1", "", "", kItemQuantityId, "正数を入力してください。"},
        {"1", "10", "12", kItemWarnId, "最適数量以下でなければなりません。"},
    };
    for (const Case& c : refusals) {
        // Set anew for each case, since Run overwrites code.
        std::string code = "PEN", tip;
        int shownTab = -1;
        Run(code, [&](LPropertySheet* s) {
            s->SelectPage(1);
            PumpUntilIdle();
            LWindow* p = s->GetPage(1);
            Type(p, kItemQuantityId, c.quantity);
            Type(p, kItemIdealId, c.ideal);
            Type(p, kItemWarnId, c.warn);
            ClickControl(s, kCommandOK);
            PumpUntilIdle();
            tip = TipAt(p, c.at);
            // Taken before Run cancels the sheet; index 1 means the refusal stayed on the page
            // with the faulty field.
            shownTab = s->GetCurrentIndex();
        });
        EXPECT_EQ(tip, c.message);
        EXPECT_EQ(shownTab, 1);
    }
    // "1,234.5" with the comma grouping; reorder 0 without an ideal stock passes.
    std::string code = "PEN";
    EXPECT_TRUE(Run(code, [&](LPropertySheet* s) {
        s->SelectPage(1);
        PumpUntilIdle();
        LWindow* p = s->GetPage(1);
        Type(p, kItemQuantityId, "1,234.5");
        Type(p, kItemIdealId, "");
        Type(p, kItemWarnId, "0");
        ClickControl(s, kCommandOK);
    }));
    // Compared as text: the grouping comma is dropped and six decimals are written.
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity"), "1234.500000");
    EXPECT_EQ(b.Get("Items", "PEN", "IdealQuantity"), "");

    // A recording moves the stock while the sheet is open; the field untouched, it stays.
    EXPECT_TRUE(Run(code, [&](LPropertySheet* s) {
        s->SelectPage(1);
        PumpUntilIdle();
        // The sheet has already loaded 1234.5, so writing its own number back on OK would undo
        // this move.
        b.Put("Items", "PEN", "Quantity", "1000");
        ClickControl(s, kCommandOK);
    }));
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity"), "1000");

    // Stock keeping off: shown numbers store 0, empty ones go.
    EXPECT_TRUE(Run(code, [&](LPropertySheet* s) {
        s->SelectPage(1);
        PumpUntilIdle();
        s->GetPage(1)->SetCheck(kItemManageId, 0);
        ClickControl(s, kCommandOK);
    }));
    EXPECT_EQ(b.Get("Items", "PEN", "ManageInventory"), "0");
    // Compared as a number, so the spelling of zero doesn't matter; an empty quantity would make
    // stod throw and fail the test.
    EXPECT_EQ(std::stod(b.Get("Items", "PEN", "Quantity")), 0.0);
    EXPECT_EQ(b.Get("Items", "PEN", "IdealQuantity"), "");
}

TEST_F(ItemDialog, TheSheetLooksAsDesigned) {
    b.ThreeTaxes();
    b.Item("PEN", "ボールペン", "150", "12", "2");
    std::string code = "PEN";
    // The picture is taken while the sheet is on screen; Run then cancels it, so its result isn't
    // checked.
    Run(code, [&](LPropertySheet* s) { EXPECT_TRUE(MatchesGolden(s, "item_sheet", 40, 0.01)); });
}
