// Property sheets and wizards on real GTK windows: the sheet's size following the page
// shown, which pages OK asks, the wizard's page flow and button row, and a progress
// page stepping on its timer inside its own modal session.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LKey.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LProgressDialog.h"
#include "framework/gui/LPropertyPage.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/gui/LWizard.h"
#include "framework/gui/LWizardPage.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Checks sheets and wizards from inside their own modal runs. Open and DoModal block; the
// OnWindowReady overrides call the test's ready callback, which clicks real widgets, pumps the
// loop and looks at the result. Afterwards the dialog is ended with Cancel if it is still alive,
// so a false return is the normal outcome and true means that OK or Next really ended it. Because
// the call blocks, callbacks can capture the test's locals by reference. The page types are
// switches for refusing or disabling, plus counters of what the dialog asked of them.
struct Page : LPropertyPage {
    bool refuse = false;
    int asked = 0;
    bool OnOK() override {
        ++asked;
        return !refuse;
    }
};

// The sizes below are for a cell of 8 x 17 points, whatever font the machine has.
void FixCell(LWindow* window) {
    // Takes the cell in pixels and then in points: at a backing scale of 2 that is 16 x 34 pixels
    // for 8 x 17 points.
    float s = window->GetBackingScale();
    window->SetCharacterCell(8 * s, 17 * s, 8, 17);
}

struct Sheet : LPropertySheet {
    Sheet() { FixCell(this); }
    void OnInit() override {
        // Set again although the constructor did it, and ahead of the base class, so that its
        // layout starts from the fixed cell whatever happened while the window was created.
        FixCell(this);
        LPropertySheet::OnInit();
    }
    std::function<void(Sheet*)> ready;
    void OnWindowReady() override {
        LPropertySheet::OnWindowReady();
        // Lets the first layout settle, so that ready measures final sizes.
        PumpUntilIdle();
        if (ready) ready(this);
        // The callback may have ended the sheet already, for example by clicking OK, and that
        // result must stand.
        if (IsAlive()) EndDialog(kCommandCancel);
    }
};

LDialogGenData Description(const char* title, int width, int height) {
    LDialogGenData description;
    description.Init(title, width, height, nullptr, false);
    return description;
}

void ClientSize(LWindow* window, int* width, int* height) { window->GetClientSizePixels(width, height); }

// A click on the tab's label, through the X server.
void ClickTab(LWindow* window, int index) {
    // Looks up the notebook behind the sheet's tab control. The index must be that of an existing
    // page. The pumping at the end means the page switch is done when the caller reads sizes or
    // the current page.
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), LPropertySheet::kTabViewId);
    GtkNotebook* notebook = GTK_NOTEBOOK(view->Widget());
    ClickWidget(gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, index)));
    PumpUntilIdle();
}
}  // namespace

