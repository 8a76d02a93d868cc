/*
 * Runs the main window from construction to the end of the program: native window, menus, command
 * handling, layout and a close that may take several passes. The constructor registers the object,
 * CreateMainWindow makes the native window and installs the menu bar, and BuildMenuBar then adds
 * the remaining menus to that bar. Menu choices arrive in OnCommand. Quitting goes from
 * RequestQuit to Close, which posts kCommandQuitContinues to itself until no modal run is left,
 * and then to TeardownAtClose. Item changes go through the installed main menu, so they have no
 * effect before CreateApplicationMenu has run.
 */
#include "framework/gui/LMainWindow.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ctime>

#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LPopupMenuBackend.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Read only by the constructor, so it has to be set before the main window is made.
LMainWindowNotifierFactory g_factory = nullptr;
LMainWindow* g_current = nullptr;

// Halves go away from zero: 85 cells of 7.5 pixels are 637.5, which gives 638.
int Round(float value) { return int(std::lround(value)); }

// The application menu, first in the bar. "Command" keys are Ctrl, "Option" Alt. A Linux
// desktop has no hiding of the other programs nor showing them all again: those two
// commands of the menu are left out.
const LMenuTemplateEntry kApplicationMenu[] = {
    {kCommandAbout, "Orvanta 情報", 0},
    {0, nullptr, 0},
    {kCommandPreferences, "環境設定...", 0},
    {0, nullptr, 0},
    {kCommandHideApplication, "Orvanta を非表示", 0},
    {0, nullptr, 0},
    {kCommandQuit, "Orvanta を終了", 0},
};
const LKeyToCommandMap kApplicationMenuKeys[] = {
    {LKey(kKeyCommand | ',', 0), kCommandPreferences},
    {LKey(kKeyCommand | 'H', 0), kCommandHideApplication},
    {LKey(kKeyCommand | 'Q', 0), kCommandQuit},
};

constexpr int kCommandBringAllToFront = LFourCharCode("bfrt");
constexpr int kCommandArrangeInFront = LFourCharCode("frnt");
// BuildMenuBar and AddHelpLinks pick these entries by position (0 minimize, 1 minimize all, 2
// help, 3 close), so a new entry belongs at the end.
const LKeyToCommandMap kWindowMenuKeys[] = {
    {LKey(kKeyCommand | 'M', 0), kCommandMinimize},
    {LKey(kKeyCommand | kKeyOption | 'M', 0), kCommandMinimizeAll},
    {LKey(kKeyCommand | kKeyShift | '/', 0), kCommandHelpIndex},
    {LKey(kKeyCommand | 'W', 0), kCommandClose},
};

// The Help menu after its first item; 9030 and 9031 carry the pictures 305 and 306.
const LMenuTemplateEntry kHelpMenu[] = {
    {9005, "Orvanta ホームページ", 0},
    {9006, "テクニカルサポートのページ", 0},
    {9007, "改善の提案またはフィードバックを送信", 0},
    {9008, "バグレポートを送信", 0},
    {9010, "ニュースレターを購読", 0},
    {0, nullptr, 0},
    {9030, "FacebookでSolquenに「いいね！」する", 305},
    {9031, "TwitterでSolquenをフォローする", 306},
    {-1, " Orvantaを携帯電話/タブレットで入手", 0},
    {9035, "iOSで入手", 0},
    {-1, nullptr, 0},
    {9002, "関連するプログラムをインストール...", 0},
    {0, nullptr, 0},
    {9009, "Solquen ホームページ", 0},
    {9015, "プライバシー規約", 0},
    {0, nullptr, 0},
    {9405, "新バージョンを確認", 0},
};
constexpr const char* kHelpTitle = "Orvanta 請求書作成ソフト ヘルプ";
// This title and the Help title below also serve as keys: submenus are found and removed by them,
// so creating and looking up must use the same constant.
constexpr const char* kWindowMenuTitle = "ウインドウ";
constexpr const char* kHelpMenuTitle = "ヘルプ";

template <size_t N>
void AddAll(LPopupMenu& menu, const LMenuTemplateEntry (&table)[N], const LKeyToCommandMap* keys, size_t keyCount) {
    int index = 0;
    menu.AddItemsFromTable(table, &index, int(N), keys, keyCount);
}
}  // namespace

void LMainWindow::SetNotifierFactory(LMainWindowNotifierFactory factory) { g_factory = factory; }

LMainWindow* LMainWindow::GetCurrent() { return g_current; }

