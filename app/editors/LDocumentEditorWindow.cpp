#include "app/editors/LDocumentEditorWindow.h"

#include "app/editors/GridKeys.h"
#include "app/records/LProfile.h"
#include "framework/core/LKey.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

bool DiscountColumnHidden(LProfile* business) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    return options.GetBool("DontShowDiscountColumn", 1);
}

}  // namespace

LDocumentEditorWindow::LDocumentEditorWindow(LProfile* profile, const char* documentType, bool stockWarnings,
                                             const char* section)
    : business(profile),
      grid(profile, documentType, DiscountColumnHidden(profile), stockWarnings, kGridChangeMessage),
      timers(this),
      m_section(section) {}

LDocumentEditorWindow::~LDocumentEditorWindow() { timers.KillAllTimers(); }

bool LDocumentEditorWindow::OpenEditor(LViewHandle parentView, int widthChars, int heightChars, int minWidthChars,
                                       int minHeightChars) {
    return CreateChildAndRunModal(parentView, m_section, widthChars, heightChars, minWidthChars, minHeightChars);
}

void LDocumentEditorWindow::OnInit() {
    LInterWinMessageHandler::Attach(this);
    grid.Attach(this);
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
}

void LDocumentEditorWindow::OnDestroy() {
    timers.KillAllTimers();
    grid.Destroy();
    LInterWinMessageHandler::Detach();
    SavePlacement(m_section);
    LResizableDialog::OnDestroy();
}

void LDocumentEditorWindow::OnCommand(int id, int extraDetail) {
    if (id == int(kGridDeleteKey)) {
        GridHandleKeyCommand(grid, kGridDeleteKey);
        return;
    }
    if (id == kGridTaxSettingsChangedCommand) {
        OnTaxSettingsChanged();
        return;
    }
    LResizableDialog::OnCommand(id, extraDetail);
}

bool LDocumentEditorWindow::OnUnhandledKey(const LKey& key) {
    if (GridHandleKeyCommand(grid, key.code)) return true;
    return LResizableDialog::OnUnhandledKey(key);
}

void LDocumentEditorWindow::OnInterWinMessage(int id, int64_t, int64_t) {
    if (id != kGridChangeMessage) return;
    Recompute();
    UpdateControls();
}

void LDocumentEditorWindow::Recompute() { grid.RecomputeFixedPercentageDiscount(); }

void LDocumentEditorWindow::OnTaxSettingsChanged() {
    Recompute();
    UpdateControls();
}

void LDocumentEditorWindow::GetGridRect(int x, int y, int width, int height, int* gx, int* gy, int* gw, int* gh) {
    int margin = int(GetCharWidthPx() + 0.5f);
    *gx = x + margin;
    *gy = y + margin;
    *gw = width - 2 * margin;
    *gh = height - 2 * margin - (HasControl(kCommandOK) ? GetButtonRowHeight() : 0);
}

void LDocumentEditorWindow::ArrangeControls(int x, int y, int width, int height) {
    LResizableDialog::ArrangeControls(x, y, width, height);
    int gx, gy, gw, gh;
    GetGridRect(x, y, width, height, &gx, &gy, &gw, &gh);
    if (grid.GetWindowManager()) grid.ArrangeScrollableContent(gx, gy, gw > 0 ? gw : 0, gh > 0 ? gh : 0);
    if (HasControl(kCommandOK)) LayoutButtonRow(x, y, width, height);
}
