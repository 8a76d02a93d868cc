// The preferences dialog in real windows: first page, child order, lazy building, OK
// with a refusing page, the narrow arrangement with Back, and help without a page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/gui/LPreferencesDialog.h"
#include "framework/gui/LPreferencesPageHost.h"
#include "framework/gui/LWindowCommands.h"
#include "support/window/WindowTestSupport.h"

namespace {

// Runs preferences dialogs in real windows and checks page order, building and layout from inside
// the running dialog. Pages append their callbacks to the shared g_pageLog, which a test clears
// before it compares a sequence. The dialog tests add their pages, set body and call RunDialog;
// OnWindowReady then runs body and ends the dialog. Bodies pick a page by selecting its row and
// passing kListSelectionChanged to OnCommand themselves. The last test runs a single page in a
// page host instead.
std::vector<std::string> g_pageLog;

// Logs its building and its OK under a tag, so that one shared log shows the order across pages.
// With refuse set, OnOK returns false, but only after logging, so a refusing page still shows that
// it was asked.
class Page : public LPreferencesPage {
public:
    explicit Page(std::string tag, bool refuse = false) : m_tag(std::move(tag)), m_refuse(refuse) {}
    void OnInit() override {
        LPreferencesPage::OnInit();
        g_pageLog.push_back("init " + m_tag);
    }
    bool OnOK() override {
        g_pageLog.push_back("ok " + m_tag);
        return !m_refuse;
    }

protected:
    std::string m_tag;
    bool m_refuse;
};

// A page that also logs being shown, hidden and cancelled.
class ContractPage : public Page {
public:
    using Page::Page;
    bool OnCancel() override {
        g_pageLog.push_back("cancel " + m_tag);
        return true;
    }
    void OnPageShown() override { g_pageLog.push_back("shown " + m_tag); }
    // next is the index of the page taking over: "hidden 2 for 0" means that page 2 gave way to
    // page 0.
    void OnPageHidden(int next) override { g_pageLog.push_back("hidden " + m_tag + " for " + std::to_string(next)); }
};

// Has the signature that LDialogGenData::Init takes for its content callback. The three numbers
// are ignored, because the label has a fixed place.
void MakeLabel(LWindow* w, int, int, int) { w->CreateStaticTextAtRect(10, "設定", LStaticTextStyle{}, 10, 10, 120, 20); }

LDialogGenData Description() {
    LDialogGenData d;
    d.Init("", 300, 200, MakeLabel, false);
    return d;
}

// Carries the checks of one test into the modal run: body gets the live dialog once its window is
// ready.
struct Dialog : LPreferencesDialog {
    std::function<void(Dialog*)> body;
    void OnWindowReady() override {
        // Waiting events are handled first, so that body sees the window after its opening work.
        windowtest::PumpUntilIdle();
        if (body) body(this);
        // An ASSERT_ that fails in body returns from body only, so this line is still reached and
        // RunModal can return.
        EndDialog(kCommandCancel);
    }
};

// Takes the size in points and creates the window in pixels: at a backing scale of 2, 640 by 420
// becomes 1280 by 840. It returns void because ASSERT_TRUE needs that, and a failure here does not
// stop the calling test.
void RunDialog(Dialog& dialog, int widthPt, int heightPt) {
    float s = dialog.GetBackingScale();
    ASSERT_TRUE(dialog.CreateCocoaWindow(int(widthPt * s), int(heightPt * s),
                                         kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0));
    dialog.RunModal(nullptr, kPlacementCentreOnScreen);
}

// The position counts among the siblings under one parent, not over the whole list. The item must
// have a node, since the result of NodeOf is used unchecked.
int IndexInList(LTreeViewItem item) { return int(LCocoaTreeViewManager::NodeOf(item)->IndexInParent()); }

TEST(PreferencesDialog, FirstPageChildOrderLazyPagesAndARefusingOK) {
    g_pageLog.clear();
    Dialog dialog;
    // Only p2 refuses OK; the checks on OnOK below depend on that.
    Page p0("0"), p1("1"), p2("2", true), p3("3"), p4("4");
    LDialogGenData d = Description();
    dialog.AddPage(&p0, d, "ビジネス");
    dialog.AddPage(&p1, d, "書式");
    dialog.AddPage(&p2, d, "テンプレート");
    dialog.AddChildPage(&p1, &p3, d, "第一");
    dialog.AddChildPage(&p1, &p4, d, "第二");
    // stray is never added to the dialog, so a child given to it has no parent there and is not
    // counted: three pages and two children make 5.
    Page stray("stray");
    Page child("child");
    dialog.AddChildPage(&stray, &child, d, "迷子");
    EXPECT_EQ(dialog.GetPageCount(), 5);
    // 99 lies beyond the last index, 4, and the dialog is expected to open on page 0 instead.
    dialog.SetInitialPage(99);
    dialog.body = [&](Dialog* self) {
        EXPECT_EQ(self->GetCurrentPage(), 0);
        EXPECT_TRUE(p0.initialised);
        EXPECT_FALSE(p1.initialised);
        EXPECT_STREQ(gtk_window_get_title(windowtest::GtkWindowOf(self)), "Orvantaの環境設定");
        // Children list in the reverse of their adding.
        EXPECT_EQ(IndexInList(p4.listItem), 0);
        EXPECT_EQ(IndexInList(p3.listItem), 1);
        EXPECT_EQ(p3.parentListItem, p1.listItem);

        // Pages 1 and 2 are each visited once so that they are built and take part in OnOK later.
        self->SelectTreeViewItem(LPreferencesDialog::kPageList, p1.listItem);
        windowtest::PumpUntilIdle();
        self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        self->SelectTreeViewItem(LPreferencesDialog::kPageList, p2.listItem);
        windowtest::PumpUntilIdle();
        self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        EXPECT_EQ(self->GetCurrentPage(), 2);
        // Going back to page 0 matters: the move to page 2 after the refusal can then be told from
        // simply staying there.
        self->SelectTreeViewItem(LPreferencesDialog::kPageList, p0.listItem);
        self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        EXPECT_EQ(self->GetCurrentPage(), 0);

        // Drops the "init" entries, so that the comparison below holds only what OnOK causes.
        g_pageLog.clear();
        // The pages are asked in order, and the refusal of page 2 makes the whole OK fail. The
        // dialog then turns to the refusing page, moves the list selection with it and stays open.
        EXPECT_FALSE(self->OnOK());
        EXPECT_EQ(g_pageLog, (std::vector<std::string>{"ok 0", "ok 1", "ok 2"}));
        EXPECT_EQ(self->GetCurrentPage(), 2);
        EXPECT_EQ(self->GetTreeViewSelectedItem(LPreferencesDialog::kPageList), p2.listItem);
        EXPECT_TRUE(self->IsAlive());
        // Neither the OK nor the visit to their parent p1 builds the child pages.
        EXPECT_FALSE(p3.initialised);
        EXPECT_FALSE(p4.initialised);
    };
    RunDialog(dialog, 640, 420);
    // The pages never shown were never built.
    for (const std::string& entry : g_pageLog) EXPECT_EQ(entry.find("init 3"), std::string::npos);
}

TEST(PreferencesDialog, ASwitchHidesTheOldPageFirstAndCancelAsksEveryBuiltPageInOrder) {
    g_pageLog.clear();
    Dialog dialog;
    ContractPage p0("0"), p1("1"), p2("2"), p3("3");
    LDialogGenData d = Description();
    dialog.AddPage(&p0, d, "ビジネス");
    dialog.AddPage(&p1, d, "書式");
    dialog.AddPage(&p2, d, "テンプレート");
    dialog.AddPage(&p3, d, "その他");
    // Starting on page 2 builds it before page 0. The order "cancel 0", "cancel 2" further down
    // therefore follows the list and not the order of building.
    dialog.SetInitialPage(2);
    dialog.body = [&](Dialog* self) {
        // Selects the row and then sends the command by hand, so the switch is complete when
        // choose returns and the log can be read at once.
        auto choose = [&](ContractPage& page) {
            self->SelectTreeViewItem(LPreferencesDialog::kPageList, page.listItem);
            self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        };
        choose(p0);
        choose(p2);
        // The old page is hidden before the new one is even built. The second visit to page 2 logs
        // "shown 2" without another "init 2", since a page is built once.
        EXPECT_EQ(g_pageLog, (std::vector<std::string>{"init 2", "shown 2", "hidden 2 for 0", "init 0", "shown 0",
                                                       "hidden 0 for 2", "shown 2"}));
        g_pageLog.clear();
        EXPECT_TRUE(self->OnCancel());
        // Only the pages built are asked, in the order of the list; 1 and 3 never were.
        EXPECT_EQ(g_pageLog, (std::vector<std::string>{"cancel 0", "cancel 2"}));
    };
    RunDialog(dialog, 640, 420);
}

TEST(PreferencesDialog, NarrowWindowsShowTheListOrOnePageAndHelpWithoutAPageOpensTheIndex) {
    // The help callback captures nothing, so the list it fills has to be static. Being static it
    // also outlives the test, hence the clear before use.
    static std::vector<std::string> topics;
    topics.clear();
    LSetOpenHelpTopic([](LViewHandle, const char* topic) { topics.push_back(topic); });
    Dialog dialog;
    Page p0("0"), p1("1");
    LDialogGenData d = Description();
    dialog.AddPage(&p0, d, "ビジネス");
    dialog.AddPage(&p1, d, "書式");
    dialog.body = [&](Dialog* self) {
        // The window is 200 points wide here against 640 in the other dialog tests. The rest of
        // the body makes sense only in the narrow arrangement, so this check is an ASSERT.
        ASSERT_TRUE(self->IsNarrow());
        EXPECT_FALSE(self->IsPageShown());
        EXPECT_TRUE(self->IsControlShown(LPreferencesDialog::kPageList));
        // While the list stands alone, not even the first page is built.
        EXPECT_FALSE(p0.initialised);
        self->OnHelp();
        EXPECT_EQ(topics, std::vector<std::string>{"index"});

        // Choosing a row swaps the list for the page and brings up the Back button.
        self->SelectTreeViewItem(LPreferencesDialog::kPageList, p1.listItem);
        self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        windowtest::PumpUntilIdle();
        EXPECT_TRUE(self->IsPageShown());
        EXPECT_FALSE(self->IsControlShown(LPreferencesDialog::kPageList));
        EXPECT_TRUE(self->IsControlShown(LPreferencesDialog::kBackButton));
        char title[260];
        // With the list hidden, the title control is what names the open page.
        self->GetControlText(LPreferencesDialog::kPageTitle, title);
        EXPECT_STREQ(title, "書式");

        // A page without a topic of its own opens the index once.
        topics.clear();
        self->OnHelp();
        EXPECT_EQ(topics, std::vector<std::string>{"index"});

        ASSERT_TRUE(windowtest::ClickControl(self, LPreferencesDialog::kBackButton));
        windowtest::PumpUntilIdle();
        EXPECT_FALSE(self->IsPageShown());
        EXPECT_TRUE(self->IsControlShown(LPreferencesDialog::kPageList));
        // Back also clears the selection, so no row stays marked while no page is open.
        EXPECT_EQ(self->GetTreeViewSelectedItem(LPreferencesDialog::kPageList), nullptr);
    };
    RunDialog(dialog, 200, 300);
    // Takes the callback out again, so that help opened in a later test does not land in topics.
    LSetOpenHelpTopic(nullptr);
}

// Right() and Bottom() are the first pixels outside: x = 10 with w = 20 gives 30. Two rectangles
// that touch therefore have equal edges.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
};

