// The window base on real GTK windows: the order of a window's creation, the standard
// button row, placement kept in the preferences, and the measuring helpers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/gui/LDialog.h"
#include "framework/gui/LResizableDialog.h"
#include "framework/platform/LGuiFont.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

void RunAtSize(ReadyDialog& dialog, int widthPt, int heightPt) { RunReadyDialog(dialog, widthPt, heightPt); }

TEST(WindowBase, CompletionRunsInitThenReadyAfterShowingAndKeepsAFrameSetInInit) {
    struct Recorder : ReadyDialog {
        std::vector<std::string> events;
        // The event's text records whether the window already counted as created, so the plain
        // "update" expected below also proves that the first refresh comes before that point.
        void UpdateControls() override { events.push_back(IsCreated() ? "update-created" : "update"); }
    } dialog;
    dialog.init = [&](ReadyDialog* d) {
        dialog.events.push_back("init");
        // Setting a frame here makes the placement explicit, which keeps the window from being
        // centred. The second dialog of this test sets none and is centred.
        d->SetWindowRect(100, 120, 300, 200);
    };
    // Starts at values the final checks reject, so an inspect step that never ran cannot pass.
    int x = -1, y = -1;
    dialog.inspect = [&](ReadyDialog* d) {
        dialog.events.push_back(d->IsVisible() && d->IsCreated() ? "ready-shown" : "ready-hidden");
        d->GetWindowPosPixels(&x, &y);
        EXPECT_EQ(d->GetPlacement(), kPlacementExplicit);
    };
    RunAtSize(dialog, 200, 100);
    // 'wrdy' adds one refresh of its own after OnWindowReady.
    ASSERT_GE(dialog.events.size(), 3u);
    // Only the first three events are fixed: init, a refresh before creation is complete, then
    // ready with the window visible. Later refreshes may follow, hence the lower bound on the size
    // above.
    EXPECT_EQ(dialog.events[0], "init");
    EXPECT_EQ(dialog.events[1], "update");
    EXPECT_EQ(dialog.events[2], "ready-shown");
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);

    ReadyDialog centred;
    int placement = -1;
    centred.inspect = [&](ReadyDialog* d) { placement = d->GetPlacement(); };
    RunAtSize(centred, 200, 100);
    EXPECT_EQ(placement, kPlacementCentreOnScreen);
}

// The opener lambda in the next test captures nothing, so it hands its arguments back through
// these two globals.
std::string g_helpTopic;
LViewHandle g_helpView = 0;

TEST(WindowBase, HelpCommandOpensTheIndexTopicThroughTheReplaceableOpener) {
    LSetOpenHelpTopic([](LViewHandle view, const char* topic) {
        g_helpView = view;
        g_helpTopic = topic;
    });
    ReadyDialog dialog;
    LViewHandle view = 0;
    dialog.inspect = [&](ReadyDialog* d) {
        view = d->GetViewHandle();
        d->SendCommandToSelf(kCommandHelp);
        EXPECT_TRUE(d->IsAlive());  // help does not end the window
    };
    RunAtSize(dialog, 200, 100);
    // Taken out as soon as the window has run, so that later tests do not reach this lambda.
    LSetOpenHelpTopic(nullptr);
    EXPECT_EQ(g_helpTopic, "index");
    EXPECT_EQ(g_helpView, view);
}

// The positions and sizes given here are placeholders; the ButtonRow tests place the controls
// afterwards with a layout call. Without help no help button exists at all, and the layout has to
// cope with that.
void MakeRow(LWindow* window, bool help) {
    window->CreateSeparator(kControlIdButtonSeparator, 0, 0, 10);
    if (help) window->CreateHelpButton(0, 0);
    window->CreateButton(kCommandOK, "OK");
    window->CreateButton(kCommandCancel, "キャンセル");
}

// Holds pixels when read from a window and points when written as an expected value; the tests
// convert the latter with their scaled helper. The stream operator lets a failed comparison print
// the numbers.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
Rect RectOf(LWindow* window, int id) {
    // Zeroed first, so that no uninitialised number is ever compared, whatever the call leaves
    // unset.
    Rect r{};
    window->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
    return r;
}

