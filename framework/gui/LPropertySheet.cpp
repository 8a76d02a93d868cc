/*
 * Keeps a row of tabs and a list of pages in step, so that a tab's index is also its page's index.
 * AddPage builds pages hidden, Open selects one and runs the dialog, and each later change, by
 * click or by call, goes through SwitchTo. SwitchTo tells both pages, swaps them and has FitToPage
 * resize the sheet. Pages must be added after the constructor has made the window and before Open,
 * which links them. The sheet destroys the pages' windows but does not delete the page objects.
 */
#include "framework/gui/LPropertySheet.h"

#include <algorithm>

#include "framework/core/LUtf.h"
#include "framework/gui/LPropertyPage.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
}  // namespace

LPropertySheet::LPropertySheet() {
    // If the window can't be made the sheet stays without tabs, and Open returns false.
    if (!CreateCocoaWindow(1, 1, kWindowStyleTitled | kWindowStyleClosable, false, 0)) return;
    CreateTabViewAtRect(kTabViewId, 0, 0, 10, 10);
    SetTabSelectedCommand(kTabViewId, kTabChangedCommand);
}

LPropertySheet::~LPropertySheet() {
    if (IsAlive()) Destroy();
}

LPropertyPage* LPropertySheet::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

LPropertyPage* LPropertySheet::GetCurrentPage() const { return GetPage(m_current); }

void LPropertySheet::AddPage(LPropertyPage* page, const LDialogGenData& description, const char* label) {
    if (!page) return;
    page->SetSheet(this);
    page->CreateFromDescription(this, &description);
    float s = GetBackingScale();
    int measuredWidth = 0, measuredHeight = 0;
    if (page->layout.HasRows()) {
        // The layout measures in pixels, while minimum sizes are in points. At scale 2 a measured
        // width of 901 becomes 451, which wins over a description width of 400.
        measuredWidth = Round(float(page->layout.minWidth) / s);
        measuredHeight = Round(float(page->layout.minHeight) / s);
    }
    // The layout's measured width raises the minimum width as its height does the
    // minimum height, so no control of a page is cut off at the right.
    page->SetMinimumSize(std::max(description.width, measuredWidth), std::max(description.height, measuredHeight));
    page->Show(false);
    m_largestWidth = std::max(m_largestWidth, description.width);
    m_largestHeight = std::max(m_largestHeight, description.height);
    m_pages.push_back(page);
    // The page is already in the list, so the count less one is its own index: the first page gets
    // tab 0.
    InsertTab(kTabViewId, label ? label : description.title, GetPageCount() - 1);
}

bool LPropertySheet::Open(LViewHandle parentView, const char* title, int startIndex) {
    // The title is kept in the sheet because OnInit is what puts it on the window.
    LTextCopyUtf8(m_title, title ? title : "", sizeof m_title);
    if (!IsAlive()) return false;
    SelectPage(startIndex);
    // The pages stay linked to the sheet: their commands and help belong to it.
    for (LPropertyPage* page : m_pages) LinkEmbeddedWindow(page, this);
    return RunModal(FromViewHandle(parentView), kPlacementCentreOnScreen);
}

void LPropertySheet::SelectPage(int index) {
    if (m_pages.empty()) return;
    // Out-of-range values go to the nearest page: with three pages, 7 selects 2 and -1 selects 0.
    index = std::clamp(index, 0, GetPageCount() - 1);
    SelectTab(kTabViewId, index);
    // Selecting the tab already shown sends nothing.
    SwitchTo(GetSelectedTab(kTabViewId));
}

