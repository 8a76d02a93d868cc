#pragma once
// One engine per data folder: two engines writing one folder's records, sessions and
// jobs would each trust caches the other invalidates. The engine holds an exclusive
// lock on a file in the folder for its life; the kernel lets go when it ends, however
// it ends, so a crash leaves no stale lock. The file names the holder. Main thread.
#include "framework/core/LStringLongTemplate.h"

constexpr char kEngineLockFileName[] = "Engine.lock";

class EngineFolderLock {
public:
    EngineFolderLock() = default;
    ~EngineFolderLock();
    EngineFolderLock(const EngineFolderLock&) = delete;
    EngineFolderLock& operator=(const EngineFolderLock&) = delete;

    // Locks folder's lock file and writes this process into it. False when another
    // process holds it: holderPid is then that process (0 when the file does not say).
    bool Acquire(const char* folder, long* holderPid);
    void Release();

private:
    int m_fd = -1;
};

class LTaskMonitor;

// Results of EngineFolderWaitFree.
enum : int { kEngineFolderFree = 0, kEngineFolderWaitStopped = 1, kEngineFolderHeld = 2 };

// Waits up to waitMs, in the monitor's sleeps of stepMs, until no engine holds folder's
// lock: an engine told to stop has then finished its last write. The sleeps are the
// monitor's, so a progress window (and the main loop under it) goes on meanwhile.
// kEngineFolderHeld when an engine still holds it after waitMs: holderPid is then that
// engine's process (0 when its file does not say).
int EngineFolderWaitFree(LTaskMonitor& monitor, const char* folder, unsigned waitMs, long* holderPid,
                         unsigned stepMs = 50);
