// The home screen of the running main window: the explorer bar and the diagram follow
// the business's data, their links and blocks send their commands, the to-do topic
// comes back at the daily check, notices share the info bar, and dropped files are
// refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/install/LPushNotificationData.h"
#include "app/install/OpenURL.h"
#include "app/shell/HomeScreen.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "tests/app/desktop/MainWindowFixture.h"

using namespace windowtest;

namespace {

// The main window that also keeps every command it receives.
struct WatchedDialog : MainDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extraDetail) override {
        commands.push_back(id);
        MainDialog::OnCommand(id, extraDetail);
    }
};

struct HomeWindow : WiredWindowFixture {
    HomeWindow() {
        makeDialog = [] { return std::unique_ptr<MainDialog>(new WatchedDialog); };
    }
    WatchedDialog& Watched() { return static_cast<WatchedDialog&>(*dialog); }
    const char* Folder() { return dialog->GetProfile()->dataFolder; }
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(Folder(), table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        for (const auto& v : values) record.SetString(v.first, v.second);
        ASSERT_TRUE(t.WriteRecord(record));
    }
    bool ItemShown(int command) {
        for (const LExplorerBar::Topic& topic : dialog->explorerBar.GetTopics())
            for (const LExplorerBar::Item& item : topic.items)
                if (item.id == command) return topic.visible && item.visible;
        ADD_FAILURE() << "no link " << command;
        return false;
    }
    // The greyed state of the command's block in both layouts (they agree).
    bool Greyed(int command) {
        int found = 0, greyed = 0;
        for (LBlockDiagramBlock* block : dialog->diagramBlocks)
            if (block->command == command) found++, greyed += block->dimmed;
        EXPECT_EQ(found, 2) << command;
        EXPECT_TRUE(greyed == 0 || greyed == found) << command;
        return greyed != 0;
    }
    // A left click at a point of a control (its pixels), through the X server.
    void ClickIn(int control, float xPx, float yPx) {
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(dialog.get()), control);
        ASSERT_NE(view, nullptr) << control;
        float s = dialog->GetBackingScale();
        int x = int(xPx / s), y = int(yPx / s);
        ASSERT_TRUE(PressAndRelease(view->Widget(), x, y, view->Widget(), x, y));
        PumpUntilIdle();
    }
    // Clicks the middle of the command's block of the layout shown.
    void ClickBlock(int command) {
        LBlockDiagramPanel& panel = dialog->homeDiagram;
        for (LBlockDiagramBlock* block = panel.GetBlocks(); block; block = block->next)
            if (block->command == command)
                return ClickIn(kHomeDiagramControl, panel.ToPixels(block->x + block->width / 2),
                               panel.ToPixels(block->y + block->height / 2));
        ADD_FAILURE() << "no block " << command;
    }
    // The window at a size in points, once the window system has it and the window is
    // laid out again.
    void Resize(int widthPt, int heightPt) {
        float s = dialog->GetBackingScale();
        int w = int(widthPt * s), h = int(heightPt * s);
        // The pointer stays off the window: no block lights up under it.
        MovePointer(dialog.get(), widthPt + 100, heightPt + 100);
        dialog->SetWindowRect(0, 0, w, h);
        ASSERT_TRUE(PumpUntil([&] {
            int cw = 0, ch = 0;
            dialog->GetWindowSizePixels(&cw, &ch);
            return cw == w && ch == h;
        }, 5000));
        Settle();
    }
    void Settle() {
        PumpUntilIdle();
        PumpFor(50);
        PumpUntilIdle();
    }
};

