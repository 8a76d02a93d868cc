/*
 * Builds a window's toolbar from an item table and passes later calls to a native peer or, for
 * some of them in painted mode, to the window's controls. A create operation runs Begin, which
 * drops the earlier peer and items, adds any trailing items, and ends with FinishCreate, where the
 * peer creates its own. m_items owns copies of the entries, and m_itemView points to them in order
 * for the peer and the signature. The owner must fill settingsName and toolbarIdentifier first,
 * because these steps read them. Without a backend there is no peer, and calls that need one do
 * nothing.
 */
#include "framework/gui/LToolBar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LToolBarBackend.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LRectangle.h"

namespace {
// Held as a bare pointer and not deleted here. Begin reads it once for each toolbar, so a change
// affects only toolbars begun later.
LToolBarBackend* g_backend = nullptr;

// It has no name, which keeps it out of the signature, and command 0, which Show and EnableItem
// pass over.
const LToolBarItem kFlexibleSpace{kToolBarItemFlexibleSpace, 0, 0, nullptr, nullptr, nullptr};
const LToolBarItem kHelpItem{kToolBarItemPlain, kCommandHelp, 302, "ヘルプ", "ヘルプ", "ヘルプを表示"};
const LToolBarItem kShareItem{kToolBarItemWholeDropDown, kCommandShare, 332, "シェア", "シェア",
                              "Orvantaの情報や作品をSNSでシェアする"};
const LToolBarItem kCatalogueItem{kToolBarItemPlain, kCommandCatalogue, 312, "Solquenカタログ", "Solquenカタログ",
                                  "Solquenの他の製品を参照"};
// AddItems looks the help command up here to put its shortcut into the tooltip.
const LKeyToCommandMap kHelpKeys[] = {{LKey('/' | kKeyCommand | kKeyShift, 0), kCommandHelp}};

// The share menu's items: command, title, image.
const LMenuTemplateEntry kShareEntries[] = {
    {9320, "FacebookでSolquenに「いいね！」する", 325},
    {9310, "FacebookでOrvantaをシェアする", 324},
    {9311, "TwitterでOrvantaをシェアする", 326},
    {9316, "LinkedInでOrvantaをシェアする", 327},
};

}  // namespace

LToolBarBackend* LToolBarBackend::Get() { return g_backend; }
void LToolBarBackend::Set(LToolBarBackend* backend) { g_backend = backend; }

bool LToolBarIsSplitDropDown(uint8_t kind) { return kind == 3 || kind == 8 || kind == 11 || kind == 17; }
bool LToolBarIsWholeDropDown(uint8_t kind) { return kind == 9 || kind == 16 || kind == 18; }
// This property overlaps the drop-down ones: kind 17 is also a split drop-down and kind 18 a whole
// one.
bool LToolBarIsCheckItem(uint8_t kind) { return kind == 10 || kind == 15 || kind == 17 || kind == 18; }
bool LToolBarIsSelectable(uint8_t kind) { return kind == 7 || kind == 8 || kind == 9 || kind == 14; }
int LToolBarButtonWidth(uint8_t kind) {
    // The drop-down tests come first, so check item 17 is 65 wide, while check item 10 falls
    // through to 48.
    if (LToolBarIsSplitDropDown(kind)) return 65;
    if (LToolBarIsWholeDropDown(kind)) return 58;
    return 48;
}

LToolBar::LToolBar() {
    // Its items carry no owner: a chosen share command goes to the window it was
    // shown for.
    m_shareMenu.Create(nullptr, "");
    m_shareMenu.flag = true;
}

LToolBar::~LToolBar() { Reset(); }

void LToolBar::Reset() {
    // The peer goes first because it was given the address of m_itemView; the view goes before the
    // items it points into.
    delete m_peer;
    m_peer = nullptr;
    m_itemView.clear();
    m_items.clear();
}

bool LToolBar::Begin(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                     size_t keyCount) {
    // The test comes before Reset, so an empty table leaves the existing toolbar untouched.
    if (count == 0 || !items) return false;
    Reset();
    m_window = window;
    if (g_backend && window) m_peer = g_backend->CreateToolbar(window, toolbarIdentifier);
    AddItems(items, count, keys, keyCount);
    return true;
}

