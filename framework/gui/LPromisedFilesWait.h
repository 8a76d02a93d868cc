#pragma once
// Waiting for files that another program promised to write into a receiving folder:
// files count once they stop growing and nobody holds them locked; then they are moved
// to a destination folder when one was chosen. Runs inside a progress window (the task
// monitor); any thread that owns the monitor.
#include <cstdint>
#include <string>
#include <vector>

class LTaskMonitor;

struct LPromisedFile {
    std::string path;
    int64_t size = 0;
};

struct LPromisedFilesJob {
    std::vector<LPromisedFile> files;  // newest first
    std::string receivingFolder;
    std::string destination;  // "": the files stay where they arrived
    uint64_t expected = 0;

    void Init(const char* receiving, uint64_t expectedCount, const char* destinationFolder);
};

// Test seam: the time between two looks at the folder (1 s; tests make it shorter).
void LPromisedFilesSetScanIntervalMs(unsigned ms);

// 0 done (the paths in job.files), 1 stopped: the receiving folder and its files are
// deleted. Only regular files count. A move never replaces a file: a taken name gets
// "_0", "_1"... before its extension (said through the monitor's message), and a name
// that appears meanwhile is not overwritten; a failed copy across file systems keeps
// the source.
int LPromisedFilesWait(LTaskMonitor& monitor, LPromisedFilesJob& job);
