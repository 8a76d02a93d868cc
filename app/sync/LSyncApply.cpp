// Applying one changed file: the folder lock, the download into the mirror, the rules
// that compare the three copies, and the conditional upload.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "app/records/WorkingDrafts.h"
#include "app/sync/LSyncEngine.h"
#include "app/sync/LSyncFiles.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LLog.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"

namespace {

constexpr char kLockName[] = "Orvanta.lock";

long long NowMs() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

std::string FolderOfRelative(const std::string& rel) {
    size_t slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

std::string LockPath(const std::string& folder) { return folder.empty() ? kLockName : folder + "/" + kLockName; }

bool Exists(const std::string& path) { return FileExists(path.c_str()); }

// A browser editor's unsaved copy stays on this computer, neither sent nor replaced: it
// is nobody's draft, and only the session that made it here may drop it. Once saved it
// goes like any draft.
bool IsUnsavedCopy(const std::string& local, const std::string& bytes) {
    return DocumentPathIsDraftFile(local.c_str()) && DocumentTextIsWorkingDraft(bytes.c_str());
}

}  // namespace

int LSyncEngine::SyncFolder(const std::vector<LSyncItem>& input, std::vector<std::string>& notApplied) {
    if (!client) return 2;
    LDirCreateWithParents(mirrorFolder.c_str());
    LDirCreateWithParents(referenceFolder.c_str());
    bool ok = true;
    for (const LSyncItem& item : input) {
        if (IsStopRequested() || ApplyItem(item) != Outcome::kDone) {
            ok = false;
            notApplied.push_back(item.relative);
        }
    }
    ReleaseFolderLock();
    return ok ? 0 : 2;
}

LSyncEngine::Outcome LSyncEngine::ApplyItem(const LSyncItem& item) {
    const std::string& rel = item.relative;
    std::string local = Local(rel), mirror = Mirror(rel), reference = Reference(rel);
    if (item.deleted) {
        // Another device deleted the file. An edit made here since the last agreement
        // is kept as a conflict copy; the deletion wins.
        std::string here, agreed;
        LSyncRead readHere = SyncReadFile(local.c_str(), here);
        if (readHere == LSyncRead::kLocked) return Outcome::kRequeue;
        // That device's document of the name was another than this unsaved copy: the
        // agreement on it is forgotten, the copy stays.
        if (readHere == LSyncRead::kRead && IsUnsavedCopy(local, here)) {
            SyncRemoveFile(mirror.c_str());
            SyncRemoveFile(reference.c_str());
            return Outcome::kDone;
        }
        if (readHere == LSyncRead::kRead) {
            LSyncRead readAgreed = SyncReadFile(reference.c_str(), agreed);
            if (readAgreed == LSyncRead::kLocked) return Outcome::kRequeue;
            if (readAgreed != LSyncRead::kRead || here != agreed) KeepConflictCopy(rel, here, "deleted in the cloud");
            if (SyncRemoveFileIf(local.c_str(), here) != LSyncSwap::kDone) return Outcome::kRequeue;
        }
        SyncRemoveFile(mirror.c_str());
        SyncRemoveFile(reference.c_str());
        return Outcome::kDone;
    }
    if (HoldFolderLock(FolderOfRelative(rel)) != 0) return Outcome::kRequeue;
    LDirCreateWithParents((mirrorFolder + "/" + FolderOfRelative(rel)).c_str());
    char revision[260] = {};
    int got = CloudDownload(*client, *this, rel.c_str(), mirror.c_str(), revision);
    if (got == kCloudNotFound) {
        SyncRemoveFile(mirror.c_str());
    } else if (got != 0) {
        // Never a rule on a stale mirror: it could delete here or upload over a newer version.
        return Outcome::kRequeue;
    }
    Copies copies;
    LSyncRead reads[3] = {SyncReadFile(local.c_str(), copies.local), SyncReadFile(mirror.c_str(), copies.mirror),
                          SyncReadFile(reference.c_str(), copies.reference)};
    for (LSyncRead read : reads)
        if (read == LSyncRead::kLocked) return Outcome::kRequeue;
    copies.hasLocal = reads[0] == LSyncRead::kRead;
    // Judged on the bytes compared: every write here is made only while the file still
    // holds them.
    if (copies.hasLocal && IsUnsavedCopy(local, copies.local)) return Outcome::kDone;
    copies.hasMirror = got == 0 && reads[1] == LSyncRead::kRead;
    copies.hasReference = reads[2] == LSyncRead::kRead;
    if (!copies.hasLocal && copies.hasReference) {
        // Deleted here.
        if (!copies.hasMirror) {
            SyncRemoveFile(reference.c_str());
            return Outcome::kDone;
        }
        if (copies.mirror == copies.reference) {
            if (client->DeleteFile(*this, rel.c_str()) != 0) return Outcome::kRequeue;
            SyncRemoveFile(mirror.c_str());
            SyncRemoveFile(reference.c_str());
            return Outcome::kDone;
        }
        // Deleted here, edited elsewhere: the other device's edit comes back.
        LLogFormat("同期: 削除したファイルが他のデバイスで変更されたため戻しました: %s", rel.c_str());
        if (SyncReplaceFile(local.c_str(), nullptr, copies.mirror) != LSyncSwap::kDone) return Outcome::kRequeue;
        SyncWriteFile(reference.c_str(), copies.mirror);
        return Outcome::kDone;
    }
    if (!copies.hasMirror) return ReconcileMissingCloudCopy(rel, copies);
    return ReconcileFile(rel, copies, revision);
}

LSyncEngine::Outcome LSyncEngine::ReconcileFile(const std::string& rel, const Copies& copies, const char* revision) {
    std::string local = Local(rel), reference = Reference(rel);
    // Local writes happen only while the file still holds what was compared: a save
    // made meanwhile is never overwritten, the entry is looked at again.
    if (!copies.hasLocal) {
        if (SyncReplaceFile(local.c_str(), nullptr, copies.mirror) != LSyncSwap::kDone) return Outcome::kRequeue;
        SyncWriteFile(reference.c_str(), copies.mirror);
        return Outcome::kDone;
    }
    if (copies.local == copies.mirror) {
        if (!copies.hasReference || copies.reference != copies.mirror) SyncWriteFile(reference.c_str(), copies.mirror);
        return Outcome::kDone;
    }
    if (copies.hasReference && copies.local == copies.reference) {
        // Only the cloud changed.
        if (SyncReplaceFile(local.c_str(), &copies.local, copies.mirror) != LSyncSwap::kDone) return Outcome::kRequeue;
        SyncWriteFile(reference.c_str(), copies.mirror);
        return Outcome::kDone;
    }
    // Both changed since the agreement: this device's version wins, the cloud's is kept.
    if (!copies.hasReference || copies.reference != copies.mirror)
        KeepConflictCopy(rel, copies.mirror, "changed on both devices");
    return Upload(rel, copies.local, revision) == 0 ? Outcome::kDone : Outcome::kRequeue;
}

LSyncEngine::Outcome LSyncEngine::ReconcileMissingCloudCopy(const std::string& rel, const Copies& copies) {
    std::string local = Local(rel), reference = Reference(rel);
    if (!copies.hasLocal) {
        SyncRemoveFile(reference.c_str());
        return Outcome::kDone;
    }
    if (copies.hasReference) {
        // Gone from the cloud: an unchanged file goes here too, an edited one is kept
        // as a conflict copy.
        if (copies.local != copies.reference) KeepConflictCopy(rel, copies.local, "deleted in the cloud");
        if (SyncRemoveFileIf(local.c_str(), copies.local) != LSyncSwap::kDone) return Outcome::kRequeue;
        SyncRemoveFile(reference.c_str());
        return Outcome::kDone;
    }
    // New on this device.
    return Upload(rel, copies.local, nullptr) == 0 ? Outcome::kDone : Outcome::kRequeue;
}

int LSyncEngine::Upload(const std::string& rel, const std::string& bytes, const char* revision) {
    // The upload is made from a snapshot, so the reference gets exactly what was sent.
    std::string snapshot = mirrorFolder + "/.upload";
    if (!SyncWriteFile(snapshot.c_str(), bytes)) return 2;
    // Conditional on the revision the mirror came from; "add" when the cloud had none.
    int r = client->UploadFile(*this, rel.c_str(), snapshot.c_str(), false, revision && revision[0] ? revision : nullptr);
    if (r == 0) {
        SyncWriteFile(Mirror(rel).c_str(), bytes);
        SyncWriteFile(Reference(rel).c_str(), bytes);
    }
    unlink(snapshot.c_str());
    return r;
}

void LSyncEngine::KeepConflictCopy(const std::string& rel, const std::string& bytes, const char* why) {
    time_t now = time(nullptr);
    struct tm fields;
    gmtime_r(&now, &fields);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &fields);
    static std::atomic<unsigned> serial{0};
    std::string target = dataRoot + "/" + kSyncConflictsFolder + "/" + rel + "." + stamp + "-" +
                         std::to_string(getpid()) + "-" + std::to_string(serial++) + ".conflict";
    if (SyncWriteFile(target.c_str(), bytes))
        LLogFormat("同期: 競合したバージョンを保存しました (%s): %s", why, target.c_str());
    else
        LLogFormatError("同期: 競合したバージョンを保存できません: %s", target.c_str());
}

