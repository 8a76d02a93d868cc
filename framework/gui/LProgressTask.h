#pragma once
// A long operation run on the main thread under its own progress window: an icon, two
// status lines, a bar, a one-line notice and "キャンセル". Run does the work and
// reports through this object's task monitor calls, which keep the window alive;
// Cancel stops the work at its next call. The window never closes itself: only the
// task's end closes it. Main thread only.
#include "framework/gui/LDialog.h"
#include "framework/gui/LModalProgress.h"

// Control ids of the progress window.
constexpr int kProgressImageId = 110;
constexpr int kProgressStatusLine0Id = 101;
constexpr int kProgressStatusLine1Id = 102;
constexpr int kProgressBarId = 104;
constexpr int kProgressExtraLineId = 106;
constexpr int kProgressNoticeId = 107;

class LProgressTask : public LModalProgress {
public:
    explicit LProgressTask(const char* title);
    ~LProgressTask() override;

    // Prepare, ShowModal, Run, End; Run's result, or 0 without running when the
    // window may not be made now.
    int Execute(LViewHandle parentView);
    // Prepare and ShowModal, for callers that do the work themselves and call End.
    bool Begin(LViewHandle parentView);
    // Makes the window over the window of parentView (the modal window when 0). False
    // while that window is being refitted to its screen.
    bool Prepare(LViewHandle parentView, bool extraLine);
    // Shows the parent when hidden or inactive, keeps the window above it, and begins
    // the modal session.
    void ShowModal();
    // Ends the session, destroys the window and stops.
    void End();
    // Detaches, ends the session, destroys the window and forgets the parent.
    void CloseWindow(int value);

    // Disables Cancel and stops the work.
    virtual void OnCancel();
    // The cancel request (the Cancel button, Escape): OnCancel.
    virtual void OnCommandForward();
    virtual int Run() = 0;

    void ShowMessage(const char* text) override;
    // Lines 0 and 1; other lines change nothing.
    void SetStatusText(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void BeginIndeterminateProgress() override;
    void EndIndeterminateProgress() override;

    LWindow& GetProgressWindow() { return m_window; }
    const char* GetTitle() const { return m_title; }

protected:
    // The window's close box (a progress window has none; the window manager may ask).
    virtual void OnWindowClose() { OnCancel(); }

private:
    class Window : public LDialog {
    public:
        explicit Window(LProgressTask* task) : m_task(task) {}
        void EndDialog(int) override { m_task->OnCommandForward(); }
        void Close() override { m_task->OnWindowClose(); }

    private:
        LProgressTask* m_task;
    };
    void BuildWindow(LViewHandle parentView);

    Window m_window;
    LWindow* m_parent = nullptr;
    LViewHandle m_parentView = 0;
    bool m_extraLine = false;
    const char* m_title;
    int m_iconResource = 300;
};

// Asks before it cancels: "キャンセルを確認" with "中止する" (stop) and "続行" (go on).
class LCancellableProgressTask : public LProgressTask {
public:
    // confirmation null or empty: cancels without asking.
    LCancellableProgressTask(const char* title, const char* confirmation);
    void OnCommandForward() override;

protected:
    // The close box cancels without asking.
    void OnWindowClose() override { OnCancel(); }

private:
    char m_confirmation[260];
};

// The caller opens the window (Begin) and does the work; Run does nothing. The close
// box closes the window; the application's subclasses say what cancelling means.
class LManualProgressTask : public LProgressTask {
public:
    explicit LManualProgressTask(const char* title) : LProgressTask(title) {}
    ~LManualProgressTask() override;
    int Run() override { return 0; }

protected:
    void OnWindowClose() override { CloseWindow(0); }
};