TEST(PropertySheet, TheSheetTakesTheSizeOfThePageShownAndOfItsTabStrip) {
    Sheet sheet;
    Page a, b;
    sheet.AddPage(&a, Description("A", 300, 200), nullptr);
    sheet.AddPage(&b, Description("B", 400, 150), nullptr);
    float s = sheet.GetBackingScale();
    std::vector<std::vector<int>> sizes;
    sheet.ready = [&](Sheet* d) {
        int w, h;
        ClientSize(d, &w, &h);
        sizes.push_back({w, h});
        ClickTab(d, 1);
        ClientSize(d, &w, &h);
        sizes.push_back({w, h});
        EXPECT_EQ(d->GetCurrentPage(), &b);
        EXPECT_TRUE(b.IsVisible());
        EXPECT_FALSE(a.IsVisible());
        ClickTab(d, 0);
        ClientSize(d, &w, &h);
        sizes.push_back({w, h});
    };
    EXPECT_FALSE(sheet.Open(0, "取引先", 0));
    // Cell 8 x 17: width W + 2 x 16, height H + 6 x 16 + 21.
    std::vector<std::vector<int>> expected = {{int(332 * s), int(317 * s)},
                                              {int(432 * s), int(267 * s)},
                                              {int(332 * s), int(317 * s)}};
    // Page A, 300 x 200, gives 300 + 32 = 332 and 200 + 96 + 21 = 317; page B, 400 x 150, gives
    // 432 and 267. The third entry shows that the sheet also goes back to the earlier size, not
    // just to the largest one.
    EXPECT_EQ(sizes, expected);

    Sheet wide;
    // Sized once and never grown, because the sheet is given pointers to the elements.
    std::vector<Page> pages(12);
    for (Page& page : pages) wide.AddPage(&page, Description("請求書の詳しい設定", 100, 100), nullptr);
    int strip = 0;
    wide.ready = [&](Sheet* d) {
        int w, h;
        ClientSize(d, &w, &h);
        int tx, ty, tw, th;
        d->GetControlRect(LPropertySheet::kTabViewId, &tx, &ty, &tw, &th);
        // The client width without the 16-point margin on either side. Pages of 100 points cannot
        // account for it here, so it is the tabs that set the width.
        strip = w - 2 * int(16 * s);
        EXPECT_EQ(tw, strip + int(14 * s));
    };
    wide.Open(0, "幅", 0);
    // Twelve tabs of more than 84 points make over 1008 points. Had the callback not run, strip
    // would still be 0 and fail here.
    EXPECT_GT(strip, int(12 * (24 + 60) * s));
}

TEST(PropertySheet, OkAsksOnlyThePagesShownAndShowsARefusingOne) {
    Sheet sheet;
    Page a, b;
    b.refuse = true;
    sheet.AddPage(&a, Description("A", 200, 100), "A");
    sheet.AddPage(&b, Description("B", 200, 100), "B");
    sheet.ready = [&](Sheet* d) {
        // Visits B and returns to A, so both pages have been shown when OK is clicked and the
        // refusing one is not the current one.
        ClickTab(d, 1);
        ClickTab(d, 0);
        ClickControl(d, kCommandOK);
        PumpUntilIdle();
        EXPECT_TRUE(d->IsAlive());
        // A agrees, B refuses: the sheet stays open and turns to B, with the tab control
        // following. The sheet then ends through the Cancel in OnWindowReady, hence the false from
        // Open.
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        EXPECT_EQ(d->GetSelectedTab(LPropertySheet::kTabViewId), 1);
        EXPECT_EQ(a.asked, 1);
        EXPECT_EQ(b.asked, 1);
    };
    EXPECT_FALSE(sheet.Open(0, "確認", 0));

    Sheet second;
    Page c, never;
    // Would block OK if it were asked. It is never shown, so the sheet closes with true.
    never.refuse = true;
    second.AddPage(&c, Description("C", 200, 100), "C");
    second.AddPage(&never, Description("D", 200, 100), "D");
    second.ready = [&](Sheet* d) { ClickControl(d, kCommandOK); };
    EXPECT_TRUE(second.Open(0, "確認", 0));
    EXPECT_EQ(never.asked, 0);
    EXPECT_FALSE(never.GetWindowManager());  // destroyed with the sheet
}

TEST(PropertySheet, OpenClampsItsStartAndAPageCloseEndsTheSheetAsCancel) {
    Sheet sheet;
    Page a, b;
    sheet.AddPage(&a, Description("A", 200, 100), "A");
    sheet.AddPage(&b, Description("B", 200, 100), "B");
    bool ran = false;
    sheet.ready = [&](Sheet* d) {
        // A start index of 5 with two pages is brought down to the last one, 1.
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        EXPECT_TRUE(b.IsActivated());
        EXPECT_FALSE(a.IsActivated());
        // Open returns false in any case here, so the flag proves that the checks in the callback
        // took place.
        ran = true;
        b.Close();
        // Checked without pumping: closing the page ends the sheet within the call.
        EXPECT_FALSE(d->IsAlive());
    };
    EXPECT_FALSE(sheet.Open(0, "最後", 5));
    EXPECT_TRUE(ran);
}