TEST(ButtonRow, PlacesSeparatorHelpCancelAndOkFromTheCharacterCell) {
    for (bool help : {true, false}) {
        ReadyDialog dialog;
        dialog.init = [&](ReadyDialog* d) {
            MakeRow(d, help);
            // 8 x 17 points: 8 x 17 pixels at scale 1, every length doubled at scale 2.
            float s = d->GetBackingScale();
            // A fixed cell makes the expected numbers independent of the installed font. It has to
            // be set before the layout, which measures the row from it.
            d->SetCharacterCell(8 * s, 17 * s, 8, 17);
            d->LayoutButtonRow(0, 0, int(480 * s), int(125 * s));
        };
        dialog.inspect = [&](ReadyDialog* d) {
            int s = int(d->GetBackingScale());
            // Expected rectangles are written in points and multiplied to pixels. The factor is an
            // int, so this holds for whole-number scales.
            auto scaled = [s](Rect r) { return Rect{r.x * s, r.y * s, r.w * s, r.h * s}; };
            // The row height sets the top of the buttons: 125 - 37 = 88. The separator lies one
            // character height above, at 88 - 17 = 71.
            EXPECT_EQ(d->GetButtonRowHeight(), 37 * s);
            // The natural widths of both titles are below 96 points, so both take 96.
            EXPECT_LT(d->GetButtonWidth(kCommandCancel), 96 * s);
            EXPECT_GT(d->GetButtonWidth(kCommandOK), 0);
            EXPECT_EQ(RectOf(d, kControlIdButtonSeparator), scaled({16, 71, 448, 2}));
            // Worked from the right: 480 less the margin of 16 is 464, less the width of 96 is
            // 368. Cancel ends 10 points before that, so it starts at 368 - 10 - 96 = 262.
            EXPECT_EQ(RectOf(d, kCommandOK), scaled({368, 88, 96, 21}));
            EXPECT_EQ(RectOf(d, kCommandCancel), scaled({262, 88, 96, 21}));
            EXPECT_GE(RectOf(d, kCommandCancel).w, 96 * s);
            // Without help the left stays empty and the right margin is unchanged.
            if (help) EXPECT_EQ(RectOf(d, kCommandHelp), scaled({16, 88, 21, 21}));
            else EXPECT_FALSE(d->HasControl(kCommandHelp));
            // What the window layer reads is what GTK allocated.
            for (int id : {kControlIdButtonSeparator, kCommandOK, kCommandCancel}) {
                // GTK allocations are in logical units while GetControlRect gives pixels, so the
                // allocation is scaled before the two are compared.
                LCocoaView* view = LCocoaFindControlView(ContentViewOf(d), id);
                ASSERT_NE(view, nullptr);
                GtkAllocation a;
                gtk_widget_get_allocation(view->Widget(), &a);
                EXPECT_EQ(scaled({a.x, a.y, a.width, a.height}), RectOf(d, id)) << id;
            }
        };
        // The window has the same 480 x 125 points that the init step passes to the layout, so the
        // row is measured against the real client area.
        RunAtSize(dialog, 480, 125);
    }
}

TEST(ButtonRow, AnExtraCheckBoxGoesLeftOfCancelAtItsMeasuredWidth) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        MakeRow(d, true);
        d->CreateCheckBox(7, "今後も表示する", 0, 0, 10, 10);
        float s = d->GetBackingScale();
        d->SetCharacterCell(8 * s, 17 * s, 8, 17);
        // The check box was created 10 wide; the width checked below can only come from this
        // layout measuring its text.
        d->LayoutButtonRowWithExtra(7, 0, 0, int(480 * s), int(125 * s));
    };
    dialog.inspect = [](ReadyDialog* d) {
        int s = int(d->GetBackingScale());
        Rect cancel = RectOf(d, kCommandCancel), extra = RectOf(d, 7);
        // Text width plus round(3 x character width).
        EXPECT_EQ(d->MeasureCheckBoxWidth(7), d->MeasureTextWidth("今後も表示する") + 24 * s);
        // Rules out that the equality above holds merely because the title measured as nothing.
        EXPECT_GT(d->MeasureTextWidth("今後も表示する"), 0);
        // The tolerance s is one point in pixels, which leaves room for rounding to whole points.
        EXPECT_NEAR(extra.w, d->MeasureCheckBoxWidth(7), s);
        // The right edge of the box stays 10 points left of Cancel: with Cancel at 262 and scale
        // 1, the box ends at 252 and grows to the left as its title gets longer.
        EXPECT_NEAR(extra.x + extra.w, cancel.x - 10 * s, s);
        EXPECT_EQ(extra.y, cancel.y);
        // With an extra control the separator is a character high.
        EXPECT_EQ(RectOf(d, kControlIdButtonSeparator).h, 17 * s);
    };
    RunAtSize(dialog, 480, 125);
}