void LToolBar::Create(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                      size_t keyCount) {
    if (Begin(window, items, count, keys, keyCount)) FinishCreate();
}

void LToolBar::CreateStandard(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                              size_t keyCount) {
    if (!Begin(window, items, count, keys, keyCount)) return;
    AddItems(&kFlexibleSpace, 1, nullptr, 0);
    AddItems(&kHelpItem, 1, kHelpKeys, 1);
    FinishCreate();
}

void LToolBar::CreateWithShareMenu(LWindow* window, const ToolBarItem* items, size_t count,
                                   const LKeyToCommandMap* keys, size_t keyCount) {
    if (!Begin(window, items, count, keys, keyCount)) return;
    AddItems(&kFlexibleSpace, 1, nullptr, 0);
    AddItems(&kShareItem, 1, nullptr, 0);
    AddItems(&kCatalogueItem, 1, nullptr, 0);
    AddItems(&kHelpItem, 1, kHelpKeys, 1);
    FinishCreate();
    // This goes straight to the peer, so it waits until FinishCreate has had the peer create its
    // items.
    SetDropDownCommand(kCommandShare, kCommandShare);
    if (!m_shareMenu.GetMenu() && m_shareMenu.Create(nullptr, "")) m_shareMenu.flag = true;
    // Reset does not touch the share menu, so without this test a second create would add the
    // entries again.
    if (m_shareMenu.GetItemCount() == 0)
        for (const LMenuTemplateEntry& entry : kShareEntries)
            m_shareMenu.AddTableItem(entry.command, entry.title, nullptr, 0, entry.imageId);
}

void LToolBar::AddItems(const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount) {
    for (size_t i = 0; items && i < count; i++) {
        // Each entry has its own allocation, so the pointers in m_itemView stay valid when m_items
        // grows.
        auto owned = std::make_unique<OwnedItem>();
        owned->item = items[i];
        // Ownership describes this copy alone and is set again below only if the tooltip is
        // rebuilt.
        owned->item.ownsTooltip = false;
        const ToolBarItem& source = items[i];
        const LKey key = keys ? FindKeyForCommand(source.command, keys, keyCount) : LKey();
        // An item without a tooltip gets no shortcut text either. An entry that isn't rebuilt
        // keeps pointing at the table's strings, which must therefore outlive the toolbar.
        if (!key.IsEmpty() && source.tooltip && *source.tooltip) {
            char shortcut[260], text[260];
            GetShortcutText(key, shortcut);
            FormatToolTip(source.tooltip, shortcut, text);
            owned->tooltip.reset(new char[strlen(text) + 1]);
            memcpy(owned->tooltip.get(), text, strlen(text) + 1);
            owned->item.tooltip = owned->tooltip.get();
            owned->item.ownsTooltip = true;
        }
        m_itemView.push_back(&owned->item);
        // The move hands over the pointer, not the entry, so the address just stored in the view
        // remains right.
        m_items.push_back(std::move(owned));
    }
    // The peer is told after every batch, so trailing items reach it before FinishCreate.
    if (m_peer) m_peer->SetItems(&m_itemView);
}

void LToolBar::BuildSignature(char (&out)[260]) const {
    LStringLongTemplate<char> text;
    std::string joined;
    for (const ToolBarItem* item : m_itemView) {
        // Items named "New" and "Open" with a separator between them give "New Open", because the
        // unnamed one adds no space.
        if (item->kind == kToolBarItemNoSignature || !item->name || !*item->name) continue;
        if (!joined.empty()) joined += ' ';
        joined += item->name;
    }
    LTextCopyUtf8(out, joined.c_str(), sizeof out);
}

void LToolBar::FinishCreate() {
    char signature[260];
    BuildSignature(signature);
    LStringLongTemplate<char> stored;
    LSettingsGetLongString(kSettingsCurrentUser, "ToolBar", settingsName, "", stored);
    // The old signature has to be read before it is overwritten below, and the reset must come
    // before CreateItems. With nothing stored, any named item makes the two differ, so the first
    // run resets as well.
    if (m_peer && strcmp(stored.GetText(), signature) != 0) m_peer->ResetItems();
    LSettingsSetUserString("ToolBar", settingsName, signature);
    if (m_peer) m_peer->CreateItems();
}