TEST(PropertySheet, AClientSizeOfZeroWidthBecomesOnePixel) {
    ReadyDialog dialog;
    dialog.inspect = [](ReadyDialog* d) {
        d->SetClientSize(0, 50, false);
        PumpUntilIdle();
        int w, h;
        d->GetClientSizePixels(&w, &h);
        // One pixel, or one point where a point is more.
        EXPECT_EQ(w, int(d->GetBackingScale()));
        EXPECT_EQ(h, 50);
        // An ordinary size afterwards shows that the narrow one left no lasting limit behind.
        d->SetClientSize(220, 130, false);
        PumpUntilIdle();
        d->GetClientSizePixels(&w, &h);
        EXPECT_EQ(w, 220);
        EXPECT_EQ(h, 130);
    };
    RunReadyDialog(dialog, 200, 100);
}

// --- wizards

namespace {
struct WizardPage : LWizardPage {
    bool enabled = true;
    bool refuse = false;
    int activations = 0;
    bool IsPageEnabled() override { return enabled; }
    bool OnOK() override { return !refuse; }
    void OnPageActivate() override { ++activations; }
};

// Works like Sheet, with one more switch. With endAfterReady false, the callback has to bring the
// wizard to its end through the buttons or a page, otherwise DoModal does not return.
struct Wizard : LWizard {
    Wizard() { FixCell(this); }
    void OnInit() override {
        FixCell(this);
        LWizard::OnInit();
    }
    std::function<void(Wizard*)> ready;
    bool endAfterReady = true;
    void OnWindowReady() override {
        LWizard::OnWindowReady();
        PumpUntilIdle();
        if (ready) ready(this);
        if (endAfterReady && IsAlive()) EndDialog(kCommandCancel);
    }
};

// Pumps after the click, so that a change of page is complete before the next check.
void Press(LWindow* window, int id) {
    ClickControl(window, id);
    PumpUntilIdle();
}
}  // namespace

TEST(Wizard, OnePageShowsOnlyFinishAndTheWindowFitsThePages) {
    Wizard wizard;
    WizardPage page;
    wizard.AddPageWithSize(&page, "ようこそ", "はじめに", 150, 100, false);
    float s = wizard.GetBackingScale();
    wizard.ready = [&](Wizard* d) {
        EXPECT_TRUE(d->IsControlShown(LWizard::kCommandFinish));
        EXPECT_FALSE(d->IsControlShown(LWizard::kCommandBack));
        EXPECT_FALSE(d->IsControlShown(kCommandOK));
        int w, h;
        d->GetClientSizePixels(&w, &h);
        // The page's 150 x 100 units come out as 300 x 200 points. With 32 points added across and
        // 170 down, the client area is 332 x 370 at scale 1. The parts are truncated separately,
        // so at a fractional scale they must not be merged into one product.
        EXPECT_EQ(w, int(32 * s) + int(300 * s));
        EXPECT_EQ(h, int(200 * s) + int(170 * s));
        EXPECT_EQ(page.activations, 1);
    };
    EXPECT_FALSE(wizard.DoModal(0, "クイックスタート"));
}

TEST(Wizard, NextAndBackPassOverDisabledPagesAndTheLastEnabledPageEndsWithOk) {
    Wizard wizard;
    WizardPage one, two, three;
    two.enabled = false;
    for (WizardPage* p : {&one, &two, &three}) wizard.AddPageWithSize(p, "ページ", "説明", 150, 100, true);
    wizard.ready = [&](Wizard* d) {
        // From page 0, Next passes over the disabled page 1 to page 2; Back makes the same jump in
        // reverse and disappears on the first page.
        Press(d, kCommandOK);
        EXPECT_EQ(d->GetCurrentIndex(), 2);
        EXPECT_FALSE(two.GetWindowManager());  // never built
        Press(d, LWizard::kCommandBack);
        EXPECT_EQ(d->GetCurrentIndex(), 0);
        EXPECT_FALSE(d->IsControlShown(LWizard::kCommandBack));
    };
    EXPECT_FALSE(wizard.DoModal(0, "CSVインポートウィザード"));

    // The last enabled page ends the wizard with Next even without a Finish button.
    Wizard ending;
    WizardPage first, refusing, disabled;
    // With the third page disabled, the second is the last enabled one, and Next there has to end
    // the wizard instead of moving on.
    disabled.enabled = false;
    refusing.refuse = true;
    for (WizardPage* p : {&first, &refusing, &disabled}) ending.AddPageWithSize(p, "t", "s", 100, 80, false);
    ending.endAfterReady = false;
    ending.ready = [&](Wizard* d) {
        Press(d, kCommandOK);
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        Press(d, kCommandOK);  // refused: stays
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        // The same click that was refused twice over as a way out is now accepted, and DoModal
        // returns true.
        refusing.refuse = false;
        Press(d, kCommandOK);
    };
    EXPECT_TRUE(ending.DoModal(0, "t"));
}

