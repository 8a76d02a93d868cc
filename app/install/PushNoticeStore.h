#pragma once
// The preference record of the notices' state: the root "PushNotifications/" (with
// "Polled") and one section per notice id below it with "Viewed" and "RemindLater".
// Any thread; every read and write goes to the user's settings at once.
#include <cstdint>

#include "framework/core/LSettings.h"

class LPushNotificationData;

constexpr const char* kPushNoticeSection = "PushNotifications";
// How long "later" keeps a notice away.
constexpr int64_t kPushNoticeRemindSeconds = 43200;

struct PushNoticeStore {
    LSettingsUser user = kSettingsCurrentUser;
    char name[260] = {};
    char path[260] = {};

    // The root record.
    PushNoticeStore();
    // The record of one notice.
    explicit PushNoticeStore(const char* id);

    int64_t GetViewed() const;
    // The stored "RemindLater" plus 12 hours; a stored value below 1 as it is; 0 missing.
    int64_t GetRemindUntil() const;
    // Each write removes the other state of the notice.
    bool SetViewed(int64_t when);
    bool SetRemindLater(int64_t when);
};

void PushNoticeRemindLater(const LPushNotificationData& notice, int64_t now);
void PushNoticeMarkViewed(const LPushNotificationData& notice, int64_t now);
