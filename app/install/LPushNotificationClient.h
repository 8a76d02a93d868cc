#pragma once
// The notice poller of the main window: some minutes after start it fetches the maker's
// notice file (at most once a week), and hands the first notice whose rules fit to the
// host, at most one per run. The button and close commands (kPushNoticeShow..Close)
// arrive on the main thread through OnCommand.
#include <ctime>

#include "app/install/LPushNotificationData.h"
#include "framework/core/LThread.h"

class LPushNotificationHost;

enum : int {
    kPushNoticeShow = 810,
    kPushNoticeButton1 = 811,
    kPushNoticeButton2 = 812,
    kPushNoticeClose = 813,
};

constexpr const char* kPushNoticeDefaultBaseUrl = "https://www.solquen.com";
constexpr const char* kPushNoticePath = "/components/jp/notifications/orvanta.txt";
constexpr const char* kPushNoticeFileName = "notifications-jp.txt";
constexpr int64_t kPushNoticePollSeconds = 604800;
constexpr unsigned kPushNoticeFirstDelayMs = 300000;
constexpr unsigned kPushNoticeRetryDelayMs = 60000;

// Test seam: the tests serve the notices themselves.
// The notice host (scheme and host, no path). Any thread; null or "" restores the default.
void LPushNotificationSetBaseUrl(const char* baseUrl);

class LPushNotificationClient : public LThread {
public:
    LPushNotificationClient();
    ~LPushNotificationClient() override;

    // Keeps the host; from the second run of the program on, starts polling.
    void Start(LPushNotificationHost* host);
    // Main thread: true for the four notice commands.
    bool OnCommand(int command);
    // True when a usable notice file is at path260 afterwards.
    bool DownloadNotices(char* path260);
    void PostNotice(const LPushNotificationData& notice);

    // Test seams: the waits of the poller and its clock.
    unsigned firstDelayMs = kPushNoticeFirstDelayMs;
    unsigned retryDelayMs = kPushNoticeRetryDelayMs;
    time_t (*clock)() = nullptr;

protected:
    void Run() override;

private:
    time_t Now() const;
    void ShowNotice();
    void OnButton1();
    void OnButton2();
    void OnClose();
    void OnButton(const LPushNotificationData::Button& button);
    void DoButtonAction(const LPushNotificationData::Button& button);
    bool RunInstallAction(const char* key);

    LPushNotificationHost* host = nullptr;
    LPushNotificationData current;
};
