#pragma once
// The web access page of the Options dialog: the web server switch, access from the
// Internet with the routing wizard and status, the two addresses, and the list of web
// accounts. While the page exists it owns the engine's progress windows. Main thread.
#include <string>
#include <vector>

#include "app/settings/LOptionsPage.h"

enum : int {
    kWebAccessEnabledId = 10002,
    kWebAccessLocalLabelId = 10006,
    kWebAccessLocalLinkId = 10007,
    kWebAccessPublicId = 10009,
    kWebAccessPublicLabelId = 10013,
    kWebAccessPublicLinkId = 10014,
    kWebAccessWizardId = 10016,
    kWebAccessStatusLabelId = 10018,
    kWebAccessStatusId = 10019,
    kWebAccessKbLabelId = 10021,
    kWebAccessKbLinkId = 10022,
    kWebAccessRoutingId = 10024,
    kWebAccessAccountsId = 10028,
    kWebAccessAddId = 10030,
    kWebAccessDeleteId = 10031,
    kWebAccessEditId = 10032,
    kWebAccessFoldersId = 10033,
    kWebAccessFolderId = 10034,
    kWebAccessMakePrivateId = 10035,
    kWebAccessSelectionCommand = 10040,
};

// The page's controls at their places in points from (x, y).
void LayoutWebAccessPage(LWindow* window, int x, int y, int withButtons);

class WebAccessOptionsPage : public LOptionsPage {
public:
    explicit WebAccessOptionsPage(LProfile* business = nullptr) : LOptionsPage(business) {}
    ~WebAccessOptionsPage() override;

    void OnInit() override;
    void OnDestroy() override;
    // Stores "Enabled" of each account whose check the user changed.
    bool OnOK() override;
    void OnHelp() override;
    void OnCommand(int id, int extraDetail) override;
    void UpdateControls() override;
    // The web server's switch as the settings have it now (after a failed start).
    void ShowWebServerState();

    // The routing status, the knowledge-base link and the two address links.
    void ShowRoutingStatus();
    // Fills the account list again (sorted by address).
    void FillAccounts();
    // Which folder of the data keeps the web server from starting, and why, with the
    // offer to make it private; nothing shown while every folder is sound.
    void ShowFolderState();

    // The page while it is built (null when none), for tests that work it.
    static WebAccessOptionsPage* Current();

private:
    void OnPublicCommand();
    void DeleteSelected();
    void EditSelected();

    std::vector<std::string> m_ids;
    std::vector<bool> m_loadedChecks;
};

// Posts the settings-changed message (30) to the main window; the main window installs
// it. Null: nothing is posted.
void WebAccessSetSettingsChangedNotifier(void (*notify)());
// The confirmation asked before access from the Internet is switched on.
extern const char* const kWebAccessPublicWarning;
extern const char* const kWebAccessWizardIncomplete;
