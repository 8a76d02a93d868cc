#include "app/settings/OptionsDialog.h"

#include "app/settings/WebAccessOptionsPage.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LPreferencesDialog.h"

bool OpenOptionsDialog(LViewHandle owner, int pageIndex) {
    LPreferencesDialog dialog;
    WebAccessOptionsPage webAccess;
    LDialogGenData description;
    description.Init("Webアクセス", 640, 703, LayoutWebAccessPage, false);
    dialog.AddPage(&webAccess, description, "Webアクセス");
    // The only page is the web access page, whatever index was asked for.
    (void)pageIndex;
    dialog.SetInitialPage(0);
    float scale = dialog.GetBackingScale();
    if (!dialog.CreateCocoaWindow(int(900 * scale), int(780 * scale),
                                  kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
        return false;
    return dialog.RunModal(LWindow::FromViewHandle(owner), kPlacementCentreOnScreen);
}
