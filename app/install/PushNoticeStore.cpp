/*
 * Remembers for each notice whether the user viewed it or put it off, as a time in seconds in the
 * user's settings. A store object carries just the user and the section path fixed by its
 * constructor, so getters and setters can be called in any order. Setting one state drops the
 * other.
 */
#include "app/install/PushNoticeStore.h"

#include <stdio.h>

#include "app/install/LPushNotificationData.h"

PushNoticeStore::PushNoticeStore() {
    snprintf(name, sizeof name, "%s", kPushNoticeSection);
    snprintf(path, sizeof path, "%s/", kPushNoticeSection);
}

PushNoticeStore::PushNoticeStore(const char* id) {
    // The root record lends its path as the prefix: id "n7" gives "PushNotifications/n7/".
    PushNoticeStore root;
    snprintf(name, sizeof name, "%s", id ? id : "");
    snprintf(path, sizeof path, "%s%s/", root.path, name);
}

namespace {

int64_t ReadTime(const PushNoticeStore& store, const char* key, bool* present) {
    char text[260];
    *present = LSettingsGetString(store.user, store.path, key, "", text) && text[0];
    // An empty text counts as missing, the same as no key at all.
    return *present ? LTextToInt64(text) : 0;
}

bool Write(PushNoticeStore& store, const char* key, const char* other, int64_t when) {
    LSettingsCreateParentKeys(store.user, store.path);
    char text[32];
    snprintf(text, sizeof text, "%d", static_cast<int>(when));
    bool ok = LSettingsSetString(store.user, store.path, key, text);
    LSettingsDelete(store.user, store.path, other);
    return ok;
}

}  // namespace

int64_t PushNoticeStore::GetViewed() const {
    bool present;
    return ReadTime(*this, "Viewed", &present);
}

int64_t PushNoticeStore::GetRemindUntil() const {
    bool present;
    int64_t stored = ReadTime(*this, "RemindLater", &present);
    if (!present) return 0;
    // A stored 1000 gives 44200, while 0 or a negative value passes through without the delay.
    return stored < 1 ? stored : stored + kPushNoticeRemindSeconds;
}

bool PushNoticeStore::SetViewed(int64_t when) { return Write(*this, "Viewed", "RemindLater", when); }

bool PushNoticeStore::SetRemindLater(int64_t when) { return Write(*this, "RemindLater", "Viewed", when); }

void PushNoticeRemindLater(const LPushNotificationData& notice, int64_t now) {
    PushNoticeStore store(notice.id);
    store.SetRemindLater(now);
}

void PushNoticeMarkViewed(const LPushNotificationData& notice, int64_t now) {
    PushNoticeStore store(notice.id);
    store.SetViewed(now);
}