TEST(Wizard, AnAdvancingPageIsPassedOnceShown) {
    Wizard wizard;
    WizardPage one, two, three;
    // One press of Next is enough to get from page 0 to page 2. The page between is still
    // activated once on the way, and its flag is cleared as it is passed.
    two.SetAdvance(true);
    for (WizardPage* p : {&one, &two, &three}) wizard.AddPageWithSize(p, "t", "s", 100, 80, false);
    wizard.ready = [&](Wizard* d) {
        Press(d, kCommandOK);
        EXPECT_EQ(d->GetCurrentIndex(), 2);
        EXPECT_EQ(two.activations, 1);
        EXPECT_FALSE(two.GetAdvance());
    };
    wizard.DoModal(0, "t");
}

TEST(Wizard, TheButtonRowKeepsCancelInPlaceWithoutBack) {
    ReadyDialog dialog;
    dialog.inspect = [](ReadyDialog* d) {
        // This dialog type does not fix its cell itself, so it is done before the buttons are made
        // and laid out.
        FixCell(d);
        float s = d->GetBackingScale();
        d->CreateButtonUnplaced(kCommandOK, "次に進む", LButtonOptions());
        d->CreateButtonUnplaced(LWizard::kCommandFinish, "完了", LButtonOptions());
        d->CreateButtonUnplaced(kCommandCancel, "キャンセル", LButtonOptions());
        d->CreateButtonUnplaced(kCommandHelp, "", LButtonOptions());
        d->LayoutDialogButtons(0, 0, 500, 300);
        int x, y, w, h;
        // Cell 8 x 17 points: margin 16, button 21 high, 16 under it, gaps 10, 96 wide.
        auto px = [s](int points) { return int(points * s); };
        // Next and Finish take the same place. At scale 1 the right edge is 500 - 16 = 484 and the
        // top 300 - 21 - 16 = 263. Widths are checked as a minimum, since a label may need more
        // than 96.
        for (int id : {kCommandOK, LWizard::kCommandFinish}) {
            d->GetControlRect(id, &x, &y, &w, &h);
            EXPECT_NEAR(x + w, 500 - px(16), 1);
            EXPECT_GE(w, px(96));
            EXPECT_NEAR(y, 300 - px(21) - px(16), 1);
        }
        int nextX = x;
        d->GetControlRect(kCommandCancel, &x, &y, &w, &h);
        // Room for a Back button is kept between Cancel and Next although none was created: with
        // Next at 388, Cancel ends at 388 - 10 - 96 - 10 = 272.
        EXPECT_NEAR(x + w, nextX - px(10) - px(96) - px(10), 1);
        EXPECT_GE(w, px(96));
        d->GetControlRect(kCommandHelp, &x, &y, &w, &h);
        EXPECT_NEAR(x, px(16), 1);
        // Help stands at the left margin and is as wide as the buttons are high.
        EXPECT_NEAR(w, px(21), 1);
    };
    RunReadyDialog(dialog, 500, 300);
}