Rect ControlRect(LWindow* w, int id) {
    Rect r;
    w->GetControlRect(id, &r.x, &r.y, &r.w, &r.h);
    return r;
}

// Reads the frame of the page's scroll part. The layout test compares it directly with control
// rectangles, so both must use the same origin.
Rect PageFrame(LPreferencesPage& page) {
    Rect r;
    page.GetScrollPart().GetFrame(&r.x, &r.y, &r.w, &r.h);
    return r;
}

TEST(PreferencesDialog, ThePanesShareTheWindowAboveTheButtons) {
    Dialog dialog;
    Page p0("0"), p1("1");
    LDialogGenData d = Description();
    dialog.AddPage(&p0, d, "ビジネス");
    dialog.AddPage(&p1, d, "書式");
    dialog.body = [&](Dialog* self) {
        // Rounds to the nearest pixel: a width of 7.6 counts as 8, and 7.4 as 7.
        int cw = int(self->GetCharWidthPx() + 0.5f);
        int width = 0, height = 0;
        self->GetClientSizePixels(&width, &height);
        ASSERT_FALSE(self->IsNarrow());
        Rect list = ControlRect(self, LPreferencesDialog::kPageList), page = PageFrame(p0);
        Rect ok = ControlRect(self, kCommandOK), help = ControlRect(self, kCommandHelp);
        // Side by side, a character apart, equally tall, both above the buttons.
        EXPECT_GE(list.w, 20 * cw - 1);
        // The gap may be a pixel off either way because of rounding: with cw = 8 and a list ending
        // at 200, the page may start at 207 to 209.
        EXPECT_GE(page.x, list.Right() + cw - 1);
        EXPECT_LE(page.x, list.Right() + cw + 1);
        EXPECT_EQ(page.y, list.y);
        EXPECT_EQ(page.Bottom(), list.Bottom());
        EXPECT_LE(page.Right(), width);
        EXPECT_LT(page.Bottom(), ok.y);
        EXPECT_LE(ok.Bottom(), height);
        EXPECT_LE(ok.Right(), width);
        // Help starts below the list pane, to the left of the page.
        EXPECT_LT(help.x, list.Right());
        EXPECT_FALSE(self->IsControlShown(LPreferencesDialog::kBackButton));

        // The next page takes the same frame; the one left is hidden.
        self->SelectTreeViewItem(LPreferencesDialog::kPageList, p1.listItem);
        self->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
        Rect next = PageFrame(p1);
        EXPECT_EQ(next.x, page.x);
        EXPECT_EQ(next.w, page.w);
        EXPECT_EQ(next.h, page.h);
        EXPECT_TRUE(p1.IsVisible());
        EXPECT_FALSE(p0.IsVisible());
    };
    RunDialog(dialog, 640, 420);
}

}  // namespace

