#pragma once
// The device-sync page ("デバイスを同期") of the Options dialog: the linking logic's
// controls on screen, its questions and progress windows over the page. Main thread.
#include "app/settings/DeviceSyncWindowHost.h"
#include "app/settings/LOptionsPage.h"
#include "app/sync/DeviceSyncPage.h"

class LDeviceSyncOptionsPage : public LOptionsPage {
public:
    explicit LDeviceSyncOptionsPage(LProfile* business);
    void OnInit() override;
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;

    DeviceSyncWindowHost host;
    DeviceSyncPage page;

private:
    // The controls into the model before it acts, and the model out to the controls after.
    void ReadControls();
    void ShowModel();
};
