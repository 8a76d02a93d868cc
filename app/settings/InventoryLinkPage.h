#pragma once
// The inventory page ("在庫") of the Options dialog: the stock warning of the editors and
// the inventory link's settings, checked against the server when accepted, with the
// item-list download and the warehouse request at a click. Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kInventoryWarnBox = 10001,
    kInventoryLinkBox = 10003,
    kInventoryAuthKeyField = 10005,
    kInventoryAddressField = 10007,
    kInventoryPortField = 10009,
    kInventoryLocationCombo = 10011,
    kInventoryRequestLocationsButton = 10016,
    kInventorySyncNowButton = 10017,
};

class InventoryLinkPage : public LOptionsPage {
public:
    explicit InventoryLinkPage(LProfile* business) : LOptionsPage(business) {}
    void OnInit() override;
    bool OnOK() override { return SaveAndTest(); }
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

    bool SaveAndTest();
    // The fields checked (a tip at the first wrong one) and, with store, written to
    // Misc/Options before an exchange reads them there.
    bool CheckAndStoreSettings(bool store);
    void OnEnableChanged();
    void SyncItemsNow();
    void RequestLocations();

private:
    // A failed test's box: true goes on ("設定を保存").
    bool AcceptFailedTest(const char* heading, const char* message);
};
