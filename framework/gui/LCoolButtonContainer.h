#pragma once
// What a window embeds to tune its cool buttons: a border only under the pointer, the
// arrow part's command of a drop-down button, and drawing a button itself. Main thread.
class LPaintContext;
class LWindow;

class LCoolButtonContainer {
public:
    LCoolButtonContainer() = default;
    // Buttons this container still draws are handed back to the toolkit.
    virtual ~LCoolButtonContainer();
    LCoolButtonContainer(const LCoolButtonContainer&) = delete;
    LCoolButtonContainer& operator=(const LCoolButtonContainer&) = delete;

    void SetWindow(LWindow* window);
    // Nothing without a window or where id names no button.
    void SetHoverBorder(int id, bool hoverOnly);
    // Interface: a button given an arrow part and its command.
    // Only for a button made with an arrow part: its border, then the arrow's command.
    void SetDropDown(int id, int dropDownCommand, bool hoverOnly);
    // The button id is drawn by DrawButton from now on (false: by the toolkit again).
    void SetCustomDraw(int id, bool on);
    // Draws button id over its whole area; the base draws nothing.
    virtual void DrawButton(LPaintContext& context, int id);

    LWindow* window = nullptr;  // not owned

private:
    static constexpr int kMaxDrawn = 16;
    int m_drawn[kMaxDrawn] = {};
    int m_drawnCount = 0;
};