TEST_F(HomeWindow, TheBarAndTheDiagramShowAndFollowTheData) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    ASSERT_EQ(dialog->explorerBar.GetTopics().size(), 7u);
    EXPECT_EQ(dialog->diagramBlocks.size(), 26u);
    // The daily check ran at the first ready: a missing last backup was stored as now.
    ASSERT_TRUE(PumpUntil([&] { return !Setting("Setting", "LastBackup").empty(); }, kUserWaitMs));
    EXPECT_FALSE(ItemShown(1407));
    EXPECT_TRUE(ItemShown(1013));
    EXPECT_TRUE(ItemShown(1015));
    // Of the reports only the first few show, with "その他...".
    EXPECT_TRUE(ItemShown(1201));
    EXPECT_FALSE(ItemShown(1203));
    EXPECT_TRUE(ItemShown(1210));
    // An empty business: no invoice list, its blocks and the customer blocks greyed.
    EXPECT_FALSE(ItemShown(1301));
    for (int command : {1301, 1003, 1201, 1212, 1302, 1304, 1311, 1309}) EXPECT_TRUE(Greyed(command)) << command;
    // Wide enough for layout one beside the bar.
    Resize(1180, 760);
    EXPECT_FALSE(dialog->homeDiagram.IsCompact());
    EXPECT_TRUE(MatchesGolden(dialog.get(), "HomeScreen", 24, 0.01));

    // Drafts only: the invoice list shows; its block is greyed only while its window is missing.
    Put("InvoicesDrafts", "1", {{"Customer", "Acme"}});
    Put("Customers", "Acme", {{"Name", "Acme"}});
    dialog->UpdateListItemStates();
    EXPECT_TRUE(ItemShown(1301));
    for (int command : {1301, 1003, 1201, 1212, 1304, 1311})
        EXPECT_EQ(Greyed(command), !dialog->IsHomeCommandAvailable(command)) << command;
    EXPECT_TRUE(Greyed(1302));

    // A narrow window shows layout two.
    Resize(800, 760);
    EXPECT_TRUE(dialog->homeDiagram.IsCompact());
    EXPECT_TRUE(MatchesGolden(dialog.get(), "HomeScreenNarrow", 24, 0.01));
}

TEST_F(HomeWindow, LinksAndBlocksSendTheirCommands) {
    Settle();
    // With the other topics closed the reports are in view; "その他..." shows every
    // report and goes itself.
    Resize(900, 900);
    for (int topic = 1; topic < 6; topic++) {
        ASSERT_TRUE(ClickControl(&dialog->explorerBar, dialog->explorerBar.GetTopics()[size_t(topic)].disclosureId));
        ASSERT_TRUE(PumpUntil([&] { return !dialog->explorerBar.IsTopicOpen(topic); }, kUserWaitMs)) << topic;
    }
    Watched().commands.clear();
    ASSERT_TRUE(ClickControl(&dialog->explorerBar, 1210));
    ASSERT_TRUE(PumpUntil([&] { return ItemShown(1214); }, kUserWaitMs)) << Watched().commands.size();
    EXPECT_FALSE(ItemShown(1210));
    // The tutorial opens its page and its to-do goes.
    g_urls.clear();
    OpenURLSetHandler(RecordUrl);
    ASSERT_TRUE(ClickControl(&dialog->explorerBar, 1412));
    EXPECT_TRUE(PumpUntil([&] { return !g_urls.empty(); }, kUserWaitMs));
    OpenURLSetHandler(nullptr);
    ASSERT_EQ(g_urls.size(), 1u);
    EXPECT_NE(g_urls[0].find("orvanta/jp/tutorial"), std::string::npos) << g_urls[0];
    EXPECT_EQ(Setting("Settings", "WebTutorial"), "1");
    EXPECT_FALSE(ItemShown(1412));
    // A greyed block (no customers yet) still sends its command: the customer list
    // opens, and the user closes it.
    ASSERT_TRUE(Greyed(1304));
    Watched().commands.clear();
    bool listOpened = false;
    AnswerModalWhenShown([&](LWindow* list) {
        listOpened = true;
        list->EndDialog(kCommandCancel);
    });
    ClickBlock(1304);
    EXPECT_TRUE(PumpUntil([&] { return listOpened; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return !Watched().commands.empty(); }, kUserWaitMs));
    EXPECT_EQ(Watched().commands, std::vector<int>{1304});
}