void LPropertySheet::SwitchTo(int index) {
    // No switching while the sheet goes away.
    if (IsDestroying() || !IsAlive()) return;
    LPropertyPage* next = GetPage(index);
    // This also absorbs a second request for the same page, as when a tab command follows a direct
    // call from SelectPage.
    if (!next || index == m_current) return;
    if (LPropertyPage* old = GetCurrentPage()) {
        old->OnPageDeactivate();
        old->Show(false);
    }
    next->Show(true);
    // Set before OnPageActivate, so that a page asking for the current page there finds itself.
    m_current = index;
    next->OnPageActivate();
    // Marked after OnPageActivate, so a page can recognise its first showing by IsActivated still
    // being false. The mark is not cleared on leaving, and OnOK relies on that.
    next->SetActivated(true);
    next->UpdateControls();
    FitToPage(next);
}

void LPropertySheet::FitToPage(LPropertyPage* page) {
    if (!page) return;
    float s = GetBackingScale();
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int strip = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        char label[260];
        GetTabLabel(kTabViewId, i, label);
        // Label widths become points, get 24 points of room per tab, and go back to pixels: at
        // scale 2, 80 pixels give 40 points, then 64, then 128 pixels.
        int points = int(float(MeasureTextWidth(label)) / s);
        strip += int(float(points + 24) * s);
    }
    // The tab strip can widen the sheet beyond the page's minimum, so that all labels fit.
    int W = std::max(strip, int(s * float(page->GetMinimumWidth())));
    int H = int(s * float(page->GetMinimumHeight()));
    // With scale 1, cw 8, ch 16 and a 400 by 300 page, g is 15, b 20, m 16 and e 14. The tab frame
    // is then 414 by 360 at (9, 7), the page starts at (16, 52), and the client area is 432 by
    // 410.
    int g = Round(0.94f * ch), b = Round(1.23f * ch), m = Round(2 * cw), e = int(s * 14);
    SetControlFrame(kTabViewId, m - e / 2, g / 2, W + e, H + 4 * g);
    int clientWidth = W + 2 * m;
    int clientHeight = H + 4 * g + 2 * g + b;
    page->ArrangeScrollableContent(m, g / 2 + 3 * g, W, H);
    LayoutButtonRow(0, 0, clientWidth, clientHeight);
    SetClientSize(clientWidth, clientHeight, true);
}

void LPropertySheet::OnInit() {
    GetWindowManager()->SetClosable(false);
    SetTitle(m_title);
    CreateButtonUnplaced(kCommandOK, "OK", LButtonOptions());
    SetDefaultButton(kCommandOK);
    CreateButtonUnplaced(kCommandCancel, "キャンセル", LButtonOptions());
    SetCancelButton(kCommandCancel);
    CreateButtonUnplaced(kCommandHelp, "", LButtonOptions());
    // A page chosen earlier was fitted before these buttons existed, so it is fitted again to
    // place them.
    if (m_current < 0) SelectPage(0);
    else FitToPage(GetCurrentPage());
}

void LPropertySheet::OnWindowReady() {
    for (LPropertyPage* page : m_pages) page->OnWindowReady();
}

void LPropertySheet::OnDestroy() {
    // Pages whose window has already gone are skipped.
    for (LPropertyPage* page : m_pages)
        if (page->GetWindowManager()) page->Destroy();
}

bool LPropertySheet::OnOK() {
    for (int i = 0; i < GetPageCount(); ++i) {
        LPropertyPage* page = m_pages[size_t(i)];
        // Pages never shown are not asked.
        if (!page->IsActivated()) continue;
        // The first page to refuse is brought to the front and the rest are not asked. Pages
        // before it have already had their OnOK, so it can run again at the next attempt and must
        // bear repeating.
        if (!page->OnOK()) {
            SelectPage(i);
            return false;
        }
    }
    return true;
}

void LPropertySheet::UpdateControls() {
    if (LPropertyPage* page = GetCurrentPage()) page->UpdateControls();
}

void LPropertySheet::OnCommand(int id, int extraDetail) {
    if (id == kTabChangedCommand) {
        SwitchTo(GetSelectedTab(kTabViewId));
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

void LPropertySheet::OnHelp() {
    if (LPropertyPage* page = GetCurrentPage()) page->OnHelp();
}
