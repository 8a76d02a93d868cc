#include "app/sync/LSyncEngine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "app/sync/LSyncFiles.h"
#include "app/sync/LSyncPollMonitor.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/web/LNamedPipe.h"

namespace {

constexpr unsigned kListLockMs = 5000;
constexpr char kTakingSuffix[] = ".taking";
// A list holds the changes of one pass at most, each a path of 259 bytes; one larger
// than this was not written by the program.
constexpr uint64_t kListMaxBytes = 64ull << 20;

LSyncEngineTimes g_times;
std::atomic<LSyncNoticeHook> g_hook{nullptr};
std::atomic<void*> g_hookContext{nullptr};

long long NowMs() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

// Lines of a list file (at most 259 bytes kept of each); "\n", "\r" and "\r\n" end one.
void ReadLines(int fd, std::vector<std::string>& out) {
    std::string all;
    char buffer[8192];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); i++) {
        if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
            if (i > start) out.push_back(all.substr(start, std::min<size_t>(i - start, 259)));
            start = i + 1;
        }
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

void SyncEngineSetTimes(const LSyncEngineTimes& times) { g_times = times; }
const LSyncEngineTimes& SyncEngineGetTimes() { return g_times; }
void SyncEngineSetNoticeHook(LSyncNoticeHook hook, void* context) {
    g_hookContext = context;
    g_hook = hook;
}

LSyncEngine::LSyncEngine() : listener(*this) {}

LSyncEngine::~LSyncEngine() {
    listener.Stop();
    Stop();
}

void LSyncEngine::Post(int id) {
    if (handler) handler->PostData(uint32_t(id), nullptr, 0);
    if (LSyncNoticeHook hook = g_hook.load()) hook(id, g_hookContext.load());
}

void LSyncEngine::PrepareFolders() {
    LStringShortTemplate<char> root, shared;
    LDataRootPath(root);
    LSharedFolderPath(shared);
    dataRoot = root.GetText();
    sharedFolder = shared.GetText();
    mirrorFolder = dataRoot + "/Cloud";
    referenceFolder = dataRoot + "/Reference";
}

void LSyncEngine::SetListPath(const char* path) {
    snprintf(listPath, sizeof listPath, "%s", path);
    int fd = LFileOpenOwn(listPath, kListMaxBytes);
    // Whatever else is at the name (a pipe, a link to a record, another user's file) is
    // not the program's list: it is put aside for a new one, so changes are listed again.
    if (fd < 0 && errno != ENOENT && errno != EISDIR) {
        LLogFormatWarning("同期: 変更リスト%sは使えないため、新しく作ります", listPath);
        fd = LFileCreateNew(listPath, 0600, true);
    }
    if (fd >= 0) close(fd);
}

void LSyncEngine::StartNoticeListener() {
    listener.Stop();
    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kSyncNoticePipeName, path);
    listener.SetPipePath(path.GetText());
    listener.Start(20);
}

void LSyncEngine::StopNoticeListener() { listener.Stop(); }

void LSyncEngine::AppendToList(const std::vector<std::string>& paths, bool wakeEngine) {
    if (!listPath[0]) return;
    if (!paths.empty()) {
        int fd = LFileOpenOwn(listPath, kListMaxBytes);
        if (fd < 0) LLogFormatError("同期: 変更リストを開けません");
        if (fd >= 0) {
            if (LFileLockWithRetry(fd, LOCK_EX, kListLockMs) == 0) {
                std::vector<std::string> listed;
                ReadLines(fd, listed);
                std::string text;
                for (const std::string& path : paths) {
                    std::string cut = path.substr(0, 259);
                    if (std::find(listed.begin(), listed.end(), cut) != listed.end()) continue;
                    listed.push_back(cut);
                    text += cut + "\n";
                }
                lseek(fd, 0, SEEK_END);
                if (!WriteAll(fd, text)) LLogFormatError("同期: 変更リストに書き込めません");
            }
            close(fd);
        }
    }
    if (wakeEngine) wake.Signal();
}

void LSyncEngine::QueueChange(const char* path) {
    if (!listPath[0] || !path[0]) return;
    AppendToList({path}, true);
}

void LSyncEngine::TakeList(std::vector<std::string>& lines) {
    std::string taking = std::string(listPath) + kTakingSuffix;
    // A pass that ended in a crash left its taken lines here: they come first.
    int left = LFileOpenRead(taking.c_str(), kListMaxBytes, LFileTrust::Own);
    if (left >= 0) {
        ReadLines(left, lines);
        close(left);
    } else if (errno != ENOENT && errno != EISDIR) {
        // Not one the program wrote: its name is freed, or no list could be taken again.
        LLogFormatWarning("同期: %sは変更リストではないため、取り除きます", taking.c_str());
        unlink(taking.c_str());
    }
    if (!FileExists(listPath)) return;
    int fd = LFileOpenOwn(listPath, kListMaxBytes);
    if (fd < 0) return;
    if (LFileLockWithRetry(fd, LOCK_EX, kListLockMs) != 0) {
        close(fd);
        return;
    }
    std::vector<std::string> fresh;
    ReadLines(fd, fresh);
    bool kept = true;
    if (!fresh.empty()) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        for (const std::string& line : fresh) text += line + "\n";
        kept = SyncWriteFile(taking.c_str(), text);
        if (kept) lines.insert(lines.end(), fresh.begin(), fresh.end());
    }
    // The list is emptied only once its lines are safe in the second file.
    if (kept && ftruncate(fd, 0) != 0) LLogFormatError("同期: 変更リストを空にできません");
    close(fd);
}