LMainWindow::LMainWindow() : infoBar(this) {
    startTime = int64_t(time(nullptr));
    if (g_factory) m_notifier = g_factory(this);
    g_current = this;
    // The menu functions take the owner from this record when CreateApplicationMenu installs the
    // bar.
    LSetCurrentMainWindow(this);
    snprintf(settingsName, sizeof settingsName, "%s", "Main");
    snprintf(toolbarIdentifier, sizeof toolbarIdentifier, "%s", "MainToolbar");
}

LMainWindow::~LMainWindow() {
    // Both records are cleared only while they still name this window, so a window registered
    // later keeps its place.
    if (g_current == this) g_current = nullptr;
    if (LGetCurrentMainWindow() == this) LSetCurrentMainWindow(nullptr);
    // Runs after the record above is cleared, so the dying window is not stored as owner again.
    // The bar is uninstalled here while the m_menuBar member still exists; members are destroyed
    // after this body.
    if (m_menuBar.GetMenu() && LMainMenuGet() == m_menuBar.GetMenu()) LMainMenuSet(nullptr);
    if (m_notifier) m_notifier->MainWindowGone();
}

void LMainWindow::ShowNotification(const char* text, const char* title, int timeoutSeconds) {
    // Without a notifier only the text reaches the log; title and timeout are dropped.
    if (m_notifier) m_notifier->Send(text, title, "", timeoutSeconds);
    else LLogTextParam("Notification: ", text ? text : "");
}

bool LMainWindow::CreateMainWindow(int screenWidth, int screenHeight) {
    if (!CreateCocoaWindow(screenWidth, screenHeight, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable,
                           false, 0))
        return false;
    UpdateTitle("");
    CreateApplicationMenu();
    LStatusBar::Create(this);
    infoBar.Create();
    // Posted rather than called; OnCommand receives it and runs ProcessLaunchArguments.
    PostCommand(kCommandProcessLaunchArguments);
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int minWidth = Round(85 * cw), minHeight = Round(33 * ch);
    SetResizableWindow(this);
    SetResizableHandler(this);
    SetMinSize(minWidth, minHeight);
    RestorePlacement("MainWindow", Round(100 * cw), Round(40 * ch), minWidth, minHeight, false);
    OnInit();
    // OnInit may have closed the window. The result is then false as well, FirstRun is not stored
    // and the key monitor is never attached.
    if (!IsAlive()) return false;
    LSettingsSetUserString("Settings", "FirstRun", "1");
    UpdateControls();
    // The monitor is a member of this object, so TeardownAtClose detaches it before the native
    // window is destroyed.
    GetWindowManager()->SetKeyEventMonitor(&m_keyMonitor);
    SetCreated(true);
    FitWindowToScreen();
    UpdateToolBarMenuTitle();
    return true;
}

LWindow* LMainWindow::GetOtherModalWindow() {
    LWindowBackend* backend = LWindowBackend::Get();
    LWindow* modal = backend ? backend->GetModalWindow() : nullptr;
    // A modal window that has been ended only waits for its run to unwind.
    return modal && modal != this && modal->IsModal() && !modal->IsDestroying() ? modal : nullptr;
}

bool LMainWindow::RequestQuit() {
    // Close ends the modal windows one by one; only those that lose nothing by it.
    for (LWindow* modal = GetOtherModalWindow(); modal && modal != this; modal = modal->GetParentWindow())
        if (!modal->EndsWithQuit()) return false;
    // Asked only after every modal window has agreed, and before anything is closed, so a refusal
    // leaves the program as it was.
    if (!OnCancel()) return false;
    if (IsAlive() && GetWindowManager()->IsMiniaturized()) GetWindowManager()->Deminiaturize();
    Close();
    // True means that the close has been started. Close may have returned early to wait for a
    // modal window, so the native window can still exist.
    return true;
}

