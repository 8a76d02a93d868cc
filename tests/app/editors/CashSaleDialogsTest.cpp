// The dialogs that settle a counter sale, on real windows: the change while cash is
// typed, the refusals of OK, and a check sale without a number.
#include <gtest/gtest.h>

#include <string>

#include "app/editors/CashSaleDialogs.h"
#include "tests/app/editors/EditorTestSupport.h"

using namespace windowtest;
using namespace editortest;

namespace {

// An upper limit for a loaded machine; the wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

std::string Text(LWindow* w, int id) {
    char text[260];
    w->GetControlText(id, text);
    return text;
}

// Presses OK and gives back the tip it brings up. A tip left from an earlier press is hidden
// first, or it would be taken for the new one. The result is empty when no tip comes up in time.
std::string TipAfterOk(LWindow* w) {
    w->HideToolTip();
    ClickControl(w, kCommandOK);
    PumpUntil([&] { return w->IsBubbleTipShown(); }, kWaitMs);
    return w->IsBubbleTipShown() ? TipText(w) : "";
}

}  // namespace

// One dialog goes through three entries against 1,100: 500 leaves a change of -600 and is refused,
// "abc" is refused as no amount, and 2,000 is accepted and closes it. The texts are collected
// while the window is up and compared once it has closed.
TEST(CashSaleDialogs, CashShortOfTheTotalShowsANegativeChangeAndIsRefused) {
    Business b{0};
    LPayByCashDialog dialog(b.profile, 1100);
    std::string total, change, shortTip, wrongTip, golden;
    bool stayed = false;
    AnswerModalWhenShown([&](LWindow* w) {
        total = Text(w, LPayByCashDialog::kTotalId);
        w->SetControlText(LPayByCashDialog::kCashId, "500");
        PumpUntilIdle();
        change = Text(w, LPayByCashDialog::kChangeId);
        EXPECT_TRUE(MatchesGolden(w, Scaled("pay_by_cash", w), 24, 0.02));
        shortTip = TipAfterOk(w);
        w->SetControlText(LPayByCashDialog::kCashId, "abc");
        wrongTip = TipAfterOk(w);
        stayed = w->IsVisible();
        w->SetControlText(LPayByCashDialog::kCashId, "2000");
        ClickControl(w, kCommandOK);
    });
    // Blocks until the dialog is closed, so the steps above have to be armed by now.
    ASSERT_TRUE(RunPayByCashDialog(0, dialog));
    char money[260];
    b.profile.currencyFormat.FormatAmount(1100, money, "", false);
    EXPECT_EQ(total, money);
    b.profile.currencyFormat.FormatAmount(-600, money, "", false);
    EXPECT_EQ(change, money);
    EXPECT_EQ(shortTip, "請求書の全額をお支払いください。");
    EXPECT_EQ(wrongTip, "金額を正しく入力してください。");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialog.cashAmount, 2000);
    EXPECT_TRUE(dialog.printReceipt);
}

// OK with the cash left empty: the customer handed over the exact total.
TEST(CashSaleDialogs, NothingTypedIsTheExactTotal) {
    Business b{0};
    LPayByCashDialog dialog(b.profile, 1100);
    AnswerModalWhenShown([&](LWindow* w) { ClickControl(w, kCommandOK); });
    ASSERT_TRUE(RunPayByCashDialog(0, dialog));
    EXPECT_EQ(dialog.cashAmount, 1100);
}

// The first OK meets an empty number and is refused. The second has one with blanks around it, and
// the dialog keeps it trimmed.
TEST(CashSaleDialogs, ACheckSaleNeedsItsNumber) {
    Business b{0};
    LPayByCheckDialog dialog(b.profile, 1100);
    std::string tip;
    AnswerModalWhenShown([&](LWindow* w) {
        tip = TipAfterOk(w);
        w->SetControlText(LPayByCheckDialog::kCheckNumberId, " CHK-7 ");
        // Unticked here because the cash dialog's test covers the box left as it comes up, which
        // is ticked.
        w->SetCheck(LPayByCheckDialog::kPrintReceiptId, 0);
        ClickControl(w, kCommandOK);
    });
    ASSERT_TRUE(RunPayByCheckDialog(0, dialog));
    EXPECT_EQ(tip, "小切手番号を入力してください。");
    EXPECT_STREQ(dialog.checkNumber, "CHK-7");
    EXPECT_FALSE(dialog.printReceipt);
}
