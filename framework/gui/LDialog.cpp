#include "framework/gui/LDialog.h"

#include <algorithm>

#include "framework/core/LUtf.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
// The standard row (extraId 0): separator, help at the left, OK then Cancel from the
// right. With an extra control the separator is a character high, help has no lower
// bound and the extra button or check box goes left of Cancel at its natural width.
void PlaceButtonRow(LWindow* window, int extraId, int x, int y, int width, int height) {
    float w = window->GetCharWidthPx();
    float h = window->GetCharHeightPx();
    float s = window->GetBackingScale();
    int buttonHeight = Round(1.23f * h);
    int rowTop = y + height - buttonHeight - Round(0.94f * h);
    int margin = Round(2 * w);
    window->MoveControl(kControlIdButtonSeparator, margin, rowTop - Round(h), width - 2 * margin,
                        extraId ? Round(h) : Round(2 * s));
    window->MoveControl(kCommandHelp, extraId ? x + margin : std::max(x + margin, margin), rowTop, buttonHeight,
                        buttonHeight);
    int right = width - margin;
    for (int id : {kCommandOK, kCommandCancel}) {
        if (!window->HasControl(id)) continue;
        int bw = std::max(window->GetButtonWidth(id), int(96 * s));
        window->MoveControl(id, right - bw, rowTop, bw, buttonHeight);
        right -= bw + Round(1.25f * w);
    }
    if (!extraId) return;
    LControlKind kind = window->GetControlKind(extraId);
    if (!LControlKindIsButton(kind)) return;
    int ew = kind == LControlKind::CheckBox ? window->MeasureCheckBoxWidth(extraId) : window->GetButtonWidth(extraId);
    window->MoveControl(extraId, right - ew, rowTop, ew, buttonHeight);
}
}  // namespace

void LDialogGenData::Init(const char* titleText, int widthPoints, int heightPoints, LDialogLayoutCallback layout,
                          bool close) {
    // Cut on a character boundary: half a character would reach GTK as invalid text.
    title[0] = 0;
    if (titleText) LTextCopyUtf8(title, titleText, sizeof title);
    width = widthPoints;
    height = heightPoints;
    callback = layout;
    closeBox = close;
}

LDialog::~LDialog() {
    if (m_panel && IsAlive()) Destroy();
}

bool LDialog::RunModal(LWindow* parent, int placementMode) {
    bool result = LWindow::RunModal(parent, placementMode);
    layout.DeleteRows();
    return result;
}

void LDialog::ArrangeControls(int x, int y, int width, int height) {
    if (layout.HasRows()) layout.Place(this, x, y, width, height);
}

int LDialog::GetButtonRowHeight() {
    float h = GetCharHeightPx();
    return Round(0.94f * h) + Round(1.23f * h);
}

void LDialog::LayoutButtonRow(int x, int y, int width, int height) {
    PlaceButtonRow(this, 0, x, y, width, height);
}

void LWindow::LayoutButtonRowWithExtra(int extraId, int x, int y, int width, int height) {
    PlaceButtonRow(this, extraId, x, y, width, height);
}

bool LDialog::CreateAndRunModalAtSize(LViewHandle parentView, float widthChars, float heightChars) {
    if (!CreateCocoaWindow(Round(widthChars * GetCharWidthPx()), Round(heightChars * GetCharHeightPx()),
                           kWindowStyleTitled | kWindowStyleClosable, m_panel, 0))
        return false;
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}

bool LDialog::DoModalWithSize(LViewHandle parentView, int width, int height) {
    float s = GetBackingScale();
    if (!CreateCocoaWindow(int(2 * width * s), int(2 * height * s), kWindowStyleTitled | kWindowStyleClosable, m_panel,
                           0))
        return false;
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}

bool LDialog::CreateWindowFromGenData(const LDialogGenData& desc) {
    SetResizeNotify(true);
    if (IsAlive()) {
        CenterOnParent();
        Show(true);
        return true;
    }
    float scale = GetBackingScale();
    int minWidth = 0, minHeight = 0;
    if (layout.HasRows()) {
        layout.MeasureDefault();
        minWidth = layout.minWidth;
        minHeight = layout.minHeight;
    }
    int width = std::max(minWidth, int(desc.width * scale));
    int height = std::max(minHeight + GetButtonRowHeight(), int(desc.height * scale));
    if (!CreateCocoaWindow(width, height, kWindowStyleTitled | kWindowStyleClosable, m_panel, 0)) return false;
    // The new window measures its own character cell (at its screen's scale): when that
    // makes the button row taller than the row reserved above, the window grows by the
    // difference so the buttons are not cut off at the bottom.
    int needed = minHeight + GetButtonRowHeight();
    if (height < needed) {
        height = needed;
        SetClientSize(width, height, false);
    }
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
