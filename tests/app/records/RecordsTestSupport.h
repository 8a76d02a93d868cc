#pragma once
// Shared pieces of the record store tests: a data folder per test with a short lock
// budget, file helpers, and the helper program run as another process.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

extern char** environ;

namespace recordstest {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        RecordStoreSetLockTimeout(300);
    }
    void TearDown() override {
        RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
        RecordStoreSetSaveHook(nullptr);
        RecordStoreSetSyncActiveProbe(nullptr);
    }
    std::string Folder() const { return dir.Path(); }
    std::string TablePath(const char* table) const { return dir.Path() + "/" + table; }

    // Shared settings and caches are looked up in a home of the test's own.
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
};

// A value of a stored record as text: "<missing>" without the record, "<none>" without
// the value.
inline std::string StoredValue(const LRecordTable* table, const char* id, const char* key) {
    LRecord record;
    if (!table->OpenRecord(record, id)) return "<missing>";
    char out[260];
    record.GetString(key, "<none>", out);
    return out;
}

// Walks the table until a walk leaves a listing the folder vouches for, which a walk
// does once the folder is older than the file system's clock step; false if never.
inline bool WalkUntilTrusted(const LRecordTable& table) {
    LRecordCacheFolder* cached = RecordCacheFolderOf(table.GetPath());
    auto trusted = [&] {
        struct stat folder;
        return stat(table.GetPath(), &folder) == 0 &&
               RecordCacheTrustedListing(cached, LRecordFileIdentity::Of(folder)) != nullptr;
    };
    for (int tries = 0; tries < 3000 && !trusted(); tries++) {
        LRecord r;
        LRecordEnumerator walk(table, r);
        while (r.IsBound()) walk.Next(r);
        if (!trusted()) usleep(10000);
    }
    return trusted();
}

// A running helper process; its standard output goes to a pipe read by Finish.
struct Helper {
    pid_t pid = -1;
    int out = -1;
    int in = -1;  // the helper's standard input, when asked for
};

inline Helper StartHelper(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                          bool withInput = false) {
    std::vector<std::string> all = {testsupport::BuiltPath("tests/records_helper")};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; e++) envText.push_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int pipes[2], input[2] = {-1, -1};
    Helper h;
    if (pipe(pipes) != 0) return h;
    if (withInput && pipe(input) != 0) return h;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    if (withInput) {
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
    }
    if (posix_spawn(&h.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) h.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipes[1]);
    h.out = pipes[0];
    if (withInput) {
        close(input[0]);
        h.in = input[1];
    }
    return h;
}

// Reads the helper's output to its end and waits for it; the exit code (or 128 + the
// signal that ended it) goes to status.
inline std::string FinishHelper(Helper& h, int* status = nullptr) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    if (h.in >= 0) close(h.in);
    while ((n = read(h.out, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(h.out);
    int raw = 0;
    waitpid(h.pid, &raw, 0);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return text;
}

inline std::string RunHelper(const std::vector<std::string>& args, int* status = nullptr,
                             const std::vector<std::string>& env = {}) {
    Helper h = StartHelper(args, env);
    return FinishHelper(h, status);
}

// Reads one line of the helper's output (blocking).
inline std::string ReadLine(Helper& h) {
    std::string line;
    char c;
    while (read(h.out, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace recordstest
