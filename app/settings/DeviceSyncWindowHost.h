#pragma once
// The device-sync logic's questions, tips and progress windows on real windows over
// one owner window: the device-sync page and the main window share it. Main thread.
#include <memory>

#include "app/settings/LDropboxLoginWindow.h"
#include "app/sync/DeviceSyncHost.h"
#include "framework/gui/LProgressTask.h"

class LWindow;
class LCloudStorageClient;

// The sign-in "認証しています": the client's Login under the sign-in panel, with the
// panel as its monitor. Its result stays 2 when the panel could not be made.
class DeviceSyncLoginTask : public LDropboxLoginWindow {
public:
    explicit DeviceSyncLoginTask(LCloudStorageClient& client) : m_client(client) {}
    int Run() override;
    int result = 2;

private:
    LCloudStorageClient& m_client;
};

class DeviceSyncWindowHost : public LDeviceSyncHost {
public:
    // tipControl: where a bubble tip points (0 for the owner's first control).
    DeviceSyncWindowHost(LWindow& owner, int tipControl) : m_owner(owner), m_tipControl(tipControl) {}
    ~DeviceSyncWindowHost() override;

    int Ask(const char* informative, const char* message, const char* const* buttons, int count) override;
    void Tell(const char* informative, const char* message) override;
    void ShowBubbleTip(const char* text) override;
    LTaskMonitor& BeginProgress(const char* title) override;
    void EndProgress() override;
    bool WaitForSignal(const LSignalObject& signal) override;
    int SignIn(LCloudStorageClient& client) override;
    // A page has no status bar of its own.
    int MainWindowWidth() override { return 0; }
    void SetStatusBarParts(const int*, int) override {}
    void SetStatusBarText(int, const char*) override {}

protected:
    LWindow& m_owner;

private:
    LViewHandle Owner() const;
    int m_tipControl;
    std::unique_ptr<LManualProgressTask> m_progress;
};