void LToolBar::Show(bool show) {
    if (!m_window) return;
    if (painted) {
        m_window->ShowControl(paintedControlId, show);
        // Painted buttons are separate controls whose ids are their commands, so they are switched
        // one by one along with the background control.
        for (const ToolBarItem* item : m_itemView)
            if (item->command != 0) m_window->ShowControl(item->command, show);
    } else if (m_peer) {
        m_peer->ShowToolbar(show);
    }
    // The choice is stored in both modes, even if there is no peer, but not before a window is
    // set.
    LSettingsSetUserString("ToolBarState", settingsName, show ? "1" : "0");
}

bool LToolBar::IsShown() const { return m_peer && m_peer->IsToolbarVisible(); }

void LToolBar::EnableItem(int command, bool enable) {
    if (command == 0) return;
    if (painted) {
        if (m_window) m_window->EnableControl(command, enable);
    } else if (m_peer) {
        m_peer->EnableItem(command, enable);
    }
}

bool LToolBar::IsItemEnabled(int command) const {
    if (command == 0) return false;
    // In painted mode a missing window or control counts as enabled; in native mode a missing peer
    // counts as disabled.
    if (painted) return !m_window || !m_window->HasControl(command) || m_window->IsControlEnabled(command);
    return m_peer && m_peer->IsItemEnabled(command);
}

void LToolBar::HideItem(int command, bool hide) {
    // The peer's call takes the opposite sense, shown instead of hidden.
    if (m_peer) m_peer->ShowItem(command, !hide);
}

bool LToolBar::IsItemVisible(int command) const { return m_peer && m_peer->IsItemVisible(command); }

void LToolBar::SetDropDownCommand(int command, int dropDownCommand) {
    if (m_peer) m_peer->SetDropDownCommand(command, dropDownCommand);
}

bool LToolBar::GetDropDownItemRect(int command, LRectangle& out) const {
    out = LRectangle{};
    if (!m_window || !m_peer) return false;
    float x, y, width, height;
    if (!m_peer->GetDropDownItemBounds(command, &x, &y, &width, &height)) return false;
    const float scale = m_window->GetBackingScale();
    // Both edges are rounded from their own positions, not from a rounded width, so adjoining
    // items share an edge. At scale 2, x 10.25 and width 48 give left 21 and right 117.
    out.left = int(x * scale + 0.5f);
    out.right = int((x + width) * scale + 0.5f);
    out.top = int(y * scale + 0.5f);
    out.bottom = int((y + height) * scale + 0.5f);
    return true;
}

void LToolBar::SetItemToolTip(LWindow* window, const void*, int id, const char* text, int,
                              const LKeyToCommandMap* keys, size_t keyCount) {
    if (!window) return;
    const LKey key = keys ? FindKeyForCommand(id, keys, keyCount) : LKey();
    // Without a shortcut the text is used alone, which avoids empty brackets after it.
    if (key.IsEmpty()) return window->SetControlToolTip(id, text ? text : "");
    char shortcut[260], tip[260];
    GetShortcutText(key, shortcut);
    FormatToolTip(text ? text : "", shortcut, tip);
    window->SetControlToolTip(id, tip);
}

void LToolBar::GetShortcutText(const LKey& key, char (&out)[260]) {
    LStringLongTemplate<char> text;
    key.GetShortcutText(text);
    out[0] = 0;
    LTextCopyUtf8(out, text.GetText(), sizeof out);
}

void LToolBar::FormatToolTip(const char* text, const char* shortcut, char (&out)[260]) {
    // The brackets are added even for an empty shortcut, so both callers here check the key first.
    std::string joined = std::string(text ? text : "") + " (" + (shortcut ? shortcut : "") + ")";
    out[0] = 0;
    LTextCopyUtf8(out, joined.c_str(), sizeof out);
}

void LToolBarVisitOwnImages(void (*visit)(int imageId, void* context), void* context) {
    // The flexible space has no image and is left out. A new trailing item is visited only if it
    // is added to this list.
    for (const LToolBarItem* item : {&kHelpItem, &kShareItem, &kCatalogueItem}) visit(item->iconId, context);
    for (const LMenuTemplateEntry& entry : kShareEntries) visit(entry.imageId, context);
}
