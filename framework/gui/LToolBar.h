#pragma once
// The toolbar of a top-level window: a row of large icon buttons with a label under
// each, some with a drop-down arrow, made from the window's static item table plus the
// framework's standard trailing items. A click sends the item's command to the
// window. The toolbar remembers whether it is shown ("ToolBarState") and the names of
// its items ("ToolBar"), both under the owner's settings name. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/LKey.h"
#include "framework/gui/LCustomToolBarSmallIconsBackgroundPainter.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LWindowCommands.h"

class LToolBarPeer;
class LWindow;
struct LRectangle;

// One entry of a window's item table.
struct LToolBarItem {
    uint8_t kind = 0;
    int command = 0;
    int iconId = 0;
    const char* name = nullptr;   // the item's word in the toolbar signature
    const char* label = nullptr;  // shown under the button
    const char* tooltip = nullptr;
    bool flag = false;
    bool ownsTooltip = false;  // the copy's tooltip was rebuilt and belongs to it
    short value = 0;
    uint8_t byteValue = 0;
    bool flag2 = false;
};

// Item kinds.
enum : uint8_t {
    kToolBarItemPlain = 0,
    kToolBarItemNoSignature = 2,
    kToolBarItemSplitDropDown = 3,
    kToolBarItemFlexibleSpace = 5,
    kToolBarItemSeparator = 6,
    kToolBarItemWholeDropDown = 16,
};
bool LToolBarIsSplitDropDown(uint8_t kind);
bool LToolBarIsWholeDropDown(uint8_t kind);
bool LToolBarIsCheckItem(uint8_t kind);
bool LToolBarIsSelectable(uint8_t kind);
// 48, 58 or 65 points.
int LToolBarButtonWidth(uint8_t kind);
constexpr int kToolBarButtonHeight = 42;
constexpr int kToolBarLabelHeight = 14;

// The standard commands of the trailing items.
constexpr int kCommandShare = 9303;
constexpr int kCommandCatalogue = 98;

class LToolBar {
public:
    using ToolBarItem = LToolBarItem;

    LToolBar();
    virtual ~LToolBar();
    LToolBar(const LToolBar&) = delete;
    LToolBar& operator=(const LToolBar&) = delete;

    // Nothing for an empty table; else any previous native toolbar is released and a
    // new one made from the items.
    virtual void Create(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                        size_t keyCount);
    // The window's items, a flexible space and the help item.
    void CreateStandard(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                        size_t keyCount);
    // The window's items, a flexible space, the share drop-down, the catalogue item
    // and the help item; the share menu is filled.
    void CreateWithShareMenu(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                             size_t keyCount);
    void AddItems(const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount);
    // Stores the signature (emptying the native toolbar when it changed) and makes the
    // native items.
    void FinishCreate();

    void Show(bool show);
    bool IsShown() const;
    void EnableItem(int command, bool enable);
    bool IsItemEnabled(int command) const;
    void HideItem(int command, bool hide);
    bool IsItemVisible(int command) const;
    void SetDropDownCommand(int command, int dropDownCommand);
    // The item's rectangle in pixels of the window's content view (top 0); false and
    // a zero rectangle without a window or item.
    bool GetDropDownItemRect(int command, LRectangle& out) const;
    // The tooltip of the window's control id, "%s (%s)" with the shortcut of id in keys.
    static void SetItemToolTip(LWindow* window, const void* ignored, int id, const char* text, int ignoredValue,
                               const LKeyToCommandMap* keys, size_t keyCount);
    // The entry's shortcut text ("" for none), cut to 259 bytes.
    static void GetShortcutText(const LKey& key, char (&out)[260]);
    // "text (shortcut)" cut on a character boundary to 259 bytes.
    static void FormatToolTip(const char* text, const char* shortcut, char (&out)[260]);

    // The names of the items in order (kind 2 and unnamed items left out), joined by
    // single spaces.
    void BuildSignature(char (&out)[260]) const;
    const std::vector<const ToolBarItem*>& GetItems() const { return m_itemView; }
    LPopupMenu& GetShareMenu() { return m_shareMenu; }
    // Test seam: the tests reach the toolkit's toolbar and its item widgets through it.
    LToolBarPeer* GetPeer() const { return m_peer; }
    LWindow* GetWindow() const { return m_window; }

    // Filled by the owner before a create operation.
    char settingsName[260] = "";
    char toolbarIdentifier[260] = "";

    // The painted small-button toolbar (only its flag paths exist).
    float smallButtonMetrics[3] = {2.5f, 2.5f, 1.17f};
    bool painted = false;
    int paintedControlId = 801;
    bool flag = true;
    std::unique_ptr<LCustomToolBarSmallIconsBackgroundPainter> backgroundPainter;

private:
    struct OwnedItem {
        ToolBarItem item;
        std::unique_ptr<char[]> tooltip;
    };
    void Reset();
    // Releases what was made before and starts over with the window's items; false for
    // an empty table.
    bool Begin(LWindow* window, const ToolBarItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount);

    LWindow* m_window = nullptr;
    std::vector<std::unique_ptr<OwnedItem>> m_items;
    std::vector<const ToolBarItem*> m_itemView;
    LToolBarPeer* m_peer = nullptr;
    LPopupMenu m_shareMenu;
};

// Test seam: the tests list the images the toolbar names through it.
// Calls visit with every image id the toolbar adds on its own (help, share, catalogue)
// and the share menu's, so that a check can make sure each picture ships.
void LToolBarVisitOwnImages(void (*visit)(int imageId, void* context), void* context);