// May be entered several times for one quit. With two nested dialogs the first pass cancels the
// inner one and the next pass the outer one; a later pass, with no modal run left on the stack,
// does the teardown. Each early return arranges for kCommandQuitContinues, which leads back here.
void LMainWindow::Close() {
    if (m_closing) return;
    LSettingsSetUserString("ToolBarState", settingsName, LToolBar::IsShown() ? "1" : "0");
    if (LWindow* modal = GetOtherModalWindow()) {
        modal->PostCommand(kCommandCancel);
        // Posted after the cancel. If the modal window is still open when this arrives, the next
        // pass simply cancels and posts again.
        PostCommand(kCommandQuitContinues);
        return;
    }
    // A modal run just ended still has its caller on the stack (a list opened from this
    // window's menu): the teardown waits until it has returned.
    if (ModalRunsOnStack()) {
        PostWhenModalRunsReturn(GetViewHandle(), kCommandQuitContinues);
        return;
    }
    // Set only after both waits, or the repeated passes would be turned away at the top. It must
    // precede BeforeTeardown and the event pump, since an event handled there can call Close
    // again. It is not reset, so the teardown below runs once.
    m_closing = true;
    BeforeTeardown();
    // Events already queued are handled while the window still exists.
    if (LWindowBackend* backend = LWindowBackend::Get()) backend->PumpPendingEvents();
    TeardownAtClose();
}

void LMainWindow::TeardownAtClose() {
    EndAboutBox();
    HideToolTip();
    // When the native window has already gone, only the steps that need it are skipped;
    // AfterTeardown still runs.
    if (IsAlive()) {
        // The frame is read while the window still shows: a hidden window's position is
        // not reliable on every window manager.
        SavePlacement("MainWindow");
        LWindow::Show(false);
        // The resize rules and the key monitor point into this object, so they are detached before
        // Destroy.
        SetResizableHandler(nullptr);
        SetResizableWindow(nullptr);
        GetWindowManager()->SetKeyEventMonitor(nullptr);
        Destroy();
    }
    // Has to be set before AfterTeardown, whose exit bookkeeping depends on it.
    if (systemExit) skipUsagePrompts = true;
    AfterTeardown();
}

bool LMainWindow::KeyMonitor::OnMonitoredKey(const LKey& key, bool down, bool repeat) {
    constexpr uint32_t kModifierBits = kKeyCommand | kKeyShift | kKeyOption;
    if (!down) {
        // Releasing an ordinary key keeps just the modifiers: after Command+S is pressed, letting
        // go of S leaves kKeyCommand. A release that carries modifier bits alone changes nothing.
        // Releases are never claimed.
        if (key.code & ~kModifierBits) lastKey &= kModifierBits;
        return false;
    }
    // Recorded before the repeat test below, so a held key also updates it.
    lastKey = key.code;
    // The window's keyboard part answers presses with its shortcuts; repeats and the
    // characters of keys without Ctrl it leaves to the focused control.
    return !repeat && owner->OnUnhandledKey(key);
}

void LMainWindow::OnResize(int clientWidth, int clientHeight) {
    // The client size counts the toolbar's band, but the main window's toolbar stands
    // above its content: the status bar belongs at the bottom of what is left.
    clientHeight -= LWindowGetContentTopInset(GetViewHandle());
    // Stays 0 because the content's origin already lies below the toolbar. With a client height of
    // 600 and an inset of 40, the status bar is laid out for 560, and the info bar and controls
    // get what it leaves.
    int y = 0;
    LayoutStatusBar(GetViewHandle(), &clientWidth, &clientHeight);
    int x = 0;
    infoBar.ReserveSpace(x, y, clientWidth, clientHeight);
    ArrangeControls(x, y, clientWidth, clientHeight);
}

void LMainWindow::SavePlacement(const char* section) {
    // Position and size of the whole window: what the next start's placement restores.
    if (IsAlive()) SavePlacementTopLevel(section);
}

// The window's own commands come first, then the share commands, then the dialog base class. An
// override of HandleShareCommand therefore never sees an id listed in the switch.
void LMainWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandProcessLaunchArguments:
        ProcessLaunchArguments();
        return;
    case kCommandHelpIndex:
    case kCommandHelp:
        OnHelp();
        return;
    case kCommandToggleToolbar:
        ToggleToolBar();
        return;
    // The continuation that Close arranged for itself while a modal window was ending.
    case kCommandQuitContinues:
        Close();
        return;
    case kCommandAbout:
        RunAboutBox();
        return;
    case kCommandClose:
    // Closing or cancelling the main window only hides it and the program goes on;
    // kCommandMaximize shows it again. Ending the program takes kCommandQuit.
    case kCommandCancel:
        LWindow::Show(false);
        return;
    // Hiding the application is carried out as miniaturizing its main window.
    case kCommandHideApplication:
    case kCommandMinimize:
        if (IsAlive() && !GetWindowManager()->IsMiniaturized()) GetWindowManager()->Miniaturize();
        return;
    case kCommandMinimizeAll:
        if (IsAlive()) GetWindowManager()->Miniaturize();
        return;
    case kCommandMaximize:
        MaximizeCommand();
        return;
    case kCommandPreferences:
        ShowPreferences();
        return;
    case kCommandQuit:
        // The result is not needed: after a refusal the program just carries on.
        RequestQuit();
        return;
    default:
        break;
    }
    if (HandleShareCommand(id)) return;
    LKeyDialog::OnCommand(id, extraDetail);
}

