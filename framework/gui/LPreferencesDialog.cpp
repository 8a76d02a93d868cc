#include "framework/gui/LPreferencesDialog.h"

#include <algorithm>

#include "framework/core/LUtf.h"
#include "framework/gui/LGUILayoutItemTemplate.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
}  // namespace

void LPreferencesDialog::AddPage(LPreferencesPage* page, const LDialogGenData& description, const char* name) {
    if (!page) return;
    page->description = std::make_unique<LDialogGenData>(description);
    page->pageIndex = int(m_pages.size());
    LTextCopyUtf8(page->name, name ? name : "", sizeof page->name);
    m_pages.push_back(page);
}

void LPreferencesDialog::AddChildPage(LPreferencesPage* parent, LPreferencesPage* page,
                                      const LDialogGenData& description, const char* name) {
    if (!parent || !page || std::find(m_pages.begin(), m_pages.end(), parent) == m_pages.end()) return;
    parent->hasChildren = true;
    page->isChild = true;
    page->parentIndex = parent->pageIndex;
    AddPage(page, description, name);
}

LPreferencesPage* LPreferencesDialog::GetPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

void LPreferencesDialog::CreateButtons() {
    CreateOkButton(0, -300, 96);
    CreateCancelButton(0, -300, 96);
    CreateHelpButton(0, -300);
}

void LPreferencesDialog::OnInit() {
    SetTitle("Orvantaの環境設定");
    const uint32_t flags = 6;
    CreateTreeView(kPageList, &flags);
    AttachTreeViewManager(kPageList);
    for (LPreferencesPage* page : m_pages)
        if (page->hasChildren || !page->isChild)
            page->listItem = AddTreeViewItem(kPageList, page->name, -1, uint64_t(page->pageIndex), nullptr, nullptr);
    for (LPreferencesPage* page : m_pages) {
        LPreferencesPage* parent = page->isChild ? GetPage(page->parentIndex) : nullptr;
        if (!parent || page->hasChildren) continue;
        page->parentListItem = parent->listItem;
        page->listItem = AddTreeViewItemFirst(kPageList, page->name, -1, uint64_t(page->pageIndex), parent->listItem);
    }
    CreateButtons();
    SetTreeViewSelectionCommand(kPageList, kListSelectionChanged);
    m_currentPage = initialPage < int(m_pages.size()) ? initialPage : 0;
    if (m_pages.empty()) return;
    CreateButton(kBackButton, "戻る");
    LStaticTextStyle left;
    left.alignment = 0;
    CreateStaticTextAligned(kPageTitle, m_pages[size_t(m_currentPage)]->name, left);
    Refit();
    if (!(m_narrow && initialPage == 0)) {
        SelectTreeViewItem(kPageList, m_pages[size_t(m_currentPage)]->listItem);
        OnCommand(kListSelectionChanged, 0);
    }
}

void LPreferencesDialog::SwitchTo(int index) {
    LPreferencesPage* next = GetPage(index);
    if (!next) return;
    LPreferencesPage* current = GetPage(m_currentPage);
    if (current && current != next && current->initialised) {
        current->OnPageHidden(index);
        current->Show(false);
    }
    m_currentPage = index;
    if (!next->initialised) {
        next->CreateFromDescription(this, next->description.get());
        next->initialised = true;
    }
    next->Show(true);
    next->OnPageShown();
    m_selectedListItem = next->listItem;
    Refit();
}

void LPreferencesDialog::Refit() {
    // A page switch may leave the frame reaching past the screen: it is cut to the work
    // area first, then the panes are placed in what is left. Before the window shows,
    // its placement was already cut to the work area and it is about to be placed.
    if (IsVisible() && FitWindowToScreen()) return;
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnSize(w, h);
}

