/*
 * Keeps the sync model and the page's controls in step. A command, a refresh or a save first
 * copies the two check boxes into the model, then lets the model act; after a command or refresh
 * its state is painted back.
 */
#include "app/settings/LDeviceSyncOptionsPage.h"

LDeviceSyncOptionsPage::LDeviceSyncOptionsPage(LProfile* business)
    : LOptionsPage(business), host(*this, kDeviceSyncDropboxChoice), page(host) {}

void LDeviceSyncOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    page.OnInit();
    ShowModel();
}

void LDeviceSyncOptionsPage::ReadControls() {
    page.enableBox = GetCheck(kDeviceSyncEnableBox);
    page.dropboxChoice = GetCheck(kDeviceSyncDropboxChoice);
}

void LDeviceSyncOptionsPage::ShowModel() {
    // The window may be gone once a command has run, and then there are no controls to write to.
    if (!IsAlive()) return;
    SetCheck(kDeviceSyncEnableBox, page.enableBox);
    SetCheck(kDeviceSyncDropboxChoice, page.dropboxChoice);
    SetControlText(kDeviceSyncPrefixField, page.prefix);
    EnableControl(kDeviceSyncEnableBox, page.enableBoxEnabled && !page.busy);
    EnableControl(kDeviceSyncDropboxChoice, page.dropboxChoiceEnabled);
    EnableControl(kDeviceSyncPrefixField, false);
    EnableControl(kDeviceSyncLinkButton, page.linkButtonEnabled);
    EnableControl(kDeviceSyncUnlinkButton, page.unlinkButtonEnabled);
}

void LDeviceSyncOptionsPage::UpdateControls() {
    if (!initialised) return;
    ReadControls();
    page.Refresh();
    ShowModel();
}

void LDeviceSyncOptionsPage::OnCommand(int id, int extraDetail) {
    if (id != kDeviceSyncEnableBox && id != kDeviceSyncDropboxChoice && id != kDeviceSyncLinkButton &&
        id != kDeviceSyncUnlinkButton) {
        LOptionsPage::OnCommand(id, extraDetail);
        return;
    }
    ReadControls();
    page.OnCommand(id);
    ShowModel();
}

bool LDeviceSyncOptionsPage::OnOK() {
    // A page that was never opened has no input to read, so it reports success and saves nothing.
    if (!initialised) return true;
    ReadControls();
    return page.Save();
}
