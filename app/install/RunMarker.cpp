/*
 * Detects at startup that the previous run did not end normally, by means of a locked file holding
 * that run's start time. A check first tries to create the file; if that fails, it reads the
 * existing one, replaces it and compares the two runs' times. The open descriptor in the marker
 * carries the lock, so it has to stay open until the removal at a normal end.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/RunMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "framework/core/LStandardFolders.h"

namespace {

struct MarkerRecord {
    int64_t seconds;
    int64_t milliseconds;
};
static_assert(sizeof(MarkerRecord) == 16);

constexpr int32_t kMarkerToleranceMs = 2000;

}  // namespace

LRunMarker& LRunMarkerProcess() {
    static LRunMarker marker;
    if (!marker.path[0]) LRunMarkerMakePath(marker);
    return marker;
}

void LRunMarkerMakePath(LRunMarker& marker) {
    const char* user = getenv("LOGNAME");
    if (!user) user = getenv("USER");
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    snprintf(marker.path, sizeof marker.path, "%s/_orvanta_rl_%s", caches.GetText(), user ? user : "");
}

int32_t LRunMarkerMilliseconds(time_t seconds, long microseconds) {
    // The unsigned steps wrap without undefined behaviour: 3000000 s gives 3000000000, which
    // becomes -1294967296.
    return int32_t(uint32_t(uint64_t(seconds) * 1000u + uint64_t(microseconds / 1000)));
}

namespace {

// Exclusive creation without following a planted link; the lock tells a running
// instance's marker from a stale one.
bool CreateMarker(LRunMarker& marker, time_t now, int32_t nowMs) {
    int fd = open(marker.path, O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    MarkerRecord record{int64_t(now), int64_t(nowMs)};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || write(fd, &record, sizeof record) != ssize_t(sizeof record)) {
        close(fd);
        unlink(marker.path);
        return false;
    }
    marker.fd = fd;
    return true;
}

}  // namespace

RunMarkerFinding LRunMarkerCheck(LRunMarker& marker, time_t now, int32_t nowMs) {
    if (marker.fd >= 0) {
        // Closing drops this run's own lock but leaves its file, so a repeated check treats that
        // file as an old one.
        close(marker.fd);
        marker.fd = -1;
    }
    if (CreateMarker(marker, now, nowMs)) return RunMarkerFinding::Created;
    int fd = LFileOpenRead(marker.path, kOwnSmallFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return RunMarkerFinding::Busy;
    // The system releases a lock when its process dies, so a refused shared lock means that a live
    // process holds the marker.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return RunMarkerFinding::Busy;
    }
    MarkerRecord record{};
    ssize_t got = read(fd, &record, sizeof record);
    close(fd);
    // A short record is an instance caught between creating and writing its marker.
    if (got != ssize_t(sizeof record)) return RunMarkerFinding::Busy;
    unlink(marker.path);
    // This run is watched too: a crash of the run after a crash is noticed as well.
    CreateMarker(marker, now, nowMs);
    // Old record {100, 100250} and now 160 give 60000 + 100250 = 160250. A nowMs of 160900 is 650
    // apart and counts as Abnormal; 165000 is 4750 apart and counts as Unrelated.
    uint32_t expected = uint32_t(uint64_t(now - time_t(record.seconds)) * 1000u) + uint32_t(record.milliseconds);
    int32_t apart = int32_t(uint32_t(nowMs) - expected);
    if (apart <= -kMarkerToleranceMs || apart >= kMarkerToleranceMs) return RunMarkerFinding::Unrelated;
    return RunMarkerFinding::Abnormal;
}

void LRunMarkerRemove(LRunMarker& marker) {
    // A run that found the marker busy holds no descriptor, so it cannot delete the other
    // instance's file.
    if (marker.fd < 0) return;
    close(marker.fd);
    marker.fd = -1;
    unlink(marker.path);
}
