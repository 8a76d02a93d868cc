/*
 * Fetches notices from the maker's site and shows at most one for each run of the thread. The
 * worker downloads or reuses the notice file, parses it, waits until a notice matches the time and
 * the window is ready, copies it into current and posts kPushNoticeShow. OnCommand then shows it
 * and handles its buttons and closing, which record the outcome and clear current. The worker
 * fills current before posting the command and ends right after, so it does not touch the notice
 * while the handlers use it.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/LPushNotificationClient.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/install/LPushNotificationHost.h"
#include "app/install/OpenURL.h"
#include "app/install/PushNoticeStore.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LList.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/net/LHttpDownload.h"

namespace {

// Guards g_baseUrl, which one thread may set while the worker reads it.
pthread_mutex_t g_baseLock = PTHREAD_MUTEX_INITIALIZER;
char g_baseUrl[260] = "https://www.solquen.com";

// Hands out a copy, so the lock is not held during the download.
void BaseUrl(char* out260) {
    pthread_mutex_lock(&g_baseLock);
    snprintf(out260, 260, "%s", g_baseUrl);
    pthread_mutex_unlock(&g_baseLock);
}

}  // namespace

void LPushNotificationSetBaseUrl(const char* baseUrl) {
    pthread_mutex_lock(&g_baseLock);
    snprintf(g_baseUrl, sizeof g_baseUrl, "%s", baseUrl && baseUrl[0] ? baseUrl : kPushNoticeDefaultBaseUrl);
    pthread_mutex_unlock(&g_baseLock);
}

LPushNotificationClient::LPushNotificationClient() = default;

// Stops the thread here, while the members that Run uses still exist; by the time the base
// destructor runs they would be gone.
LPushNotificationClient::~LPushNotificationClient() { Stop(); }

time_t LPushNotificationClient::Now() const { return clock ? clock() : time(nullptr); }

void LPushNotificationClient::Start(LPushNotificationHost* window) {
    host = window;
    // With fewer than two runs counted, the host is stored but no thread starts, so a new user
    // sees no notice.
    if (LUserSettingsGetInt64("Settings", "Runs", 0) >= 2) LThread::Start(4);
}

// True means that path260 names a notice file ready to be read, whether new or left from an
// earlier poll. The download goes to a temporary file first, so a broken transfer never damages
// the notices already there.
bool LPushNotificationClient::DownloadNotices(char* path260) {
    LStringShortTemplate<char> folder;
    LFileGetAppSupportFolder(folder);
    snprintf(path260, 260, "%s/%s", folder.GetText(), kPushNoticeFileName);
    time_t now = Now();
    PushNoticeStore root;
    char text[260];
    LSettingsGetString(root.user, root.name, "Polled", "0", text);
    int64_t polled = LTextToInt64(text);
    // Within the polling interval no request is made, and the answer depends on whether an earlier
    // download left its file.
    if (polled > 0 && polled + kPushNoticePollSeconds >= now) return access(path260, F_OK) == 0;

    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    char temp[4096];
    snprintf(temp, sizeof temp, "%s/0XXXXXX", caches.GetText());
    // Owner-only: the file holds what a program will act on.
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    else
        temp[0] = 0;
    char base[260], url[600];
    BaseUrl(base);
    snprintf(url, sizeof url, "%s%s", base, kPushNoticePath);
    int r = temp[0] ? HttpDownloadToFile(*this, url, temp, false) : 2;
    // A stopped download returns before Polled is stamped, so the next start tries again at once.
    // Other failures are stamped and wait out the interval, which spares an unreachable server
    // from a request at each start.
    if (r == 1) {
        unlink(temp);
        return false;
    }
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
    LSettingsSetString(root.user, root.name, "Polled", stamp);
    if (r != 0) {
        if (temp[0]) unlink(temp);
        return false;
    }
    if (rename(temp, path260) == 0) return true;
    // A rename cannot cross file systems, and the caches folder may lie on another one than the
    // support folder; only then is the file copied. The temporary file is still there after a
    // failed rename and must be removed either way.
    bool copied = errno == EXDEV && LFileCopy(temp, path260);
    unlink(temp);
    return copied;
}

void LPushNotificationClient::PostNotice(const LPushNotificationData& notice) {
    // The notice is copied because the list it belongs to is local to Run, which returns straight
    // after this call. The copy must be complete before the command is posted, since ShowNotice
    // reads current.
    current.CopyFrom(notice);
    if (host) host->PostCommand(kPushNoticeShow);
}

void LPushNotificationClient::Run() {
    if (Sleep(firstDelayMs)) return;
    char path[260];
    if (!DownloadNotices(path)) return;
    LFile file;
    file.fd = LFileOpenRead(path, kOwnSmallFileMaxBytes, LFileTrust::Own);
    if (!file.IsOpen()) return;
    if (flock(file.fd, LOCK_SH | LOCK_NB) != 0) return;
    LList<LPushNotificationData> notices;
    LPushNotificationData* last = nullptr;
    // A failed Parse ends the list, while an unsupported notice is only skipped, so those behind
    // it in the file are still read.
    while (!IsStopRequested()) {
        LPushNotificationData* notice = new LPushNotificationData;
        bool supported = false;
        if (!notice->Parse(file, supported)) {
            delete notice;
            break;
        }
        if (!supported) {
            delete notice;
            continue;
        }
        // File order: append behind the last one.
        if (last)
            last->next = notice;
        else
            notices.Push(notice);
        last = notice;
    }
    // Closed before the wait below, which can last as long as the program runs; otherwise the
    // shared lock would be held all that time.
    file.Close();
    if (notices.IsEmpty()) return;
    while (!IsStopRequested()) {
        time_t now = Now();
        LPushNotificationData* match = nullptr;
        // The first match in file order wins, so the file's order sets the priority.
        for (LPushNotificationData* n = notices.GetHead(); n && !match; n = n->next)
            if (n->Matches(now)) match = n;
        if (match) {
            if (!host) return;
            // A matching notice is not dropped while the window is busy. After the delay the match
            // is worked out again with a new time, so a notice may start or cease to apply
            // meanwhile.
            if (host->readyForNotice.load()) {
                PostNotice(*match);
                return;
            }
        }
        if (Sleep(retryDelayMs)) return;
    }
}

bool LPushNotificationClient::OnCommand(int command) {
    switch (command) {
        case kPushNoticeShow:
            ShowNotice();
            return true;
        case kPushNoticeButton1:
            OnButton1();
            return true;
        case kPushNoticeButton2:
            OnButton2();
            return true;
        case kPushNoticeClose:
            OnClose();
            return true;
        default:
            // False tells the caller that the command belongs to someone else.
            return false;
    }
}

void LPushNotificationClient::ShowNotice() {
    if (!host) return;
    const char* label1 = nullptr;
    const char* label2 = nullptr;
    // The second button depends on the first: with btn1 set to kNone and btn2 to kWebpage, the
    // notice appears without either label.
    if (current.btn1.act != LPushNotificationData::Button::kNone) {
        label1 = current.btn1.label;
        if (current.btn2.act != LPushNotificationData::Button::kNone) label2 = current.btn2.label;
    }
    host->ShowNotice(current.body, label1, kPushNoticeButton1, label2, kPushNoticeButton2, kPushNoticeClose);
}

void LPushNotificationClient::OnButton1() { OnButton(current.btn1); }

void LPushNotificationClient::OnButton2() { OnButton(current.btn2); }

void LPushNotificationClient::OnClose() {
    // Closing counts as viewed. The mark needs the notice's data, so it has to come before Reset.
    PushNoticeMarkViewed(current, Now());
    current.Reset();
}

void LPushNotificationClient::OnButton(const LPushNotificationData::Button& button) {
    // A notice that is not well formed triggers no action, and current is left as it is.
    if (!current.IsWellFormed()) return;
    DoButtonAction(button);
    current.Reset();
}

void LPushNotificationClient::DoButtonAction(const LPushNotificationData::Button& button) {
    switch (button.act) {
        case LPushNotificationData::Button::kLater:
            PushNoticeRemindLater(current, Now());
            break;
        case LPushNotificationData::Button::kInstall:
            // Marked as viewed only when the program was run; without a host or after a refusal,
            // the notice stays unmarked.
            if (RunInstallAction(button.key)) PushNoticeMarkViewed(current, Now());
            break;
        case LPushNotificationData::Button::kWebpage:
            OpenURL(button.data.GetText());
            PushNoticeMarkViewed(current, Now());
            break;
        default:
            break;
    }
}

bool LPushNotificationClient::RunInstallAction(const char* key) {
    if (!host) return false;
    char title[600];
    snprintf(title, sizeof title, "%sを実行します", key);
    return host->RunProgram(key, title);
}