// --- placement -----------------------------------------------------------------------

struct PlacedWindow : LResizableDialog {
    std::function<void(PlacedWindow*)> inspect;
    void OnWindowReady() override {
        // Lets pending GTK work finish first, so that inspect reads the settled frame.
        PumpUntilIdle();
        if (inspect) inspect(this);
        // Ends the modal run, with or without an inspect step; the test's call then returns true.
        EndDialog(kCommandOK);
    }
};

// Keys are the section and the name joined by a slash, as in "Child/X". Tests use different
// section names because the store is shared by the whole program.
void Store(const std::string& section, const char* name, const char* value) {
    LPreferencesStore::App().Set((section + "/" + name).c_str(), value);
}

std::string Stored(const std::string& section, const char* name) {
    LStringLongTemplate<char> value;
    LPreferencesStore::App().Get((section + "/" + name).c_str(), value);
    return value.GetText();
}

// The frame of a whole window in pixels, as against Rect, which holds the place of a control
// inside one.
struct Frame {
    int x, y, w, h;
    bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << "(" << f.x << ", " << f.y << ", " << f.w << ", " << f.h << ")";
}
Frame FrameOf(LWindow* window) {
    Frame f{};
    window->GetWindowPosPixels(&f.x, &f.y);
    window->GetWindowSizePixels(&f.w, &f.h);
    return f;
}

// A resizable window on the 1600 x 1200 test screen, placed from section.
Frame RestoreIn(const std::string& section, int minWidth, int minHeight, bool defaultMaximized, int* placement) {
    PlacedWindow window;
    // EXPECT rather than ASSERT, because a fatal assertion can be used only in a function
    // returning void.
    EXPECT_TRUE(window.CreateCocoaWindow(400, 300, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable,
                                         false, 0));
    window.Show(true);
    PumpUntilIdle();
    // The window is shown and idle before this call, and pumped again after it, so the frame read
    // below is the one GTK has applied. 500 x 400 is the fallback size that the "defaults" case
    // expects.
    window.RestorePlacement(section.c_str(), 500, 400, minWidth, minHeight, defaultMaximized);
    PumpUntilIdle();
    *placement = window.GetPlacement();
    // Read while the window still exists; Destroy comes right after.
    Frame frame = FrameOf(&window);
    window.Destroy();
    return frame;
}

TEST(Placement, StoredValuesAreCutToTheWorkAreaAndTheMinimum) {
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        const char* x;
        const char* y;
        int minWidth, minHeight;
        Frame expected;
    };
    // The minimum is applied before the screen limit: a width of 100 is raised to 2000, then cut
    // to 1600, so the screen wins. A window outside the screen is moved and keeps its size: x -50
    // becomes 0, and y 5000 becomes 1200 - 300 = 900.
    const Case cases[] = {
        {"too-wide", "5000", "300", "0", "0", 100, 100, {0, 0, 1600, 300}},
        {"below-minimum", "100", "300", "10", "20", 300, 100, {10, 20, 300, 300}},
        {"minimum-wider-than-screen", "100", "300", "0", "0", 2000, 100, {0, 0, 1600, 300}},
        {"left-of-screen", "400", "300", "-50", "10", 100, 100, {0, 10, 400, 300}},
        {"below-screen", "400", "300", "10", "5000", 100, 100, {10, 900, 400, 300}},
        {"defaults", "", "", "", "", 100, 100, {200, 200, 500, 400}},
    };
    for (const Case& c : cases) {
        // Each case gets a section of its own, such as "Placement-too-wide", so no value of one
        // case is read by another.
        std::string section = std::string("Placement-") + c.name;
        Store(section, "Width", c.width);
        Store(section, "Height", c.height);
        Store(section, "X", c.x);
        Store(section, "Y", c.y);
        int placement = 0;
        EXPECT_EQ(RestoreIn(section, c.minWidth, c.minHeight, false, &placement), c.expected) << c.name;
        EXPECT_EQ(placement, kPlacementExplicit) << c.name;
    }
}