namespace {
// A progress page of three steps. It creates the status lines and the bar under the ids of
// LProgressDialog before calling that class's OnInit, and starts when the wizard activates it.
struct CountingProgress : LProgressDialog {
    int steps = 0;
    bool sessionDuringStep = false;
    uint64_t levelDuringStep = 0;
    void OnInit() override {
        for (int i = 0; i < 3; ++i) CreateStaticTextAtRect(kStatusLine0Id + i, "", LStaticTextStyle(), 10, 10 + 24 * i, 200, 20);
        CreateProgressBar(kProgressBarId, 10, 90, 200);
        LProgressDialog::OnInit();
    }
    void OnPageActivate() override { Start(); }
    void Step() override {
        // Recorded during the step, because the session and its menu level change once the page is
        // left. Later steps overwrite earlier values.
        sessionDuringStep = HasModalSession();
        levelDuringStep = LMainMenuModalLevel();
        char text[32];
        snprintf(text, sizeof text, "手順 %d", steps + 1);
        SetStatusText(text, steps);
        SetProgress((steps + 1) / 3.0);
        if (++steps < 3) ScheduleStep(10);
    }
};
}  // namespace

TEST(Wizard, AProgressPageStepsOnItsTimerAndNextEndsItsSession) {
    // A main window with a bar, so that greying can be seen.
    ReadyDialog main;
    GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
    GtkWidget* file = LCocoaMenuImpl::CreateMenu("ファイル(&F)", nullptr);
    LCocoaMenuImpl::AddItem(file, 9001, "請求書(&I)", LKey());
    LCocoaMenuImpl::AddSubmenu(bar, "ファイル(&F)", file);
    Wizard wizard;
    CountingProgress progress;
    WizardPage done;
    wizard.AddPageWithSize(&progress, "インストール中", "お待ちください", 150, 80, false);
    wizard.AddPageWithSize(&done, "完了", "", 150, 80, false);
    wizard.ready = [&](Wizard* d) {
        // The steps come from a timer, so they need the loop to be pumped inside the wizard's
        // callback.
        EXPECT_TRUE(PumpUntil([&] { return progress.steps == 3; }, kUserWaitMs));
        EXPECT_TRUE(progress.sessionDuringStep);
        // The wizard's own run and the progress session both keep the bar grey.
        EXPECT_EQ(progress.levelDuringStep, 2u);
        char text[260];
        for (int i = 0; i < 3; ++i) {
            progress.GetControlText(LProgressDialog::kStatusLine0Id + i, text);
            EXPECT_EQ(std::string(text), "手順 " + std::to_string(i + 1));
            EXPECT_TRUE(progress.IsControlEnabled(LProgressDialog::kStatusLine0Id + i));
        }
        Press(d, kCommandOK);
        // Leaving the progress page ends its session, and the level drops from 2 to 1: the
        // wizard's own run is still going.
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        EXPECT_FALSE(progress.HasModalSession());
        EXPECT_EQ(LMainMenuModalLevel(), 1u);
    };
    // Nests the runs: the wizard opens inside the main dialog's callback, with that dialog as its
    // parent. The menu bar and the current main window are set before it and cleared after it,
    // while both still exist.
    main.inspect = [&](ReadyDialog* m) {
        LSetCurrentMainWindow(m);
        LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
        PumpUntilIdle();
        wizard.DoModal(m->GetViewHandle(), "インストール");
        LMainMenuSet(nullptr);
        LSetCurrentMainWindow(nullptr);
    };
    RunReadyDialog(main, 300, 200);
    // Released after the bar has been taken off as main menu. Both menus were created here, and
    // each gets its own release, although one hangs inside the other.
    LCocoaMenuImpl::ReleaseMenu(file);
    LCocoaMenuImpl::ReleaseMenu(bar);
}

namespace {
// Fills the second page when handed to LDialogGenData::Init; the three integers are not needed.
void MakeSecondPage(LWindow* page, int, int, int) {
    page->CreateStaticTextAtRect(501, "取り込む列を選んでください。", LStaticTextStyle(), 10, 10, 280, 20);
    page->CreateCheckBox(502, "1行目は見出し", 10, 40, 200, 20);
    page->CreateTextInputAtRect(503, LEditFlags(), 10, 70, 200);
}
}  // namespace