// Folder locks.

int LSyncEngine::TakeCloudLock(LTaskMonitor& monitor, const std::string& folder) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string local = std::string(caches.GetText()) + "/" + kLockName;
    char text[32];
    snprintf(text, sizeof text, "%d", int(getpid()));
    if (!SyncWriteFile(local.c_str(), text)) return 2;
    std::string lock = LockPath(folder);
    // "add": of two devices uploading at once only one gets it.
    int r = client->UploadFile(monitor, lock.c_str(), local.c_str(), false, nullptr);
    if (r == 0 || r == 1) return r;
    time_t modified = 0;
    int m = client->GetServerModified(monitor, &modified, lock.c_str());
    if (m == 1) return 1;
    if (m == 0 && modified < time(nullptr) - SyncEngineGetTimes().lockAgeSeconds) {
        RemoveCloudLock(monitor, folder);
        return 3;  // stale: try again at once
    }
    return 2;
}

void LSyncEngine::RemoveCloudLock(LTaskMonitor& monitor, const std::string& folder) {
    client->DeleteFile(monitor, LockPath(folder).c_str());
}

int LSyncEngine::HoldFolderLock(const std::string& folder) {
    const LSyncEngineTimes& times = SyncEngineGetTimes();
    if (holdingLock && heldLock == folder) {
        if (NowMs() - lockTakenMs >= times.lockRenewMs) {
            LStringShortTemplate<char> caches;
            LCachesFolderPath(caches);
            std::string local = std::string(caches.GetText()) + "/" + kLockName;
            if (client->UploadFile(*this, LockPath(folder).c_str(), local.c_str(), true, nullptr) == 0)
                lockTakenMs = NowMs();
        }
        return 0;
    }
    ReleaseFolderLock();
    long long first = NowMs();
    int pause = times.lockBackoffFirstMs;
    int stale = 0;
    for (;;) {
        int r = TakeCloudLock(*this, folder);
        if (r == 0) {
            holdingLock = true;
            heldLock = folder;
            lockTakenMs = NowMs();
            return 0;
        }
        if (r == 1 || IsStopRequested()) return 1;
        if (r == 3 && ++stale < 3) continue;
        stale = 0;
        // Past the long wait the lock goes only when its holder stopped renewing it: a
        // device that renews it is still at work in the folder.
        if (NowMs() - first > times.lockGiveUpMs) {
            time_t modified = 0;
            if (client->GetServerModified(*this, &modified, LockPath(folder).c_str()) == 0 &&
                modified < time(nullptr) - times.lockAgeSeconds)
                RemoveCloudLock(*this, folder);
        }
        // A held lock is asked for again after a growing pause, not in a tight loop.
        if (Sleep(unsigned(pause))) return 1;
        pause = std::min(pause * 2, times.lockBackoffMaxMs);
    }
}

void LSyncEngine::ReleaseFolderLock() {
    if (!holdingLock) return;
    holdingLock = false;
    // Also when stopping: a lock left behind would hold other devices for minutes.
    LPlainTaskMonitor plain;
    RemoveCloudLock(plain, heldLock);
}
