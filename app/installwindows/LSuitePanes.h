#pragma once
// The two painted parts of the related-programs window: the tile list (a scrolled
// column of program tiles: name, description and a run button) and the feature pane
// (up to three suggested features under "機能からソフトを選ぶ"). Both keep their hit
// rectangles from the last paint or measure, show tool tips over active areas and
// hand clicks to their window: run or install an item, or open a program's page.
// Main thread.
#include <vector>

#include "app/install/SuiteCatalogue.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LGuiIcon.h"

class LWindow;

// What the painted parts send their window through its inter-window message handler.
// Message 1: run the program, installing it first when missing (data1 the program row,
// data2 the feature row or 0 for a tile). Message 2: open the program's page (data1 the
// program row).
constexpr int kSuiteRunItemMessage = 1;
constexpr int kSuiteOpenPageMessage = 2;

// The item of the open context menu: a tile (no feature) or a pane entry.
struct SuiteContextItem {
    const SuiteProgramRow* program = nullptr;
    const SuiteFeatureRow* feature = nullptr;
};

// Command of the context menu's one item, "起動...".
constexpr int kSuiteRunContextItemCommand = 1001;

// Keeps the item in the window's slot and opens the menu at (x, y) points of the control.
void ShowSuiteContextMenu(LWindow* window, SuiteContextItem* slot, const SuiteContextItem& item, int controlId,
                          float xPt, float yPt);

struct SuiteRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The fonts and the state both parts share.
class LSuitePaneBase {
public:
    virtual ~LSuitePaneBase() = default;
    virtual bool AttachFonts(LWindow* window, int controlId);

    LGuiIcon bulletIcon;
    LGuiFont smallFont, smallLinkFont, titleFont;
    int hovered = -1;
    bool tipShown = false;
    int controlId = 0;
    LWindow* window = nullptr;
    // The window's context item, filled when a context menu opens.
    SuiteContextItem* contextItem = nullptr;

protected:
    // Messages 1 and 2 to the window; false when it has no handler.
    bool SendToWindow(int message, const void* data1, const void* data2);
    void ContextMenu(const SuiteContextItem& item, int x, int y, double scale);
};

// One program's tile: its rectangle and its button's, from the last layout.
struct SuiteProgramItem {
    SuiteTile tile;
    SuiteRect rect, button;
    bool pressed = false;
    bool linkHovered = false;
    // Drawn pressed: held down with the pointer on the button.
    bool LooksPressed() const { return pressed && linkHovered; }
};

// One suggested feature and the rectangle it answers to.
struct SuiteFeatureEntry {
    const SuiteFeatureRow* feature = nullptr;
    const SuiteProgramRow* program = nullptr;
    SuiteRect rect;
};

class LSuiteTileList : public LSuitePaneBase, public LScrolledPaintControl {
public:
    using Item = SuiteProgramItem;

    bool Attach(LWindow* window, int id);
    void SetTiles(const std::vector<SuiteTile>& tiles);
    const std::vector<Item>& GetItems() const { return m_items; }

    void MeasureContent(LPaintContext& context, int* width, int* height) override;
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnMouseLeave() override;
    // A move with the button held after a press on a button.
    void OnMouseDrag(int x, int y);

    LGuiFont nameFont, nameHoverFont, buttonFont, textFont;

private:
    // Lays the tiles out from the top of the content; paints them when context paints.
    int Lay(LPaintContext& context, bool paint);
    int HitTile(int x, int y) const;
    void SetTip(const char* text);
    void ClearHover();
    Item* PressedItem();
    std::vector<Item> m_items;
};

class LSuiteFeaturePane : public LSuitePaneBase, public LPaintControl {
public:
    using Entry = SuiteFeatureEntry;

    bool Attach(LWindow* window, int id) override;
    void SetFeatures(const std::vector<const SuiteFeatureRow*>& features);
    // Test seam: the entries as laid out, whose rectangles the tests point at.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    void Paint(LPaintContext& context) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnRButtonDown(int x, int y) override;

private:
    std::vector<Entry> m_entries;
};
