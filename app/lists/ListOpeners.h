#pragma once
// The main window's openers of the record lists, the new-customer and new-item dialogs
// and the runs of due recurring documents, as one table. An entry whose window is not
// built yet has no run: its command is disabled wherever it shows (menu, toolbar,
// explorer bar, the lists menu, the home diagram). Main thread.
#include <cstddef>

class LProfile;
class LWindow;

// What an opener needs of the main window.
class ListOpenerHost {
public:
    virtual ~ListOpenerHost() = default;
    virtual LWindow& OpenerWindow() = 0;
    virtual LProfile& OpenerProfile() = 0;
    // A message in the main window's info bar, without buttons.
    virtual void ShowInfoBarText(const char* text) = 0;
};

struct ListOpener {
    int command;
    // The entry of the lists menu (command 3000); null: not in it.
    const char* menuTitle;
    // Window key and sizes in characters (null key: no list window of its own).
    const char* windowKey;
    int width, height, minWidth, minHeight;
    // Null until the window exists.
    void (*run)(ListOpenerHost& host, const ListOpener& opener);
    // The main window's notices follow the run.
    bool startupNotices;
};

extern const ListOpener kListOpeners[];
extern const size_t kListOpenerCount;

const ListOpener* FindListOpener(int command);
// Whether the command is an opener whose window exists.
bool ListOpenerAvailable(int command);
// Runs the opener; false for a command that is no available opener.
bool RunListOpener(ListOpenerHost& host, int command);
// The lists menu at the mouse: 1301…1310 with 1313, each with its shortcut of the main
// window's key table, unavailable ones disabled.
void ShowListsMenu(LWindow& mainWindow);

// Fills the editors' picker table with the list windows in select mode (at start-up).
void InstallListPickers();

// The texts of the due runs when nothing is due.
constexpr const char* kNoRecurringInvoiceDue = "記録予定の定期請求はありません。";
constexpr const char* kNoRecurringOrderDue = "記録予定の定期注文はありません。";
