#pragma once
// The panel shown while the system browser signs in to the cloud storage provider: it
// tells the user where the sign-in happens and is the monitor the sign-in waits under,
// so closing it (or Escape) stops the wait and the sign-in stores nothing. The browser's
// redirect reaches the client's loopback receiver, which ends the wait. Main thread only.
#include "framework/gui/LDialog.h"
#include "framework/gui/LModalProgress.h"

constexpr int kDropboxLoginTextId = 101;

class LDropboxLoginWindow : public LModalProgress {
public:
    LDropboxLoginWindow();
    ~LDropboxLoginWindow() override;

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
        explicit Window(LDropboxLoginWindow* owner) : m_owner(owner) {}
        void EndDialog(int) override { m_owner->SetDone(); }
        void Close() override { m_owner->SetDone(); }

    private:
        LDropboxLoginWindow* m_owner;
    };
    bool Build(LViewHandle parentView);
    void End();

    Window m_window;
    LWindow* m_parent = nullptr;
};
