#pragma once
// The main window's commands as data: the main menu, the toolbar and the shortcut table,
// and one table from command id to the action it runs on the main window. The window
// implements MainCommandTarget; everything else here needs no window. Main thread.
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "framework/core/LKey.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LToolBar.h"

// The main menu as the menu builder reads it ("&" marks the mnemonic letter).
constexpr size_t kMainMenuEntryCount = 74;
extern const LMenuTemplateEntry kMainMenuTable[kMainMenuEntryCount];
// The main toolbar, in display order: drop-downs 103 and 3000 and a separator.
constexpr size_t kMainToolBarItemCount = 7;
extern const LToolBarItem kMainToolBarItems[kMainToolBarItemCount];
// The help links of the Help menu: 9021 is "チュートリアル動画".
struct MainHelpLink {
    const char* title;
    const char* page;
};
extern const MainHelpLink kMainHelpLinks[1];
// The shortcut table of the menu bar, the toolbar and the main window's keys: the
// framework's kShortcutsMainWindow (15 entries).
const LKeyToCommandMap* MainShortcutTable();
size_t MainShortcutCount();

enum class MainAction {
    None,
    ReportMenu,
    NewInvoice,
    QuickEntry,
    NewPayment,
    NewQuote,
    NewOrder,
    NewCreditNote,
    MultipleBusinesses,
    MultipleCurrencies,
    ReturnsAndRefunds,
    NewItem,
    NewCustomer,
    Options,
    RunSibling,
    RunReport,
    ShowAllReports,
    OpenList,
    CustomerStatements,
    RecurringInvoices,
    RecurringOrders,
    AutomaticStatements,
    Backup,
    Restore,
    OptionsLogoPage,
    NoLogo,
    Tutorial,
    WebAccess,
    CsvImport,
    ShowApplication,
    ListsMenu,
    SyncNow,
    WakeItemSync,
    HelpLink,
    HideWindow,
};

// What runs after an action (the main window's refreshes).
enum : unsigned {
    kRefreshCompanyTitle = 1,
    kRefreshListStates = 2,
    kRefreshTodoStates = 4,
    kRefreshStartupNotices = 8,
    kRefreshExplorerStates = 16,
};

// The main window as the commands see it. Actions whose windows are not there yet
// answer false from IsActionAvailable: their menu items and toolbar buttons are then
// disabled and their commands do nothing.
class MainCommandTarget {
public:
    virtual ~MainCommandTarget() = default;
    virtual bool IsActionAvailable(MainAction action) = 0;
    // The same for one command of the action (the list openers differ by command).
    virtual bool IsCommandAvailable(MainAction action, int command) { return IsActionAvailable(action); }
    // Runs the action's window or routine; command tells the list, report, sibling
    // program or import it is for.
    virtual void RunAction(MainAction action, int command, int detail) = 0;
    // After the action: the refreshes of the kRefresh… bits.
    virtual void Refresh(unsigned what) = 0;
    // The main window's own command handler.
    virtual void DefaultCommand(int command, int detail) = 0;
    // The help-link table; false when it does not take the command.
    virtual bool HandleHelpLink(int command) = 0;
    virtual bool IsItemSyncRunning() = 0;
    virtual void WakeItemSync() = 0;
    virtual void HideMainWindow() = 0;
    // The data folder of the active business (260 bytes).
    virtual const char* ActiveDataFolder() = 0;
    virtual void RestartInventorySync() = 0;
    virtual time_t Now() { return time(nullptr); }
};

// The key of the maker's program a command of "他のプログラムを起動" runs (1101 the
// accounting program, 1104 the inventory program, 1103 the customer manager); null for
// any other command.
const char* MainSiblingProgramKey(int command);

// The action of a command; MainAction::None for a command the table does not hold.
MainAction MainCommandAction(int command);
// Runs the command's action (with what the table says comes after it); commands the
// table does not hold go to the window's own handler. False when the action is not
// available and nothing ran.
bool DispatchMainCommand(MainCommandTarget& target, int command, int detail);
// Calls enable for every command of the main menu and the toolbar with whether its
// action is available.
void UpdateMainCommandStates(MainCommandTarget& target, void (*enable)(int command, bool on, void* context),
                             void* context);
