/*
 * Runs a dialog in which a tree selection decides which page is built, shown and placed. Pages are
 * registered before the run; initialisation then fills the tree, builds the layout and selects the
 * first page. A selection arrives as a command, goes through SwitchTo and ends in Refit, which
 * leads to OnSize. Two values are kept apart: the current page index, which survives Back, and the
 * selected list item, which is null while no page is chosen and so decides whether the narrow
 * arrangement shows the list or the page.
 */
#include "framework/gui/LPreferencesDialog.h"

#include <algorithm>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LGUILayoutControlTemplate.h"
#include "framework/gui/LGUILayoutMasterDetailTemplate.h"
#include "framework/gui/LGUILayoutOverlayTemplate.h"
#include "framework/gui/LGUILayoutRootTableRows.h"
#include "framework/gui/LGUILayoutWindowTemplate.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {
int Round(float v) { return int(v + 0.5f); }
using Item = LGUILayoutItemTemplate<LWindow>;
using Control = LGUILayoutControlTemplate<LWindow>;
using Table = LGUILayoutSubTableTemplate<LWindow>;
}  // namespace

void LPreferencesDialog::AddPage(LPreferencesPage* page, const LDialogGenData& description, const char* name) {
    if (!page) return;
    // The page keeps its own copy of the description, since the window is built from it only when
    // the page first shows.
    page->description = std::make_unique<LDialogGenData>(description);
    // The index is the page's position in m_pages. The tree items, the page stack and GetPage all
    // rely on it, so pages must not be reordered.
    page->pageIndex = int(m_pages.size());
    LTextCopyUtf8(page->name, name ? name : "", sizeof page->name);
    m_pages.push_back(page);
}

void LPreferencesDialog::AddChildPage(LPreferencesPage* parent, LPreferencesPage* page,
                                      const LDialogGenData& description, const char* name) {
    // A parent must be registered first, because its pageIndex is copied below and is set only by
    // AddPage.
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
    // Top-level items come first, as the children need their parent's list item. A child that has
    // children of its own is also listed at the top level.
    for (LPreferencesPage* page : m_pages)
        if (page->hasChildren || !page->isChild)
            page->listItem = AddTreeViewItem(kPageList, page->name, -1, uint64_t(page->pageIndex), nullptr, nullptr);
    // Each child is put in front of its earlier siblings: adding A, then B under one parent lists
    // B, A.
    for (LPreferencesPage* page : m_pages) {
        LPreferencesPage* parent = page->isChild ? GetPage(page->parentIndex) : nullptr;
        if (!parent || page->hasChildren) continue;
        page->parentListItem = parent->listItem;
        page->listItem = AddTreeViewItemFirst(kPageList, page->name, -1, uint64_t(page->pageIndex), parent->listItem);
    }
    CreateButtons();
    SetTreeViewSelectionCommand(kPageList, kListSelectionChanged);
    m_currentPage = initialPage < int(m_pages.size()) ? initialPage : 0;
    // Without pages no layout is built; twoPane stays null and OnSize returns early.
    if (m_pages.empty()) return;
    CreateButton(kBackButton, "戻る");
    LStaticTextStyle left;
    left.alignment = 0;
    CreateStaticTextAligned(kPageTitle, m_pages[size_t(m_currentPage)]->name, left);
    BuildLayout();
    // Places the panes once so that m_narrow is known for the test below.
    Refit();
    // A narrow dialog starting at page 0 opens on the list, with no page built yet.
    if (!(m_narrow && initialPage == 0)) {
        SelectTreeViewItem(kPageList, m_pages[size_t(m_currentPage)]->listItem);
        // SwitchTo is reached by calling the handler directly. Should the selection have been
        // reported already, the handler finds the same item and does not switch again.
        OnCommand(kListSelectionChanged, 0);
    }
}

void LPreferencesDialog::BuildLayout() {
    layout.DeleteRows();
    // The arrangement follows the width given, not the content: below 31 characters
    // one pane at a time.
    layout.SetResponsive(true);
    // Sizes are derived from the font: with characters 8 pixels wide the list asks for 160 and a
    // page for 280.
    float w = GetCharWidthPx(), h = GetCharHeightPx();
    twoPane = new LGUILayoutMasterDetailTemplate<LWindow>(kNarrowClass);
    // The list keeps a character's gap from the page beside it.
    auto* list = new Table(this);
    list->AddItem(new Control(kPageList, Round(20 * w), Round(5 * h), 20, 100));
    list->AddItem(new Item(Round(w), 0, 0, 100));
    list->EndRow();
    twoPane->SetMaster(list);
    // Above the page in the narrow arrangement: Back, then the page's title.
    auto* header = new Table(this);
    int row = Round(1.23f * h);
    header->AddItem(new Control(kBackButton, Round(10 * w), row, 0, 0));
    header->AddItem(new Item(Round(1.25f * w), row, 0, 0));
    header->AddItem(new Control(kPageTitle, 0, row, 100, 0));
    header->EndRow();
    header->AddItem(new Item(0, Round(0.5f * h), 0, 0));
    header->EndRow();
    twoPane->SetDetailHeader(header);
    pageStack = new LGUILayoutOneOfTemplate<LWindow>();
    // Stack children are added in m_pages order, so SwitchTo can compare a child's position with a
    // page index.
    for (LPreferencesPage* page : m_pages) {
        Item* item = pageStack->AddChild(new LGUILayoutWindowTemplate<LWindow>(page, Round(35 * w), Round(5 * h)));
        // Only the current page takes part in placing; the others keep their last frame.
        item->visible = page->pageIndex == m_currentPage;
    }
    twoPane->SetDetail(pageStack);
    layout.AddItem(twoPane);
    layout.EndRow();
    layout.AddButtonRow(true, true, true, 0, -1, -1, -1);
}

