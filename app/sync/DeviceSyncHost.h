#pragma once
// What the device-sync logic needs of the windows around it: questions, tips, the main
// window's status bar and progress windows. The window layer implements it; tests
// script it. Main thread.
#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"

class LCloudStorageClient;

class LDeviceSyncHost {
public:
    virtual ~LDeviceSyncHost() = default;

    // A message box; the index of the button chosen.
    virtual int Ask(const char* informative, const char* message, const char* const* buttons, int count) = 0;
    // A message box with the single button "OK" (critical or warning).
    virtual void Tell(const char* informative, const char* message) = 0;
    virtual void ShowBubbleTip(const char* text) = 0;
    // A progress window over the page or the main window; its monitor until EndProgress.
    virtual LTaskMonitor& BeginProgress(const char* title) = 0;
    virtual void EndProgress() = 0;
    // Waits through the open progress window, without a time limit, for signal; false
    // when the user cancelled.
    virtual bool WaitForSignal(const LSignalObject& signal) = 0;
    // The browser sign-in of client under a window of its own ("認証しています"); the
    // client's Login result. The default runs it under BeginProgress.
    virtual int SignIn(LCloudStorageClient& client);

    virtual int MainWindowWidth() = 0;
    // -1 stands for "the rest".
    virtual void SetStatusBarParts(const int* widths, int count) = 0;
    virtual void SetStatusBarText(int part, const char* text) = 0;
};
