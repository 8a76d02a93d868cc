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

class LWindow;

// What a click on a tile or an entry asks of the window.
class LSuiteClickTarget {
public:
    virtual ~LSuiteClickTarget() = default;
    // Message 1: run the program (installing it first when missing).
    virtual void RunSuiteItem(const SuiteProgramRow* program, const SuiteFeatureRow* feature) = 0;
    // Message 2: open the program's page.
    virtual void OpenSuiteProgramPage(const SuiteProgramRow* program) = 0;
    // The context menu of a tile's button or an entry, at (x, y) points of the control.
    virtual void ShowSuiteContextMenu(const SuiteProgramRow* program, const SuiteFeatureRow* feature, int controlId,
                                      float xPt, float yPt) = 0;
};

struct SuiteRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The fonts and the state both parts share.
class LSuitePaneBase {
public:
    virtual ~LSuitePaneBase() = default;
    virtual bool AttachFonts(LWindow* window, int controlId);

    LGuiFont smallFont, smallLinkFont, titleFont;
    int hovered = -1;
    bool tipShown = false;
    int controlId = 0;
    LWindow* window = nullptr;
    LSuiteClickTarget* target = nullptr;
};

// One program's tile: its rectangle and its button's, from the last layout.
struct SuiteProgramItem {
    SuiteTile tile;
    SuiteRect rect, button;
    bool pressed = false;
    bool linkHovered = false;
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

    LGuiFont nameFont, nameHoverFont, buttonFont, textFont;

private:
    // Lays the tiles out from the top of the content; paints them when context paints.
    int Lay(LPaintContext& context, bool paint);
    int HitTile(int x, int y) const;
    void SetTip(const char* text);
    std::vector<Item> m_items;
};

class LSuiteFeaturePane : public LSuitePaneBase, public LPaintControl {
public:
    using Entry = SuiteFeatureEntry;

    bool Attach(LWindow* window, int id) override;
    void SetFeatures(const std::vector<const SuiteFeatureRow*>& features);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    void Paint(LPaintContext& context) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnRButtonDown(int x, int y) override;

private:
    std::vector<Entry> m_entries;
};
