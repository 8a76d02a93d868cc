#include "app/settings/OptionsDialog.h"

#include "app/settings/LOptionsDialog.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LPreferencesDialog.h"
#include "framework/gui/LWindowBackend.h"

#include <algorithm>

bool OpenOptionsDialog(LViewHandle owner, int pageIndex) {
    LOptionsDialog dialog;
    WebAccessOptionsPage webAccess;
    LDialogGenData description;
    description.Init("Webアクセス", 640, 703, LayoutWebAccessPage, false);
    dialog.AddPage(&webAccess, description, "Webアクセス");
    // The only page is the web access page, whatever index was asked for.
    (void)pageIndex;
    dialog.SetInitialPage(0);
    // The whole page where the screen has room, else as much as fits: the page then
    // scrolls up and down only, its full width shown beside the page list with room for
    // the vertical scroll bar. The height leaves room for the window's title bar, so a
    // laptop's 768 lines still show the account buttons.
    float scale = dialog.GetBackingScale();
    int width = int(1000 * scale), height = int(800 * scale);
    if (LWindowBackend* backend = LWindowBackend::Get()) {
        int left = 0, top = 0, right = 0, bottom = 0;
        backend->GetMainScreenWorkArea(&left, &top, &right, &bottom);
        int margin = int(40 * scale);
        if (right - left > 2 * margin) width = std::min(width, right - left - margin);
        if (bottom - top > 2 * margin) height = std::min(height, bottom - top - margin);
    }
    if (!dialog.CreateCocoaWindow(width, height,
                                  kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
        return false;
    return dialog.RunModal(LWindow::FromViewHandle(owner), kPlacementCentreOnScreen);
}