TEST_F(HomeWindow, TheToDoTopicGoesWhenAllIsDoneAndComesBackAtTheCheck) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", "Viewed", "1");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "WebTutorial", "1");
    Put("Misc", "Company", {{"LogoImage", "1"}, {"AutoStatementOption", "0"}});
    Put("Invoices", "1", {{"Customer", "Acme"}});
    dialog->UpdateExplorerBarStates();
    EXPECT_FALSE(dialog->explorerBar.GetTopics()[0].visible);
    // A due recurring invoice: the check at the first ready brings the topic back.
    Put("InvoicesRecurring", "R1",
        {{"Customer", "Acme"}, {"RecurStart", "2024-01-15"}, {"RecurLast", "2024-01-15"}, {"RecurInterval", "2"}});
    dialog->CheckFirstReady();
    ASSERT_TRUE(PumpUntil([&] { return dialog->explorerBar.GetTopics()[0].visible; }, kUserWaitMs));
    EXPECT_TRUE(ItemShown(1404));
    EXPECT_TRUE(ItemShown(1401));
    EXPECT_FALSE(ItemShown(1013));
}

TEST_F(HomeWindow, NoticesShareTheInfoBarAndAPushedNoticeReachesTheClient) {
    Settle();
    // No logo: the start-up notices end with the logo question.
    dialog->ShowStartupNotices();
    ASSERT_TRUE(dialog->infoBar.IsShown());
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "請求書に会社ロゴを挿入しますか？ ");
    EXPECT_EQ(dialog->infoBar.GetButton(1).command, 1411);
    // The fourteenth run without the accounting sibling replaces it.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "14");
    MainDialogSeamsCurrent().accountingSiblingInstalled = [] { return false; };
    dialog->OfferAccountingSibling();
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "お手頃価格の会計ソフトをお探しの場合は…");
    EXPECT_EQ(Setting("InfoBar", "CorbelleTryCount"), "3");
    // Its close button frees the bar for the maker's notices.
    dialog->infoBar.Hide();
    Settle();
    EXPECT_TRUE(dialog->pushHost.readyForNotice);
    LPushNotificationData notice;
    bool supported = false;
    ASSERT_TRUE(notice.ParseLine("id=n1&body=Hello&btn1act=later&btn1label=Later", supported));
    dialog->pushClient.PostNotice(notice);
    ASSERT_TRUE(PumpUntil([&] { return dialog->infoBar.IsShown(); }, kUserWaitMs));
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "Hello");
    EXPECT_FALSE(dialog->pushHost.readyForNotice);
    Settle();
    // The user clicks "Later": the client keeps the notice for later and lets it go.
    const LInfoBarButton& later = dialog->infoBar.GetButton(0);
    ASSERT_STREQ(later.caption, "Later");
    Watched().commands.clear();
    ClickIn(LInfoBarBase::kControlId, later.rect.left + later.rect.Width() / 2.0f,
            later.rect.top + later.rect.Height() / 2.0f);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->infoBar.IsShown(); }, kUserWaitMs));
    EXPECT_EQ(Watched().commands, std::vector<int>{811});
    char remind[260];
    EXPECT_TRUE(LUserSettingsGetString("PushNotifications/n1/", "RemindLater", "", remind) && remind[0]);
}

// No view of the main window takes a file list: files dropped on it are refused.
void CollectDropTargets(GtkWidget* widget, std::vector<std::string>& found) {
    if (GtkTargetList* list = gtk_drag_dest_get_target_list(widget)) {
        int count = 0;
        GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
        // GTK's own toplevels take root-window drops only; files come as a uri list.
        for (int i = 0; i < count; i++)
            if (std::string(entries[i].target) == "text/uri-list") found.push_back(G_OBJECT_TYPE_NAME(widget));
        gtk_target_table_free(entries, count);
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) CollectDropTargets(GTK_WIDGET(c->data), found);
        g_list_free(children);
    }
}

TEST_F(HomeWindow, NothingOnTheMainWindowTakesDroppedFiles) {
    Settle();
    std::vector<std::string> targets;
    CollectDropTargets(GTK_WIDGET(GtkWindowOf(dialog.get())), targets);
    std::string names;
    for (const std::string& name : targets) names += name + " ";
    EXPECT_TRUE(targets.empty()) << names;
}

}  // namespace
