#include "app/settings/LOptionsDialog.h"

#include "framework/gui/LWindowCommands.h"

void LOptionsDialog::OnInit() {
    LPreferencesDialog::OnInit();
    // Each page stores what it shows: the button says so.
    SetButtonText(kCommandOK, "保存");
}
