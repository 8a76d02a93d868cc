#pragma once
// A painted chip of one colour in a light double frame. The button kind opens the colour
// panel on a click (a press and a release inside the chip) and tells its listener when
// a colour was picked. Main thread.
#include "framework/gui/LPaintControl.h"
#include "framework/platform/LRGBColor.h"

class LColorSwatch : public LPaintControl {
public:
    LColorSwatch();
    ~LColorSwatch() override = default;

    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    void Paint(LPaintContext& context) override;

    void SetColor(const LRGBColor& colour) {
        m_colour = colour;
        Invalidate();
    }
    const LRGBColor& GetColor() const { return m_colour; }

    // Told of a click: a press and a release both inside the chip.
    struct ClickTarget {
        virtual ~ClickTarget() = default;
        virtual void Clicked(LColorSwatch& swatch) = 0;
    };
    void SetClickTarget(ClickTarget* target) { m_target = target; }

protected:
    LRGBColor m_colour;
    LRGBColor m_frame;

private:
    ClickTarget* m_target = nullptr;
};

// The panel that picks a colour starting from colour, over owner: true when one was
// picked. The desktop installs the toolkit's colour panel.
using ColorSwatchChooser = bool (*)(LRGBColor& colour, LWindow* owner);
void ColorSwatchSetChooser(ColorSwatchChooser chooser);
// Through the installed panel; false (colour untouched) without one.
bool ColorSwatchChoose(LRGBColor& colour, LWindow* owner);

class LColorSwatchButton : public LColorSwatch, private LColorSwatch::ClickTarget {
public:
    bool Attach(LWindow* window, int id) override;
    // An enabled chip lets the user pick a colour; a picked one is shown.
    virtual bool PickColor();

private:
    void Clicked(LColorSwatch&) override { PickColor(); }
};
