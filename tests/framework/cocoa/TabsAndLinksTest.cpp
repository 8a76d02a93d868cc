// Tab strips and hyperlinks on a real GTK window: selection commands, the tab height
// in pixels, link rectangles and colours, and what a click on a link does.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ctime>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaHyperLinkImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/core/LDesktopServices.h"
#include "framework/platform/LRGBColor.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Checks tab strips, links and date pickers for which actions of the user or the program send a
// command, and when. A recording dialog collects the commands, and a fake runner collects the
// addresses that links open, so no browser starts. Calls made by the program are checked straight
// after they return, while clicks and keys need the event loop pumped first. The runner is global,
// so the link test installs it before its dialog runs and takes it out afterwards.
enum { kTabs = 10, kLink = 20, kAddressLink = 21, kSelected = 500 };

// Keeps the controls' commands in order and still forwards them. Window-ready and OK are skipped,
// so an empty list means that no control sent anything.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

LCocoaView* ViewOf(LWindow* window, int id) { return LCocoaFindControlView(ContentViewOf(window), id); }

// Global because the runner is a plain function pointer and cannot capture a test's variables; the
// link test clears it before use.
std::vector<std::string> g_opened;
// Stands in for starting a program: it walks the null-terminated arguments, keeps those that begin
// with http, and returns 0 without launching anything.
int FakeOpener(const char* const* argv) {
    for (const char* const* a = argv; *a; ++a)
        if (std::string(*a).rfind("http", 0) == 0) g_opened.push_back(*a);
    return 0;
}

TEST(TabsAndLinks, SelectingPastTheEndPicksTheLastTabAndSendsTheCommandOnce) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateTabViewAtRect(kTabs, 10, 10, 300, 150);
        // Index 99 lies past the end, so each tab is appended and the labels keep the order of
        // this list.
        for (const char* label : {"取引先", "その他", "追加情報"}) d->InsertTab(kTabs, label, 99);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        char label[260];
        EXPECT_STREQ(d->GetTabLabel(kTabs, 2, label), "追加情報");
        // This dialog has no control with the id kLink; an unknown id gives an empty label, and
        // below a tab height of 0.
        EXPECT_STREQ(d->GetTabLabel(kLink, 0, label), "");
        EXPECT_EQ(d->GetSelectedTab(kTabs), 0);
        self->commands.clear();
        // No selected command: a change of tab sends nothing.
        d->SelectTab(kTabs, 1);
        EXPECT_EQ(d->GetSelectedTab(kTabs), 1);
        EXPECT_TRUE(self->commands.empty());
        d->SetTabSelectedCommand(kTabs, kSelected);
        // Index 10 is cut to the last tab, 2. The command is sent before SelectTab returns, so it
        // is checked without pumping.
        d->SelectTab(kTabs, 10);
        EXPECT_EQ(d->GetSelectedTab(kTabs), 2);
        EXPECT_EQ(self->commands, std::vector<int>{kSelected});

        // The tabs' share of the height, in pixels of this display.
        PumpUntilIdle();
        int height = d->GetTabHeight(kTabs);
        EXPECT_GT(height, 0);
        GtkWidget* notebook = ViewOf(d, kTabs)->Widget();
        // Page 2 is the selected one. Its allocated height is valid only after the layout has run,
        // hence the pumping above.
        GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), 2);
        // Half of what the page leaves of the 150 points, cut to whole points before scaling: a
        // page of 113 leaves 37, so 18 points, or 36 pixels at scale 2.
        int points = int((150 - gtk_widget_get_allocated_height(page)) * 0.5);
        EXPECT_EQ(height, int(points * d->GetBackingScale()));
        EXPECT_EQ(d->GetTabHeight(kLink), 0);

        self->commands.clear();
        d->DeleteAllTabs(kTabs);
        EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook)), 0);
        d->SelectTab(kTabs, 0);
        // With no tabs left there is nothing to select, and the result is -1 rather than 0.
        EXPECT_EQ(d->GetSelectedTab(kTabs), -1);
    };
    RunReadyDialog(dialog, 400, 200);
    EXPECT_TRUE(inspected);
}