void LPreferencesDialog::OnCommand(int id, int extraDetail) {
    if (id == kListSelectionChanged) {
        LTreeViewItem selected = GetTreeViewSelectedItem(kPageList);
        if (selected && selected != m_selectedListItem)
            for (LPreferencesPage* page : m_pages)
                if (page->listItem == selected) {
                    SwitchTo(page->pageIndex);
                    break;
                }
        if (LPreferencesPage* page = GetPage(m_currentPage)) SetControlText(kPageTitle, page->name);
        return;
    }
    if (id == kBackButton) {
        m_selectedListItem = nullptr;
        SelectTreeViewItem(kPageList, nullptr);
        Refit();
        return;
    }
    LResizableDialog::OnCommand(id, extraDetail);
}

void LPreferencesDialog::OnResize(int clientWidth, int clientHeight) { OnSize(clientWidth, clientHeight); }

void LPreferencesDialog::OnSize(int width, int height) {
    LayoutStatusBar(GetViewHandle(), &width, &height);
    if (!GetPage(m_currentPage)) return;
    int mx = Round(2 * GetCharWidthPx()), my = Round(0.94f * GetCharHeightPx());
    int buttons = GetButtonRowHeight();
    int x = mx, y = my, w = std::max(0, width - 2 * mx), h = std::max(0, height - 2 * my - buttons);
    m_narrow = LGUILayoutWidthClass(w, GetCharWidthPx()) <= kNarrowClass;
    PlacePanes(x, y, w, h);
    LayoutButtonRow(x, y + h, w, buttons);
    // Side by side the list always shows which page is up.
    if (!m_narrow && !GetTreeViewSelectedItem(kPageList)) {
        LTreeViewItem item = m_selectedListItem ? m_selectedListItem : GetPage(m_currentPage)->listItem;
        SelectTreeViewItem(kPageList, item);
    }
}

void LPreferencesDialog::PlacePanes(int x, int y, int width, int height) {
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    bool showList = !m_narrow || !m_selectedListItem;
    bool showPage = !m_narrow || m_selectedListItem;
    bool showHeader = m_narrow && m_selectedListItem;
    int listWidth = m_narrow ? width : std::max(Round(20 * cw), width / 4);
    ShowControl(kPageList, showList);
    if (showList) MoveControl(kPageList, x, y, listWidth, height);
    ShowControl(kBackButton, showHeader);
    ShowControl(kPageTitle, showHeader);
    int pageX = m_narrow ? x : x + listWidth + Round(cw), pageY = y;
    int pageWidth = m_narrow ? width : std::max(0, width - listWidth - Round(cw)), pageHeight = height;
    if (showHeader) {
        int back = Round(10 * cw), row = Round(1.29f * ch);
        MoveControl(kBackButton, x, y, back, row);
        MoveControl(kPageTitle, x + back + Round(1.25f * cw), y, std::max(0, width - back - Round(1.25f * cw)), row);
        pageY += row + Round(0.5f * ch);
        pageHeight = std::max(0, pageHeight - row - Round(0.5f * ch));
    }
    LPreferencesPage* page = GetPage(m_currentPage);
    if (!page || !page->initialised) return;
    page->Show(showPage);
    if (showPage) page->ArrangeScrollableContent(pageX, pageY, pageWidth, pageHeight);
}

bool LPreferencesDialog::OnOK() {
    for (LPreferencesPage* page : m_pages) {
        if (!page->initialised || page->OnOK()) continue;
        SelectTreeViewItem(kPageList, page->listItem);
        OnCommand(kListSelectionChanged, 0);
        return false;
    }
    return true;
}

bool LPreferencesDialog::OnCancel() {
    bool answer = true;
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) answer = page->OnCancel();
    return answer;
}

void LPreferencesDialog::OnHelp() {
    LPreferencesPage* page = GetPage(m_currentPage);
    if (page && page->initialised && m_selectedListItem) page->OnHelp();
    else LWindowOpenHelpTopic(GetViewHandle(), "index");
}

void LPreferencesDialog::OnDestroy() {
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) {
            page->Destroy();
            page->initialised = false;
        }
    if (m_section && *m_section) SavePlacement(m_section);
}
