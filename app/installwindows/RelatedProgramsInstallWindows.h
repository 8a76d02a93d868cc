#pragma once
// The install page of the related programs: a wizard page that installs every selected
// catalogue row under its progress, asks once whether to retry a failed download and
// sends the user to the manual-download page at most once, then moves the wizard on.
// Also the "-installrelated" face and the seam the exit's offer hands its selection to.
// Main thread.
#include "framework/gui/LProgressDialog.h"

class LRelatedProgramsInstallPage : public LProgressDialog {
public:
    LRelatedProgramsInstallPage();
    void OnInit() override;
    void OnPageActivate() override { Start(); }
    void Step() override { Work(); }
    void Work();
    // On the third status line: the failure question follows at once, so a box of its
    // own would only stand in its way.
    void ShowMessage(const char* text) override { SetStatusText(text, 2); }

    int installedCount = 0;
};

// Creates the page's three status lines and progress bar at (x, y).
void RelatedProgramsInstallLayout(LWindow* page, int x, int y);

class LWizard;
void AddRelatedProgramsInstallPage(LWizard& wizard, LRelatedProgramsInstallPage& page);

// A wizard with only the install page over parentView (0: no parent) for the current
// selection; true when it ran.
bool RunRelatedProgramsInstallOver(LViewHandle parentView);
bool RunRelatedProgramsInstall();

// Starts "<program> -installrelated <mask in lower-case hex>" as a process of its own
// (an argument vector, no shell) without waiting; true when it started.
bool LaunchRelatedProgramsInstall(unsigned mask);

// The shell's related-programs seam (the selection's install page) and the install's
// questions as message boxes.
void RelatedProgramsInstallWindowsInstall();