void LPreferencesDialog::SwitchTo(int index) {
    LPreferencesPage* next = GetPage(index);
    if (!next) return;
    LPreferencesPage* current = GetPage(m_currentPage);
    // Choosing the current page again, as after Back, skips the hiding but still shows the page
    // and calls OnPageShown.
    if (current && current != next && current->initialised) {
        current->OnPageHidden(index);
        current->Show(false);
    }
    m_currentPage = index;
    if (!next->initialised) {
        next->CreateFromDescription(this, next->description.get());
        // Also set here, so the page counts as built even if its OnInit override leaves out the
        // base call.
        next->initialised = true;
    }
    if (pageStack) {
        for (size_t k = 0; k < pageStack->children.count; ++k) pageStack->children.items[k]->visible = int(k) == index;
        pageStack->current = index;
    }
    next->Show(true);
    next->OnPageShown();
    // Must be set before Refit, because OnSize reads it to decide whether the narrow arrangement
    // shows the page.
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
    // OnSize is virtual, so a derived dialog's own placement runs here.
    OnSize(w, h);
}

void LPreferencesDialog::RenamePage(int index, const char* name) {
    LPreferencesPage* page = GetPage(index);
    if (!page || strcmp(page->name, name ? name : "") == 0) return;
    LTextCopyUtf8(page->name, name ? name : "", sizeof page->name);
    // Before the tree is filled there is no list item; the new name is then just stored and used
    // by OnInit.
    if (page->listItem) SetTreeViewItemText(kPageList, page->listItem, page->name);
    if (index == m_currentPage) SetControlText(kPageTitle, page->name);
}

void LPreferencesDialog::OnCommand(int id, int extraDetail) {
    if (id == kListSelectionChanged) {
        LTreeViewItem selected = GetTreeViewSelectedItem(kPageList);
        // An empty selection is ignored, so clearing the tree on Back does not switch pages.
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
        // Only the choice is forgotten; the page stays built and current. Choosing the same item
        // again therefore differs from null and brings the page back.
        m_selectedListItem = nullptr;
        SelectTreeViewItem(kPageList, nullptr);
        Refit();
        return;
    }
    LResizableDialog::OnCommand(id, extraDetail);
}

void LPreferencesDialog::OnResize(int clientWidth, int clientHeight) { OnSize(clientWidth, clientHeight); }

void LPreferencesDialog::OnSize(int width, int height) {
    // Takes both sizes by pointer, so the placement below uses whatever the status bar leaves in
    // them.
    LayoutStatusBar(GetViewHandle(), &width, &height);
    if (!GetPage(m_currentPage) || !twoPane) return;
    // With characters of 8 by 16 pixels the margins are 16 and 15, so a width of 600 leaves 568
    // for the layout.
    int mx = Round(2 * GetCharWidthPx()), my = Round(0.94f * GetCharHeightPx());
    // Narrow, the page pane shows only while a page is chosen (not after Back).
    twoPane->SetShowDetail(m_selectedListItem != nullptr);
    layout.Place(this, mx, my, std::max(0, width - 2 * mx), std::max(0, height - 2 * my));
    // Read after Place, which settles the arrangement for this width.
    m_narrow = twoPane->narrow;
    // Side by side the list always shows which page is up.
    if (!m_narrow && !GetTreeViewSelectedItem(kPageList)) {
        LTreeViewItem item = m_selectedListItem ? m_selectedListItem : GetPage(m_currentPage)->listItem;
        SelectTreeViewItem(kPageList, item);
    }
}

bool LPreferencesDialog::OnOK() {
    for (LPreferencesPage* page : m_pages) {
        // Pages never shown are skipped. Pages before a refusing one have already run their OnOK,
        // and it runs again on the next try.
        if (!page->initialised || page->OnOK()) continue;
        SelectTreeViewItem(kPageList, page->listItem);
        OnCommand(kListSelectionChanged, 0);
        return false;
    }
    return true;
}

bool LPreferencesDialog::OnCancel() {
    bool answer = true;
    // Unlike OnOK, the loop does not stop early: every built page hears of the cancel. With none
    // built the answer is true.
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) answer = page->OnCancel();
    return answer;
}

void LPreferencesDialog::OnHelp() {
    LPreferencesPage* page = GetPage(m_currentPage);
    // After Back no page is chosen, so help opens the index although a current page still exists.
    if (page && page->initialised && m_selectedListItem) page->OnHelp();
    else LWindowOpenHelpTopic(GetViewHandle(), "index");
}

void LPreferencesDialog::OnDestroy() {
    for (LPreferencesPage* page : m_pages)
        if (page->initialised) {
            page->Destroy();
            // Clearing the flag lets a later run build the page anew from its kept description.
            page->initialised = false;
        }
    if (m_section && *m_section) SavePlacement(m_section);
    // The layout that holds them goes after the run.
    twoPane = nullptr;
    pageStack = nullptr;
}