void LSyncEngine::FinishTake(const std::vector<std::string>& notApplied) {
    AppendToList(notApplied, false);
    unlink((std::string(listPath) + kTakingSuffix).c_str());
}

bool LSyncEngine::IsSyncedPath(const std::string& rel) {
    if (!SyncRelativePathIsSafe(rel.c_str())) return false;
    // Dot entries stay on each device, as the full walk skips them (a business's
    // recording intents among them: another device must never finish them).
    if (rel[0] == '.' || rel.find("/.") != std::string::npos) return false;
    size_t slash = rel.find('/');
    if (slash == std::string::npos) return rel == "devices.dat";
    std::string top = rel.substr(0, slash);
    // Web logons stay on the device that made them: a peer could otherwise bring back
    // sessions a restore has just cleared.
    static const char* const reserved[] = {"Logs", "Cloud", "Reference", kSyncConflictsFolder, "Web",
                                           kSharedSessionFolderName};
    for (const char* name : reserved)
        if (strcasecmp(top.c_str(), name) == 0) return false;
    return !folderFilter || folderFilter->Accept(top.c_str());
}

bool LSyncEngine::RelativeOfLocal(const char* path, std::string& rel) {
    size_t n = sharedFolder.size();
    if (strncmp(path, sharedFolder.c_str(), n) != 0 || path[n] != '/') return false;
    rel = path + n + 1;
    return IsSyncedPath(rel);
}

void LSyncEngine::CheckAccount() {
    // Under the thread's own monitor: a stop (the user cancelling the first sync, the
    // quit) must not wait for a stalled account check's time-outs.
    int state = 0;
    client->CheckAccount(*this, &state);
    if (state == 2 && !IsStopRequested()) Post(kSyncNoticeRefused);
}

void LSyncEngine::RunListedChanges() {
    std::vector<std::string> lines;
    TakeList(lines);
    if (lines.empty()) return;
    LCloudFileEntry* list = nullptr;
    for (const std::string& line : lines) {
        LCloudFileEntry* head = list;
        SyncAddChangeEntry(&list, line.c_str());
        if (list == head) LLogFormat("同期: ファイルを指さないパスを無視しました: %s", line.c_str());
    }
    SyncSortChanges(&list);
    std::vector<LSyncItem> items;
    for (LCloudFileEntry* e = list; e; e = e->next) {
        std::string rel;
        if (RelativeOfLocal(e->path, rel)) items.push_back({rel, false});
        else LLogFormat("同期: 対象外のパスを無視しました: %s", e->path);
    }
    LCloudFileEntryListFree(&list);
    std::vector<std::string> notApplied;
    SyncFolder(items, notApplied);
    for (std::string& rel : notApplied) rel = Local(rel);
    FinishTake(notApplied);
}

void LSyncEngine::PullCloudChanges() {
    int pause = 0;
    LSyncPollMonitor poll(*this, wake);
    int waited = client->WaitForChanges(poll, &pause);
    if (pause > backoffMs) backoffMs = pause;
    // A poll cut short by a local save knows nothing of the cloud: no notice, and the
    // engine's loop sends the save at once (the wake stays set).
    if (poll.cut && !IsStopRequested()) return;
    if (waited == 1) {
        if (!IsStopRequested()) Post(kSyncNoticeDone);
        return;
    }
    bool posted = false, allApplied = true;
    for (;;) {
        LCloudFileEntry* list = nullptr;
        LStringLongTemplate<char> cursor;
        bool more = false;
        int r = client->ListChangesPage(*this, "", &list, &cursor, &more);
        if (r != 0) {
            LCloudFileEntryListFree(&list);
            // A listing that failed is not "in sync": the page comes again next cycle.
            if (r != 1) Post(kSyncNoticeNotApplied);
            return;
        }
        // Entries are in reverse reply order: the first of a path is its last change,
        // and the sort keeps it first. Folders come first and are skipped: a folder is
        // made when its first file arrives.
        SyncSortChanges(&list);
        std::vector<LSyncItem> items;
        std::vector<std::string> seen;
        for (LCloudFileEntry* e = list; e; e = e->next) {
            if (e->isFolder) continue;
            std::string rel = e->path;
            if (std::find(seen.begin(), seen.end(), rel) != seen.end()) continue;
            seen.push_back(rel);
            if (!IsSyncedPath(rel)) {
                LLogFormat("同期: クラウドの対象外のパスを無視しました: %s", rel.c_str());
                continue;
            }
            items.push_back({rel, e->deleted});
        }
        LCloudFileEntryListFree(&list);
        if (!items.empty()) {
            if (!posted) Post(kSyncNoticeApplying);
            posted = true;
            std::vector<std::string> notApplied;
            if (SyncFolder(items, notApplied) != 0) allApplied = false;
            for (std::string& rel : notApplied) rel = Local(rel);
            // What could not be applied waits on the background list: the page is done.
            AppendToList(notApplied, false);
        }
        if (IsStopRequested()) return;
        if (!cursor.IsEmpty()) client->SaveCursor(cursor.GetText());
        if (!more) break;
    }
    Post(allApplied ? kSyncNoticeDone : kSyncNoticeNotApplied);
}

