#include "framework/gui/LResizableDialog.h"

void LResizableDialog::OnResize(int clientWidth, int clientHeight) {
    int y = LWindowGetContentTopInset(GetViewHandle());
    LayoutStatusBar(GetViewHandle(), &clientWidth, &clientHeight);
    ArrangeControls(0, y, clientWidth, clientHeight);
}

bool LResizableDialog::CreateChildAndRunModal(LViewHandle parentView, int widthChars, int heightChars,
                                              int minWidthChars, int minHeightChars) {
    if (IsAlive()) {
        Show(true);
        return false;
    }
    auto round = [](float v) { return int(v + 0.5f); };
    float w = GetCharWidthPx();
    float h = GetCharHeightPx();
    if (!CreateCocoaWindow(round(w * widthChars), round(h * heightChars),
                           kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
        return false;
    SetResizableWindow(this);
    SetResizableHandler(this);
    SetMinSize(round(w * minWidthChars), round(h * minHeightChars));
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}