TEST(Wizard, TheSecondPageLooksAsItShould) {
    Wizard wizard;
    WizardPage one, two, three;
    LDialogGenData description;
    description.Init("列", 420, 120, MakeSecondPage, false);
    wizard.AddPageWithSize(&one, "CSVファイル", "ファイルを選びます", 150, 60, true);
    wizard.AddPage(&two, description, "列の割り当て", "取り込む列を選びます", true);
    wizard.AddPageWithSize(&three, "完了", "取り込みを始めます", 150, 60, true);
    wizard.ready = [&](Wizard* d) {
        Press(d, kCommandOK);
        EXPECT_EQ(d->GetCurrentIndex(), 1);
        EXPECT_TRUE(d->IsControlShown(LWizard::kCommandBack));
        // Gives anything that is still being drawn or timed a moment to finish, so that the
        // picture compared is a steady one.
        PumpFor(100);
        PumpUntilIdle();
        // There is a separate reference picture for scales above 1, because the text is rendered
        // differently there.
        EXPECT_TRUE(MatchesGolden(d, d->GetBackingScale() > 1 ? "wizard-page@2x" : "wizard-page"));
    };
    wizard.DoModal(0, "CSVインポートウィザード");
}

TEST(Wizard, CancelAsksThePageAndAPageCloseEndsTheWizard) {
    struct Stubborn : WizardPage {
        bool allow = false;
        bool OnCancel() override { return allow; }
    };
    Wizard wizard;
    Stubborn one;
    WizardPage two;
    wizard.AddPageWithSize(&one, "t", "s", 100, 80, false);
    wizard.AddPageWithSize(&two, "t", "s", 100, 80, false);
    // The wizard's end must come from the page's own Close, not from the automatic Cancel after
    // the callback.
    wizard.endAfterReady = false;
    wizard.ready = [&](Wizard* d) {
        Press(d, kCommandCancel);
        EXPECT_TRUE(d->IsAlive());
        one.allow = true;
        one.Close();  // posts Cancel, which the page now allows
        // Close on a wizard page takes effect through the loop, so the wizard is gone only after
        // pumping.
        PumpUntilIdle();
        EXPECT_FALSE(d->IsAlive());
    };
    EXPECT_FALSE(wizard.DoModal(0, "t"));
}

TEST(PropertySheet, AClientSizeSetInFullScreenComesOnceTheWindowHasLeftIt) {
    ReadyDialog dialog;
    dialog.inspect = [](ReadyDialog* d) {
        GtkWindow* window = GtkWindowOf(d);
        // Fakes the window manager's report of entering or leaving full screen, so the test does
        // not depend on one that supports it.
        auto state = [window](bool fullScreen) {
            GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
            // gdk_event_free drops a reference to the window, so the event needs one of its own.
            event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
            event->window_state.changed_mask = GDK_WINDOW_STATE_FULLSCREEN;
            event->window_state.new_window_state = fullScreen ? GDK_WINDOW_STATE_FULLSCREEN : GdkWindowState(0);
            gtk_main_do_event(event);
            gdk_event_free(event);
        };
        state(true);
        int w0, h0;
        d->GetClientSizePixels(&w0, &h0);
        float s = d->GetBackingScale();
        // Asks for a width other than the 200 the dialog opened with, so that both ignoring the
        // request and applying it too early would be noticed.
        d->SetClientSize(int(260 * s), int(140 * s), false);
        PumpUntilIdle();
        int w, h;
        d->GetClientSizePixels(&w, &h);
        EXPECT_EQ(w, w0);  // still leaving full screen: nothing yet
        state(false);
        PumpUntilIdle();
        d->GetClientSizePixels(&w, &h);
        // The request was kept and is applied on leaving, without a second call to SetClientSize.
        EXPECT_EQ(w, int(260 * s));
        EXPECT_EQ(h, int(140 * s));
    };
    RunReadyDialog(dialog, 200, 100);
}
