// The choice dialog on a real window: answers as command-link buttons, the default,
// the check box read back, and a run that cannot be cancelled.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LChoiceDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// The entry with null texts ends the list and is not counted: buttonCount is 2. The numbers are
// the results of a run, not control ids; the buttons themselves get 200, 201 and so on by
// position.
const LChoiceButton kAnswers[] = {
    {10, "メールで送る(&M)", "請求書をPDFにしてメールに添えます。"},
    {20, "印刷する", nullptr},
    {0, nullptr, nullptr},
};

// A choice dialog that calls a test's function once its window is ready, so the test can act while
// the run is blocking its caller.
struct Probe : LChoiceDialog {
    using LChoiceDialog::LChoiceDialog;
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        // The base goes first, so the test's function finds its work done. The idle source keeps a
        // bare pointer to this object, which therefore has to outlive the callback; here the
        // dialogs are locals that stay until their run has returned.
        LChoiceDialog::OnWindowReady();
        // Later, from the loop the run iterates.
        g_idle_add(
            [](void* self) -> int {
                auto* probe = static_cast<Probe*>(self);
                if (probe->ready) probe->ready(probe);
                // Removed after one call, so ready runs once for each time the window gets ready.
                return G_SOURCE_REMOVE;
            },
            this);
    }
};

GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

// Clicks the second answer, control 201, and expects its command 20 from the run. The check box is
// cleared just before, and its state has to be readable from checkState after the window's run is
// over.
TEST(ChoiceDialog, AnAnswerEndsTheRunWithItsCommandAndTheCheckBoxIsReadBack) {
    Probe dialog(0, "請求書の送り方", "この請求書をどう送りますか？", "あとから変えられます。", kAnswers, 20, false);
    dialog.showCheckBox = true;
    bool ready = false;
    dialog.ready = [&](Probe* d) {
        ready = true;
        EXPECT_EQ(d->buttonCount, 2);
        // Answers stand one under the other, the message above them.
        int mx, my, mw, mh, ax, ay, aw, ah, bx, by, bw, bh;
        ASSERT_TRUE(d->GetControlRect(LChoiceDialog::kMessageId, &mx, &my, &mw, &mh));
        ASSERT_TRUE(d->GetControlRect(200, &ax, &ay, &aw, &ah));
        ASSERT_TRUE(d->GetControlRect(201, &bx, &by, &bw, &bh));
        // Strictly less: the message must end above the first answer, and that one above the
        // second, with no overlap.
        EXPECT_LT(my + mh, ay);
        EXPECT_LT(ay + ah, by);
        EXPECT_EQ(aw, bw);
        EXPECT_GT(ah, 0);
        EXPECT_TRUE(d->IsControlShown(LChoiceDialog::kCheckBoxId));
        EXPECT_TRUE(d->HasControl(kCommandCancel));
        d->SetCheck(LChoiceDialog::kCheckBoxId, 0);
        ClickWidget(WidgetOf(d, 201));
    };
    EXPECT_EQ(dialog.RunWithStoredSize(), 20);
    EXPECT_TRUE(ready);
    EXPECT_FALSE(dialog.checkState);
}

// Covers two dialogs: one that only an answer can end, and one that is cancelled.
TEST(ChoiceDialog, WithoutTheRunFlagEscapeDoesNotEndItAndCancelGivesMinusOne) {
    Probe locked(0, "確認", "続けますか？", "", kAnswers, 10, false);
    // Has to come before the run: the Cancel button is then not created at all, as the check in
    // ready shows.
    locked.ClearRunFlag();
    bool ready = false;
    locked.ready = [&](Probe* d) {
        ready = true;
        EXPECT_FALSE(d->HasControl(kCommandCancel));
        SendKey(d, GDK_KEY_Escape);
        // Gives a wrongly accepted Escape time to close the dialog before it is asked whether it
        // is still alive.
        PumpFor(50);
        EXPECT_TRUE(d->IsAlive());
        ClickWidget(WidgetOf(d, 200));
    };
    EXPECT_EQ(locked.RunWithStoredSize(), 10);
    EXPECT_TRUE(ready);

    Probe closable(0, "確認", "続けますか？", "", kAnswers, 10, true);
    closable.ready = [](Probe* d) {
        char text[260];
        d->GetButtonText(kCommandCancel, text);
        EXPECT_STREQ(text, "閉じる");
        d->SendCommandToSelf(kCommandCancel);
    };
    // Cancelling does not fall back on the default answer, 10; -1 matches none of the commands in
    // kAnswers.
    EXPECT_EQ(closable.RunWithStoredSize(), -1);
}

// Goes from the first width to a narrow one and back, comparing the message and the second answer
// at each stage.
TEST(ChoiceDialog, ResizingWrapsTheTextsAgainAndTheAnswersFollow) {
    Probe dialog(0, "請求書の送り方",
                 "この請求書はまだ記録されていません。送る前に記録しますか、それとも下書きのまま送りますか？"
                 "どちらを選んでも、あとから請求書の一覧で内容を変えられます。",
                 "記録した請求書の番号は変わりません。", kAnswers, 10, false);
    dialog.ClearRunFlag();  // no Cancel button: the answers alone set the narrowest width
    bool ready = false;
    dialog.ready = [&](Probe* d) {
        ready = true;
        struct Rect {
            int x, y, w, h;
        };
        auto rectOf = [d](int id) {
            // Starts as all zeros, so a failed lookup gives a defined rectangle besides the
            // reported failure.
            Rect r{};
            EXPECT_TRUE(d->GetControlRect(id, &r.x, &r.y, &r.w, &r.h));
            return r;
        };
        int x0, y0, w0, h0;
        d->GetWindowPosPixels(&x0, &y0);
        d->GetWindowSizePixels(&w0, &h0);
        const Rect message = rectOf(LChoiceDialog::kMessageId), answer = rectOf(201);
        // Narrower (as far as it goes): the message wraps onto more lines, the answers move down
        // and narrow with it.
        d->SetWindowRect(x0, y0, w0 / 2, h0 * 2);
        // The new layout may come only after the resize has been handled by the loop. The result
        // of the wait is not used; if the width never changes, the comparisons below fail.
        PumpUntil([&] { return rectOf(201).w != answer.w; }, kUserWaitMs);
        const Rect narrowMessage = rectOf(LChoiceDialog::kMessageId), narrowAnswer = rectOf(201);
        EXPECT_GT(narrowMessage.h, message.h);
        EXPECT_LT(narrowMessage.w, message.w);
        // The answer moves down because the message above it has grown taller.
        EXPECT_GT(narrowAnswer.y, answer.y);
        EXPECT_EQ(narrowAnswer.w, narrowMessage.w);
        // Down to 25 characters at the least.
        EXPECT_GE(narrowAnswer.w, int(25 * d->GetCharWidthPx()));
        // Back to the first width: the first layout again.
        d->SetWindowRect(x0, y0, w0, h0);
        PumpUntil([&] { return rectOf(201).w == answer.w; }, kUserWaitMs);
        const Rect again = rectOf(201);
        // The height of the message decides where the answers stand, so the same y shows that the
        // text was wrapped as at first and that nothing of the narrow layout was kept.
        EXPECT_EQ(again.y, answer.y);
        EXPECT_EQ(again.w, answer.w);
        // With no Cancel button an answer has to end the run; control 200 is the first one and
        // gives 10.
        ClickWidget(WidgetOf(d, 200));
    };
    EXPECT_EQ(dialog.RunWithStoredSize(), 10);
    EXPECT_TRUE(ready);
}
}  // namespace
