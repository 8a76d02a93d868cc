/*
 * Arranges the controls below the top inset, after LayoutStatusBar may have adjusted the size.
 */
#include "framework/gui/LResizableDialog.h"

void LResizableDialog::OnResize(int clientWidth, int clientHeight) {
    int y = LWindowGetContentTopInset(GetViewHandle());
    LayoutStatusBar(GetViewHandle(), &clientWidth, &clientHeight);
    ArrangeControls(0, y, clientWidth, clientHeight);
}
