#pragma once
// The painted content of a tip panel: the text wrapped at 290 points, the outline with
// round corners and, for a bubble, one of eight arrows on the side facing the anchor.
// Sizes in points.
#include "framework/core/LStringLongTemplate.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

class LCocoaTooltipView {
public:
    explicit LCocoaTooltipView(bool bubble);
    ~LCocoaTooltipView();
    LCocoaTooltipView(const LCocoaTooltipView&) = delete;
    LCocoaTooltipView& operator=(const LCocoaTooltipView&) = delete;

    void SetText(const char* utf8);
    bool HasText() const { return !m_text.IsEmpty(); }
    const char* GetText() const { return m_text.GetText(); }
    bool IsBubble() const { return m_bubble; }
    float GetArrowSize() const { return m_arrowSize; }
    // Test seam: the side the arrow is drawn on, for the window tests that check it
    // points at its control.
    int GetArrowSide() const { return m_arrowSide; }
    void SetArrowSide(int side) { m_arrowSide = side; }
    // The size the text needs, then with the margins, then with the arrow of side.
    void SizeText(float* width, float* height) const;
    void SizeTextContainer(float* width, float* height) const;
    void GetSizeWithArrow(int side, float* width, float* height) const;
    // Zero without text.
    void GetSize(float* width, float* height) const;
    // Where the text area sits in the view for the current arrow side.
    void GetTextOrigin(float* x, float* y) const;
    // Paints the whole view (width x height points, y down).
    void Draw(cairo_t* cr, float width, float height) const;

private:
    bool m_bubble;
    int m_arrowSide;
    float m_arrowSize, m_textMargin, m_cornerRadius;
    float m_maxTextWidth = 290;
    LStringLongTemplate<char> m_text;
    PangoLayout* m_layout;
};