void LMainWindow::ToggleToolBar() {
    // The window keeps its place and size: the band takes its height from the content
    // or gives it back, and the content is laid out again for its new height, so the
    // status bar stays at the bottom edge.
    int x = 0, y = 0, width = 0, height = 0;
    bool placed = IsAlive();
    if (placed) {
        // Read before the toolbar changes, so that the same outer frame can be put back
        // afterwards.
        GetWindowPosPixels(&x, &y);
        GetWindowSizePixels(&width, &height);
    }
    LToolBar::Show(!LToolBar::IsShown());
    if (placed && width > 0 && height > 0) {
        SetWindowRect(x, y, width, height);
        int clientWidth = 0, clientHeight = 0;
        GetClientSizePixels(&clientWidth, &clientHeight);
        // The outer size is the same as before, so the layout is run directly instead of relying
        // on a resize event.
        OnResize(clientWidth, clientHeight);
    }
    UpdateToolBarMenuTitle();
}

void LMainWindow::UpdateToolBarMenuTitle() {
    // The title names what the command will do next: while the toolbar is shown, the item offers
    // to hide it.
    MenuSetItemTitle(kCommandToggleToolbar, LToolBar::IsShown() ? kToolBarHideTitle : kToolBarShowTitle);
}

void LMainWindow::MaximizeCommand() {
    if (!IsAlive()) return;
    LWindowPeer* peer = GetWindowManager();
    // One state is handled per command, miniaturized first: such a window only comes back, and
    // zooming it takes another command.
    if (peer->IsMiniaturized()) {
        peer->Deminiaturize();
    } else if (!IsVisible()) {
        LWindow::Show(true);
        peer->BringToFront();
    } else {
        peer->Zoom(!peer->IsZoomed());
    }
}

void LMainWindow::BringToFront() {
    if (!IsAlive()) return;
    LWindowPeer* peer = GetWindowManager();
    if (peer->IsMiniaturized()) peer->Deminiaturize();
    LWindow::Show(true);
    peer->BringToFront();
}

void LMainWindow::UpdateTitle(const char* path) {
    const char* file = path ? path : "";
    // Both kinds of separator count, and the part after the last one is kept: "/data/a.db" gives
    // "Orvanta - a.db". A path that ends in a separator leaves an empty file part after the dash.
    for (const char* p = file; *p; p++)
        if (*p == '/' || *p == '\\') file = p + 1;
    char part[260];
    // At most 259 bytes are kept, which together with the 10 of "Orvanta - " fit the 300 of
    // m_title.
    snprintf(part, sizeof part, "%s", file);
    if (path && *path) snprintf(m_title, sizeof m_title, "Orvanta - %s", part);
    else snprintf(m_title, sizeof m_title, "%s", "Orvanta");
    SetTitle(m_title);
}

void LMainWindow::CreateApplicationMenu() {
    // Without a bar nothing is installed, and BuildMenuBar later returns at once for the same
    // reason.
    if (!m_menuBar.CreateBar(this, "MainMenu")) return;
    LPopupMenu application;
    if (application.Create(this, "Orvanta")) {
        AddAll(application, kApplicationMenu, kApplicationMenuKeys, std::size(kApplicationMenuKeys));
        m_menuBar.AddSubmenu(application, "Orvanta");
    }
    // The bar is installed even when the application submenu could not be made.
    LMainMenuSet(m_menuBar.GetMenu());
}

