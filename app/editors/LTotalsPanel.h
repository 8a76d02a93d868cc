#pragma once
// The painted block at the bottom right of the document editors: the subtotal, the
// shipping charge, up to five tax amounts and the total (in bold), each a label at the
// left and its amount at the right. It only lays out texts the editor has formatted;
// the editor writes them, then calls UpdateContentSize. While the block fits it sits
// vertically centred, else it scrolls. Main thread.
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/platform/LGuiFont.h"

constexpr int kTotalsPanelTaxRows = 5;

class LTotalsPanel : public LScrolledPaintControl {
public:
    LTotalsPanel();
    ~LTotalsPanel() override;

    // Binds to the window's painted scroll view id, then rounds its corners and makes
    // the bold font of the total.
    bool AttachToWindow(LWindow* window, int id) override;
    void MeasureContent(LPaintContext& context, int* width, int* height) override;
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) override;

    // Row 1..5: label "name:" and its amount; other rows are ignored.
    void SetTaxRow(int row, const char* name, const char* amount);
    // Every text emptied.
    void Clear();

    // Index 0 is unused.
    char* taxValues[kTotalsPanelTaxRows + 1];
    char* taxLabels[kTotalsPanelTaxRows + 1];
    char totalValue[260], totalLabel[260];
    char subtotalValue[260], subtotalLabel[260];
    char shippingValue[260], shippingLabel[260];
    int cornerRadius = 4;
    LGuiFont boldFont;
    int contentHeight = 0;
    // The window's control id of the panel: the editor disables the panel through it.
    int controlId = 0;

private:
    // Measures (paint false) or draws the rows; answers the height of all rows.
    int Lay(LPaintContext& context, int width, bool paint, int top);
    LGuiFont m_font;
};

// The control's height less a horizontal scroller while one is needed.
int GetHeightWithoutScroller(const LScrolledPaintControl& control);
