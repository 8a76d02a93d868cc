#pragma once
// The panel shown while the system browser signs in to a provider (cloud storage or
// webmail): it tells the user where the sign-in happens and is the monitor the sign-in
// waits under, so closing it (close box, Escape or its Cancel button) stops the wait and
// the sign-in stores nothing. The browser's redirect reaches a loopback receiver, which
// ends the wait. Main thread only.
#include "framework/gui/LDialog.h"
#include "framework/gui/LModalProgress.h"

constexpr int kWebLoginTextId = 101;

struct LWebLoginLook {
    const char* title;
    const char* section;  // where the frame is kept; null: centred on the screen each time
    float width, height;  // character cells, or units of two points when inPoints
    bool inPoints;
    bool resizable;       // the size given is then also the smallest
    bool cancelButton;
    const char* explanation;
};

class LWebLoginWindow : public LModalProgress {
public:
    explicit LWebLoginWindow(const LWebLoginLook& look);
    ~LWebLoginWindow() override;

    // Opens the panel over the window of parentView (centred on the screen the first
    // time, then where the user left it), runs Run under it and closes it. Run's result,
    // or 1 when the panel could not be made.
    int Execute(LViewHandle parentView);
    virtual int Run() = 0;

    // A sign-in failure, over the panel.
    void ShowMessage(const char* text) override;
    void SetStatusText(const char*, int) override {}
    void SetProgress(double) override {}

    LWindow& GetPanel() { return m_window; }

private:
    class Window : public LDialog {
    public:
        explicit Window(LWebLoginWindow* owner) : m_owner(owner) {}
        void EndDialog(int) override { m_owner->SetDone(); }
        void Close() override { m_owner->SetDone(); }

    private:
        LWebLoginWindow* m_owner;
    };
    bool Build(LViewHandle parentView);
    void End();

    LWebLoginLook m_look;
    Window m_window;
    LWindow* m_parent = nullptr;
};
