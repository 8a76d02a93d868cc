#include "framework/gui/LDialog.h"

#include <algorithm>
#include <cstring>

#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
}  // namespace

void LDialogGenData::Init(const char* titleText, int widthPoints, int heightPoints, LDialogLayoutCallback layout,
                          bool close) {
    strncpy(title, titleText ? titleText : "", sizeof title - 1);
    title[sizeof title - 1] = 0;
    width = widthPoints;
    height = heightPoints;
    callback = layout;
    closeBox = close;
}

LDialog::~LDialog() {
    if (m_panel && IsAlive()) Destroy();
}

int LDialog::GetButtonRowHeight() {
    float h = GetCharHeightPx();
    return Round(0.94f * h) + Round(1.23f * h);
}

int LDialog::GetCancelButtonWidth() {
    return std::max(GetButtonWidth(kCommandCancel), int(96 * GetBackingScale()));
}

void LDialog::LayoutButtonRow(int x, int y, int width, int height) {
    float w = GetCharWidthPx();
    float h = GetCharHeightPx();
    float s = GetBackingScale();
    int buttonHeight = Round(1.23f * h);
    int rowTop = y + height - buttonHeight - Round(0.94f * h);
    MoveControl(kControlIdButtonSeparator, Round(2 * w), rowTop - Round(h), width - 2 * Round(2 * w), Round(2 * s));
    MoveControl(kCommandHelp, std::max(x + Round(2 * w), Round(2 * w)), rowTop, buttonHeight, buttonHeight);
    int right = width - Round(2 * w);
    for (int id : {kCommandOK, kCommandCancel}) {
        if (!HasControl(id)) continue;
        int bw = std::max(GetButtonWidth(id), int(96 * s));
        MoveControl(id, right - bw, rowTop, bw, buttonHeight);
        right -= bw + Round(1.25f * w);
    }
}

bool LDialog::CreateWindowFromGenData(const LDialogGenData& desc) {
    SetResizeNotify(true);
    if (IsAlive()) {
        CenterOnParent();
        Show(true);
        return true;
    }
    float scale = GetBackingScale();
    int width = std::max(0, int(desc.width * scale));
    int height = std::max(GetButtonRowHeight(), int(desc.height * scale));
    if (!CreateCocoaWindow(width, height, kWindowStyleTitled | kWindowStyleClosable, m_panel, 0)) return false;
    GetWindowManager()->SetClosable(desc.closeBox);
    if (desc.callback) desc.callback(this, 0, 0, 1);
    SetTitle(desc.title);
    LayoutButtonRow(0, 0, width, height);
    return true;
}

bool LDialog::DoModal(LViewHandle parentView, const LDialogGenData& desc) {
    if (!CreateWindowFromGenData(desc)) return false;
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}