TEST(TabsAndLinks, ALinkSendsItsIdWithoutAnAddressAndOpensItOnceWithOne) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateHyperLinkAtRect(kLink, "ヘルプを見る", "", 20, 40, 200, 34);
        d->CreateHyperLinkLine(kAddressLink, "ウェブサイト", "https://example.com/ヘルプ?topic=invoice", 0, 10, 80, 200);
    };
    bool inspected = false;
    g_opened.clear();
    // Must be in place before the dialog runs, or the click on the address link would start a real
    // program.
    LDesktopSetRunner(FakeOpener);
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        // Pixels become points of this display.
        const LCocoaRect& frame = ViewOf(d, kLink)->Frame();
        float s = d->GetBackingScale();
        // At scale 2 the frame is 10, 20, 100 by 17 points.
        EXPECT_DOUBLE_EQ(frame.x, 20 / s);
        EXPECT_DOUBLE_EQ(frame.y, 40 / s);
        EXPECT_DOUBLE_EQ(frame.width, 200 / s);
        EXPECT_DOUBLE_EQ(frame.height, 34 / s);

        // Channels have 16 bits and only the high byte counts: 0xFFFF gives 255, 0x8000 gives 128,
        // and 0x00FF gives 0.
        LRGBColor color{0xFFFF, 0x8000, 0x00FF};
        d->SetHyperLinkColor(kLink, color);
        double r, g, b;
        static_cast<LCocoaHyperLinkImpl*>(ViewOf(d, kLink))->GetColor(&r, &g, &b);
        EXPECT_DOUBLE_EQ(r, 1.0);
        EXPECT_DOUBLE_EQ(g, 128.0 / 255.0);
        EXPECT_DOUBLE_EQ(b, 0.0);
        // Disabling greys the link and enabling gives it the default blue again, in
        // place of the program's colour.
        d->EnableControl(kLink, false);
        static_cast<LCocoaHyperLinkImpl*>(ViewOf(d, kLink))->GetColor(&r, &g, &b);
        EXPECT_DOUBLE_EQ(r, 160.0 / 255.0);
        EXPECT_DOUBLE_EQ(b, 160.0 / 255.0);
        d->EnableControl(kLink, true);
        static_cast<LCocoaHyperLinkImpl*>(ViewOf(d, kLink))->GetColor(&r, &g, &b);
        EXPECT_DOUBLE_EQ(r, 0.0);
        EXPECT_DOUBLE_EQ(b, 238.0 / 255.0);

        // Screen readers meet a link named by its text, also a text set later.
        AtkObject* accessible = gtk_widget_get_accessible(ViewOf(d, kLink)->Widget());
        EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_LINK);
        EXPECT_STREQ(atk_object_get_name(accessible), "ヘルプを見る");
        d->SetHyperLinkText(kAddressLink, "サポート");
        EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(ViewOf(d, kAddressLink)->Widget())), "サポート");

        self->commands.clear();
        ASSERT_TRUE(ClickWidget(ViewOf(d, kLink)->Widget()));
        PumpUntil([&] { return !self->commands.empty(); }, kUserWaitMs);
        EXPECT_EQ(self->commands, std::vector<int>{kLink});
        EXPECT_TRUE(g_opened.empty());

        self->commands.clear();
        ASSERT_TRUE(ClickWidget(ViewOf(d, kAddressLink)->Widget()));
        PumpUntil([&] { return !g_opened.empty(); }, kUserWaitMs);
        ASSERT_EQ(g_opened.size(), 1u);
        // The path's three characters are three UTF-8 bytes each and become nine percent codes;
        // the ASCII query stays as it was.
        EXPECT_EQ(g_opened[0], "https://example.com/%E3%83%98%E3%83%AB%E3%83%97?topic=invoice");
        EXPECT_TRUE(self->commands.empty());

        // A disabled link ignores clicks; an emptied address sends the id again.
        d->EnableControl(kAddressLink, false);
        // Click is called directly, past GTK's own input handling, so this tests the link's own
        // check of its enabled state.
        static_cast<LCocoaHyperLinkImpl*>(ViewOf(d, kAddressLink))->Click();
        EXPECT_EQ(g_opened.size(), 1u);
        d->EnableControl(kAddressLink, true);
        d->SetHyperLinkURL(kAddressLink, "");
        static_cast<LCocoaHyperLinkImpl*>(ViewOf(d, kAddressLink))->Click();
        EXPECT_EQ(self->commands, std::vector<int>{kAddressLink});
    };
    RunReadyDialog(dialog, 300, 150);
    // Removes the fake, so that later tests in the same process do not run with it.
    LDesktopSetRunner(nullptr);
    EXPECT_TRUE(inspected);
}

TEST(TabsAndLinks, APickerSetByTheProgramIsQuietAndOneChangedByKeysSendsItsCommand) {
    enum { kDate = 30, kTime = 31, kDateCommand = 900 };
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateDateTimePickerAtRect(kDate, 20, 20, 160, 0);
        // The last argument picks the fields: 0 shows a date and 8 a time, as the texts below
        // confirm.
        d->CreateDateTimePickerAtRect(kTime, 20, 60, 160, 8);
        d->SetDateTimeChangeCommand(kDate, kDateCommand);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        // Both pickers get this one moment and each shows only its own half of it, the date or
        // 12:00:00.
        const int64_t newYearsEve = LocalSeconds(2026, 12, 31, 12);
        self->commands.clear();
        d->SetDateTime(kDate, newYearsEve);
        d->SetDateTime(kTime, newYearsEve);
        EXPECT_EQ(d->GetDateTime(kDate), newYearsEve);
        EXPECT_TRUE(self->commands.empty());
        LStringLongTemplate<char> shown;
        d->GetWindowManager()->GetControlText(kDate, shown);
        EXPECT_STREQ(shown.GetText(), "2026/12/31");
        d->GetWindowManager()->GetControlText(kTime, shown);
        EXPECT_STREQ(shown.GetText(), "12:00:00");

        // Right twice to the day, Up: the next year's first day; the command goes out
        // as the value is proposed and again once it is taken.
        GList* children = gtk_container_get_children(GTK_CONTAINER(ViewOf(d, kDate)->Widget()));
        // The first child is the field that takes the keys. Freeing the list leaves the widgets
        // alone, as the container holds them.
        GtkWidget* field = GTK_WIDGET(children->data);
        g_list_free(children);
        gtk_widget_grab_focus(field);
        PumpUntilIdle();
        // The date reads year, month, day, so two steps to the right reach the day.
        for (unsigned key : {GDK_KEY_Right, GDK_KEY_Right, GDK_KEY_Up}) SendKey(d, key);
        PumpUntil([&] { return d->GetDateTime(kDate) != newYearsEve; }, kUserWaitMs);
        // Up on day 31 carries into the month and the year instead of wrapping to day 1 of
        // December, and the hour stays at noon, exactly 24 hours later.
        EXPECT_EQ(d->GetDateTime(kDate), newYearsEve + 24 * 3600);
        d->GetWindowManager()->GetControlText(kDate, shown);
        EXPECT_STREQ(shown.GetText(), "2027/01/01");
        EXPECT_EQ(self->commands, (std::vector<int>{kDateCommand, kDateCommand}));
    };
    RunReadyDialog(dialog, 300, 120);
    EXPECT_TRUE(inspected);
}
}  // namespace