TEST(PreferencesDialog, ThePageHostRunsOnePageWithOkCancelAndHelp) {
    g_pageLog.clear();
    Page page("solo");
    LPreferencesPageHost host(&page, Description(), "電子メール");
    // Equal starting and minimum sizes make 60 by 20 characters the lower bound that is checked
    // after the run.
    host.widthChars = host.minWidthChars = 60;
    host.heightChars = host.minHeightChars = 20;
    int width = 0, height = 0;
    bool buttons = false;
    // The answer is set up before Run, which returns only when the dialog has ended. The sizes are
    // read in here while the window still exists.
    windowtest::AnswerModalWhenShown([&](LWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(windowtest::GtkWindowOf(window)), "電子メール");
        EXPECT_TRUE(page.initialised);
        buttons = window->HasControl(kCommandOK) && window->HasControl(kCommandCancel);
        window->GetWindowSizePixels(&width, &height);
        windowtest::ClickControl(window, kCommandOK);
    });
    EXPECT_TRUE(host.Run(0, "PageHostTest"));
    // buttons is set only inside the callback, so this also fails if the callback never ran.
    EXPECT_TRUE(buttons);
    EXPECT_EQ(g_pageLog, (std::vector<std::string>{"init solo", "ok solo"}));
    // One pixel is allowed for rounding: at 7.5 pixels a character, 60 characters are 450 and 449
    // still passes.
    EXPECT_GE(width, int(60 * host.GetCharWidthPx()) - 1);
    EXPECT_GE(height, int(20 * host.GetCharHeightPx()) - 1);
}