void LSyncEngine::Run() {
    if (!client) return;
    LSharedSettingsSetValue("Settings", "SyncIsActive", "1");
    CheckAccount();
    ScanForChanges();
    // A stop that came before or during the full pass leaves it requested for the next
    // start: the user's cancel never waits for a whole pass.
    if (fullSyncRequested && !IsStopRequested()) {
        SyncAll();
        if (!IsStopRequested()) fullSyncRequested = false;
    }
    while (!IsStopRequested()) {
        RunListedChanges();
        if (IsStopRequested()) break;
        long long before = NowMs();
        backoffMs = 0;
        PullCloudChanges();
        int took = int(NowMs() - before);
        char text[32];
        snprintf(text, sizeof text, "%d", took);
        LSettingsSetUserString("Sync", "SyncLastUpdateTime", text);
        int waitMs = took + g_times.cycleWaitMs;
        // The provider's back-off is honoured even when a local change comes sooner.
        if (backoffMs > 0 && Sleep(unsigned(backoffMs))) break;
        int r = WaitForDescriptor(wake, waitMs);
        if (r == kWaitStopped) break;
        if (r == kWaitReady) wake.Drain();
    }
    LSharedSettingsSetValue("Settings", "SyncIsActive", "0");
}

// The process-wide engine and its operations.

LSyncEngine& SyncEngineGet() {
    static LSyncEngine* engine = new LSyncEngine();
    return *engine;
}

void SyncGetSharedFolder(char out[260]) {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    snprintf(out, 260, "%s", shared.GetText());
}

void SyncEngineStart(LCloudStorageClient* client, LQueuedNotifyDataHandler* handler, LSyncFolderFilter* filter) {
    if (!client || !handler || !client->SupportsSharing()) return;
    LSyncEngine& engine = SyncEngineGet();
    engine.StopNoticeListener();
    engine.Stop();
    engine.handler = handler;
    engine.client = client;
    engine.folderFilter = filter;
    engine.PrepareFolders();
    char shared[260];
    SyncGetSharedFolder(shared);
    char list[260];
    snprintf(list, sizeof list, "%s/bgsync.lst", shared);
    engine.SetListPath(list);
    engine.Start(4);
    engine.StartNoticeListener();
}

int SyncEngineStop() {
    LSyncEngine& engine = SyncEngineGet();
    engine.StopNoticeListener();
    engine.Stop();
    return 0;
}

bool SyncEnginePause() {
    LSyncEngine& engine = SyncEngineGet();
    if (!engine.IsRunning()) return false;
    SyncEngineStop();
    return true;
}

void SyncEngineResume(bool wasRunning) {
    if (!wasRunning) return;
    LSyncEngine& engine = SyncEngineGet();
    SyncEngineStart(engine.client, engine.handler, engine.folderFilter);
}

void SyncEngineRequestFullSync(bool uploadLocalBase) {
    LSyncEngine& engine = SyncEngineGet();
    engine.fullSyncRequested = true;
    engine.uploadLocalBase = uploadLocalBase;
}

void SyncAddChangeEntry(LCloudFileEntry** list, const char* path) {
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // A path cut to the entry's size would name another file.
    if (!name[0] || strlen(path) >= sizeof(LCloudFileEntry::path)) return;
    LCloudFileEntry* entry = new LCloudFileEntry(name, path, false, 0, "");
    entry->next = *list;
    *list = entry;
}

bool SyncSortChanges(LCloudFileEntry** list) {
    std::vector<LCloudFileEntry*> entries;
    for (LCloudFileEntry* e = *list; e; e = e->next) entries.push_back(e);
    if (entries.size() < 2) return false;
    // Stable: two changes of one path (a deletion, then the file again) keep their order.
    std::stable_sort(entries.begin(), entries.end(), [](const LCloudFileEntry* a, const LCloudFileEntry* b) {
        if (a->isFolder != b->isFolder) return a->isFolder;
        return strcmp(a->path, b->path) < 0;
    });
    for (size_t i = 0; i < entries.size(); i++) entries[i]->next = i + 1 < entries.size() ? entries[i + 1] : nullptr;
    *list = entries[0];
    return true;
}
