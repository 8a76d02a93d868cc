#pragma once
// A scrolled painted diagram of boxes joined by arrows. Geometry is in diagram units
// of one caption line, so the diagram grows with the font and the screen's scale. Two
// layouts are kept: the compact one shows when the normal one is wider than the view
// and the compact one has boxes. Boxes light up under the mouse; a click (press and
// release close together) on a box with a command sends it to the window. Main thread.
#include "framework/gui/LBlockDiagramArrow.h"
#include "framework/gui/LBlockDiagramBlock.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LGuiIcon.h"

class LBlockDiagramPanel : public LScrolledPaintControl {
public:
    LBlockDiagramPanel() = default;
    ~LBlockDiagramPanel() override;

    // Makes the window's scrolled painted view for id (placed later by the layout),
    // binds to it and makes the caption font.
    bool Attach(LWindow* window, int id) override;

    // The panel owns the boxes and arrows added; each layout grows its extent to
    // cover its boxes.
    void AddBlock(LBlockDiagramBlock* block);
    void AddCompactBlock(LBlockDiagramBlock* block);
    void AddArrow(LBlockDiagramArrow* arrow);
    void AddCompactArrow(LBlockDiagramArrow* arrow);
    // Frees both layouts; both extents become 1 x 1.
    void Clear();
    // The image resource drawn in the bottom-right corner (0 removes it).
    void SetBackgroundImage(int id);
    // Redraws the box's area widened by 5 pixels.
    void InvalidateBlock(const LBlockDiagramBlock* block);
    // Diagram units to device pixels.
    float ToPixels(float v) const;

    // Test seam: the tests read which layout the diagram chose through it.
    bool IsCompact() const { return m_compact; }
    LBlockDiagramBlock* GetBlocks() const { return m_compact ? m_compactBlocks : m_blocks; }
    const LGuiFont& GetCaptionFont() const { return m_compact ? m_compactCaptionFont : m_captionFont; }

    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOther(int x, int y) override;
    void OnSize() override;
    void MeasureContent(LPaintContext& context, int* width, int* height) override;
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) override;
    // Shows the box's tool tip at a point of the control (pixels).
    void ShowBlockTip(const LBlockDiagramBlock* block, int x, int y);
    void HideTip();

private:
    void FreeLists();
    void ActiveExtent(float* width, float* height) const;

    LRGBColor m_backgroundColor = LRGBColor::FromBytes(255, 255, 255);
    LBlockDiagramBlock* m_blocks = nullptr;
    LBlockDiagramArrow* m_arrows = nullptr;
    float m_extentWidth = 0, m_extentHeight = 0;
    LWindow* m_commandWindow = nullptr;
    int m_panelId = 0;
    float m_paintOriginX = 0, m_paintOriginY = 0;
    LGuiIcon m_backgroundImage;
    LGuiFont m_captionFont;
    LGuiFont m_compactCaptionFont;
    LBlockDiagramBlock* m_compactBlocks = nullptr;
    LBlockDiagramArrow* m_compactArrows = nullptr;
    float m_compactExtentWidth = 0, m_compactExtentHeight = 0;
    bool m_compact = false;
    int m_pressX = 0, m_pressY = 0;
    bool m_hasFont = false;
};