void LMainWindow::BuildMenuBar(const LMenuTemplateEntry* table, int count, const LKeyToCommandMap* shortcuts,
                               size_t shortcutCount) {
    if (!m_menuBar.GetMenu()) return;
    if (table && count > 0) {
        // No increment here: AddSubmenuFromTable returns the index after the entries it used, so
        // it has to move forward for the loop to end.
        for (int index = 0; index < count;)
            index = m_menuBar.AddSubmenuFromTable(table, index, count, shortcuts, shortcutCount);
    }
    // Existing Window and Help menus are taken out first, so that a repeated call does not double
    // them and the new ones stand behind the table's menus.
    m_menuBar.RemoveSubmenu(kWindowMenuTitle);
    m_menuBar.RemoveSubmenu(kHelpMenuTitle);
    // The registered help menu was the submenu just removed; the new one is registered below once
    // it is in the bar.
    LMainMenuSetHelpMenu(nullptr);

    LPopupMenu window;
    if (window.Create(this, kWindowMenuTitle)) {
        window.AddSeparator();
        window.AddItem(kCommandMaximize, "最大化");
        window.AddItemWithShortcut(kCommandMinimize, "最小化", kWindowMenuKeys[0].key);
        window.AddItemWithShortcut(kCommandMinimizeAll, "全てを最小化", kWindowMenuKeys[1].key);
        window.AddSeparator();
        window.AddItem(kCommandBringAllToFront, "全てを前面にもってくる");
        window.AddItem(kCommandArrangeInFront, "正面にアレンジ");
        window.AddSeparator();
        // Takes the toolbar's present state, since UpdateToolBarMenuTitle can only retitle an item
        // that already exists.
        window.AddItem(kCommandToggleToolbar, LToolBar::IsShown() ? kToolBarHideTitle : kToolBarShowTitle);
        m_menuBar.AddSubmenu(window, kWindowMenuTitle);
    }
    LPopupMenu help;
    if (help.Create(this, kHelpMenuTitle)) {
        help.AddItemWithShortcut(kCommandHelpIndex, kHelpTitle, kWindowMenuKeys[2].key);
        help.AddSeparator();
        AddAll(help, kHelpMenu, nullptr, 0);
        m_menuBar.AddSubmenu(help, kHelpMenuTitle);
        LMainMenuSetHelpMenu(m_menuBar.FindSubmenu(kHelpMenuTitle));
    }
    // The close item ends the File menu: "ファイル", else the table's first menu.
    LPopupMenuBackend* backend = LPopupMenuBackend::Get();
    LMenuRef file = m_menuBar.FindSubmenu("ファイル");
    if (!file && table && count > 0 && backend) {
        char title[260];
        // Position 0 is the application menu, so position 1 is the table's first menu. If the
        // table added none, the Window menu stands there, and the comparison keeps the close item
        // out of it.
        if (m_menuBar.GetItemTitle(1, title) && strcmp(title, kWindowMenuTitle) != 0) file = m_menuBar.FindSubmenu(title);
    }
    if (file && backend) {
        backend->AddSeparator(file);
        backend->AddItem(file, kCommandClose, "ウインドウを閉じる", &kWindowMenuKeys[3].key, 0);
    }
}

void LMainWindow::AddHelpLinks(const char* const* titles, int count) {
    LMenuRef help = m_menuBar.FindSubmenu(kHelpMenuTitle);
    LPopupMenuBackend* backend = LPopupMenuBackend::Get();
    // The Help menu comes from BuildMenuBar, so links added before that call are dropped.
    if (!help || !backend) return;
    if (backend->GetItemCount(help) == 0)
        backend->AddItem(help, kCommandHelpIndex, kHelpTitle, &kWindowMenuKeys[2].key, 0);
    // Looks at the first title only: when it is empty, later links follow without a separator.
    if (count > 0 && titles && titles[0] && *titles[0] && backend->GetItemCount(help) > 0) backend->AddSeparator(help);
    // The command keeps the title's position, gaps included: "A", "", "C" become 9021 and 9023.
    // Nine titles end at 9029; a tenth would share 9030 with an entry of kHelpMenu.
    for (int i = 0; i < count; i++)
        if (titles && titles[i] && *titles[i]) backend->AddItem(help, 9021 + i, titles[i], nullptr, 0);
}

void LMainWindow::MenuEnableItem(int command, bool enable) { LMainMenuEnableItem(command, enable); }
bool LMainWindow::MenuIsItemEnabled(int command) { return LMainMenuIsItemEnabled(command); }
void LMainWindow::MenuSetItemTitle(int command, const char* title) { LMainMenuSetItemTitle(command, title); }

void LMainWindowVisitMenuImages(void (*visit)(int imageId, void* context), void* context) {
    // Reads the constant table and not a live menu, so it needs no window. Entries with image id 0
    // are passed over, which leaves 305 and then 306.
    for (const LMenuTemplateEntry& entry : kHelpMenu)
        if (entry.imageId > 0) visit(entry.imageId, context);
}
