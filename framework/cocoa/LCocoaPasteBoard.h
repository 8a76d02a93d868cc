#pragma once
// Watches the desktop clipboard and tells the main window when another owner takes it
// (the clipboard's owner-change). The application does not start it. Main thread.
#include <cstdint>

class LMainWindow;
typedef struct _GtkClipboard GtkClipboard;

class LCocoaPasteBoard {
public:
    explicit LCocoaPasteBoard(LMainWindow* mainWindow);
    ~LCocoaPasteBoard();
    LCocoaPasteBoard(const LCocoaPasteBoard&) = delete;
    LCocoaPasteBoard& operator=(const LCocoaPasteBoard&) = delete;

    // Interface: the watch for clipboard changes, and its change count.
    // Starts watching (once); false without a display.
    bool ScheduleEventMonitorHandle();
    // Tells the main window when the change count moved since the last look.
    void CheckForChangesInPasteboard();
    // Test seam: the tests read the change count last seen through it.
    uint64_t GetChangeCount() const { return m_changeCount; }

private:
    static void OnOwnerChange(GtkClipboard*, void* event, void* self);

    LMainWindow* m_mainWindow;
    GtkClipboard* m_clipboard = nullptr;
    unsigned long m_handler = 0;
    uint64_t m_changeCount = 0;
    uint64_t m_lastChangeCount = 0;
};