TEST(Placement, StoredMaximizedWinsOverTheDefaultUnlessEmpty) {
    int placement = -1;
    // The stored "0" must beat the default of true passed on the next line; the explicit placement
    // shows that a frame was set instead of zooming.
    Store("Placement-max0", "Maximized", "0");
    RestoreIn("Placement-max0", 100, 100, true, &placement);
    EXPECT_EQ(placement, kPlacementExplicit);  // framed, not zoomed
    Store("Placement-maxEmpty", "Maximized", "");
    RestoreIn("Placement-maxEmpty", 100, 100, true, &placement);
    EXPECT_EQ(placement, kPlacementNone);  // zoomed: no frame is set
    // The same section with only the default changed, so the different outcome comes from that
    // argument alone.
    RestoreIn("Placement-maxEmpty", 100, 100, false, &placement);
    EXPECT_EQ(placement, kPlacementExplicit);
}

TEST(Placement, SavedTextsRestoreTheSameFrame) {
    PlacedWindow window;
    ASSERT_TRUE(window.CreateCocoaWindow(400, 300, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable,
                                         false, 0));
    window.Show(true);
    window.SetWindowRect(120, 80, 640, 480);
    PumpUntilIdle();
    Frame saved = FrameOf(&window);
    // Checked before saving, so a frame the window system changed fails here and not later as a
    // wrong stored text.
    EXPECT_EQ(saved, (Frame{120, 80, 640, 480}));
    window.SavePlacement("Placement-saved");
    EXPECT_EQ(Stored("Placement-saved", "X"), "120");
    EXPECT_EQ(Stored("Placement-saved", "Y"), "80");
    EXPECT_EQ(Stored("Placement-saved", "Width"), "640");
    EXPECT_EQ(Stored("Placement-saved", "Height"), "480");
    EXPECT_EQ(Stored("Placement-saved", "Maximized"), "0");
    // A status bar is not part of the stored height, except for the top-level form.
    window.CreateStaticText(kControlIdStatusBar, "");
    window.SavePlacement("Placement-status");
    // The bar's 30 points are taken off in pixels: 480 - 30 = 450 at scale 1, and 480 - 60 = 420
    // at scale 2.
    EXPECT_EQ(Stored("Placement-status", "Height"), std::to_string(480 - int(30 * window.GetBackingScale())));
    window.SavePlacementTopLevel("Placement-top");
    EXPECT_EQ(Stored("Placement-top", "Height"), "480");
    window.Destroy();

    int placement = 0;
    // The saved frame is above the minimum of 100 x 100 and ends at 760 and 560, inside the 1600 x
    // 1200 screen, so no limit alters it and the round trip must be exact.
    EXPECT_EQ(RestoreIn("Placement-saved", 100, 100, false, &placement), saved);
}

// --- creation paths --------------------------------------------------------------------

int g_rowsMade = 0;
// Builds the dialog's controls for DoModal and counts how often it is asked to, which shows
// whether a run made its row anew.
void CountingRow(LWindow* window, int, int, int) {
    ++g_rowsMade;
    MakeRow(window, false);
}

TEST(CreationPaths, DoModalCentresOnTheScreenAndRunsTwiceFromScratch) {
    struct Dialog : LDialog {
        int placement = -1;
        int x = 0, y = 0, w = 0, h = 0;
        bool hadOk = false;
        void OnWindowReady() override {
            PumpUntilIdle();
            // The values are copied into members here because the window no longer exists once
            // DoModal has returned.
            placement = GetPlacement();
            GetWindowPosPixels(&x, &y);
            GetWindowSizePixels(&w, &h);
            hadOk = HasControl(kCommandOK);
            // Sends OK so that the modal run ends and DoModal returns true.
            PostCommand(kCommandOK);
        }
    } dialog;
    LDialogGenData desc;
    desc.Init("中央", 300, 100, CountingRow, false);
    g_rowsMade = 0;
    // The same object runs twice. The count equal to the run number proves that the second run
    // built its controls again, exactly once.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(dialog.DoModal(0, desc)) << run;
        EXPECT_EQ(g_rowsMade, run);
        EXPECT_TRUE(dialog.hadOk);
        EXPECT_FALSE(dialog.IsAlive());
        EXPECT_EQ(dialog.placement, kPlacementCentreOnScreen);
        float s = dialog.GetBackingScale();
        // Half of what the dialog leaves free on the 1600 x 1200 screen: a width of 300 gives
        // (1600 - 300) / 2 = 650. One point of difference is allowed for rounding.
        EXPECT_NEAR(dialog.x, (1600 - dialog.w) / 2, s);
        EXPECT_NEAR(dialog.y, (1200 - dialog.h) / 2, s);
    }
}

