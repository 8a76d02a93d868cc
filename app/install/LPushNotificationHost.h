#pragma once
// What the notice poller needs of the main window. The main thread keeps the ready
// flag current (no info-bar message showing and the window is the key window); the
// poller only reads the flag and never touches window state itself.
#include <atomic>

class LPushNotificationHost {
public:
    virtual ~LPushNotificationHost() = default;

    // Any thread: queues the command for the window's main-thread handler.
    virtual void PostCommand(int command) = 0;
    // Main thread: shows the notice's plain text in the info bar with up to two buttons
    // (a null label: no such button) and a close button, each sending its command.
    virtual void ShowNotice(const char* body, const char* label1, int command1, const char* label2, int command2,
                            int closeCommand) = 0;
    // Main thread: runs (installing on demand) one of the maker's programs; true on success.
    virtual bool RunProgram(const char* key, const char* title) = 0;

    std::atomic<bool> readyForNotice{false};
};
