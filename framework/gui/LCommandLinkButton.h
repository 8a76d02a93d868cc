#pragma once
// A large flat button with a title line, a smaller note under it and a dark bullet
// left of the title, painted by the program. Press and release on it posts its id to
// the window; leaving it on the way cancels the click. Sizes in pixels.
class LWindow;

// Text measuring in the button's two fonts (title: the control font x 1.25, note:
// x 0.85), so the sizes can be worked out apart from any screen.
class LCommandLinkTextMeasure {
public:
    virtual ~LCommandLinkTextMeasure() = default;
    // Width of text on one line.
    virtual float LineWidth(bool title, const char* utf8) const = 0;
    // Height of text wrapped at width.
    virtual float WrappedHeight(bool title, const char* utf8, float width) const = 0;
};

class LCommandLinkButton {
public:
    virtual ~LCommandLinkButton() = default;

    // Stores title and note without their mnemonic marks; false (nothing stored) when
    // the window has no control with id.
    bool Create(LWindow* window, int id, const char* title, const char* note);
    const char* GetTitle() const { return m_title; }
    const char* GetNote() const { return m_note; }
    int GetId() const { return m_id; }

    // Preferred size for a character cell of cw x ch pixels; 0 x 0 without a window.
    void Measure(const LCommandLinkTextMeasure& measure, float cw, float ch, int* width, int* height) const;
    // The note's wrap width: its line width plus 1.5 characters, at most 62 characters.
    static int NoteWrapWidth(float noteWidth, float cw);

    void OnMouseEntered() { m_hover = true; Redraw(); }
    void OnMouseExited() { m_hover = m_pressed = false; Redraw(); }
    void OnLeftMouseDown() { m_pressed = true; Redraw(); }
    void OnLeftMouseUp();
    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

protected:
    // Posts the id to the window (delivered later on the main thread).
    virtual void PostClick();
    virtual void Redraw();

    LWindow* m_window = nullptr;
    int m_id = 0;

private:
    bool m_hover = false;
    bool m_pressed = false;
    char m_title[260] = "";
    char m_note[260] = "";
};