TEST(CreationPaths, ResizableChildRestoresItsSectionAndAnExistingOneIsOnlyShown) {
    // Stored before the window is made, as the section is read while it is being created.
    Store("Child", "X", "40");
    Store("Child", "Y", "60");
    Store("Child", "Width", "700");
    Store("Child", "Height", "500");
    Store("Child", "Maximized", "0");
    PlacedWindow dialog;
    Frame frame{};
    // Starts true, so the later check for false also proves that the nested call was reached and
    // returned.
    bool again = true;
    dialog.inspect = [&](PlacedWindow* d) {
        frame = FrameOf(d);
        // Called while the window is already running: it returns false, leaves the window visible
        // and keeps its section.
        again = d->CreateChildAndRunModal(0, "Child", 40, 10, 20, 5);
        EXPECT_TRUE(d->IsVisible());
        EXPECT_STREQ(d->GetPlacementSection(), "Child");
    };
    EXPECT_TRUE(dialog.CreateChildAndRunModal(0, "Child", 40, 10, 20, 5));
    EXPECT_FALSE(again);
    // The frame comes from the stored section and not from the four numbers passed to the call.
    EXPECT_EQ(frame, (Frame{40, 60, 700, 500}));
}

TEST(CreationPaths, StatusBarTakesThirtyPointsAtTheBottom) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) { d->CreateStaticText(kControlIdStatusBar, "状態"); };
    dialog.inspect = [](ReadyDialog* d) {
        int s = int(d->GetBackingScale());
        int width = 480 * s, height = 300 * s;
        // Width and height go in as the client area and come back as what is left for the content:
        // 300 - 30 = 270 points, with the width unchanged.
        LWindow::LayoutStatusBar(d->GetViewHandle(), &width, &height);
        EXPECT_EQ(height, 270 * s);
        EXPECT_EQ(width, 480 * s);
        EXPECT_EQ(RectOf(d, kControlIdStatusBar), (Rect{0, 270 * s, 480 * s, 30 * s}));
        // Hidden, it is placed but gives its height back.
        d->ShowControl(kControlIdStatusBar, false);
        // Set back to the full height because the first call reduced it; otherwise the hidden bar
        // would be measured from 270 points.
        height = 300 * s;
        LWindow::LayoutStatusBar(d->GetViewHandle(), &width, &height);
        EXPECT_EQ(height, 300 * s);
    };
    RunAtSize(dialog, 480, 300);
}

// --- measuring --------------------------------------------------------------------------

TEST(Measuring, WrappedTextHeightFollowsTheLineRule) {
    ReadyDialog dialog;
    dialog.inspect = [](ReadyDialog* d) {
        LGuiFont font;
        font.Create("IPAexGothic", false, false, 400, 13);
        // The measuring works in pixels, so both the wrap widths and the expected heights are
        // multiplied by the scale: the 55 points below are 110 pixels at scale 2.
        float s = d->GetBackingScale();
        EXPECT_EQ(d->MeasureWrappedTextHeight(font, "", 300), 0);
        // 3 x 13 + 4 x floor(13 / 3) = 55 points.
        EXPECT_EQ(d->MeasureWrappedTextHeight(font, "一行目\n二行目\n三行目", int(400 * s)), int(55 * s));
        // Wrapping narrower gives more lines, never fewer.
        EXPECT_GT(d->MeasureWrappedTextHeight(font, "請求書の合計金額を確認してください", int(60 * s)), int(55 * s));
    };
    RunAtSize(dialog, 200, 100);
}

}  // namespace
