#pragma once
// One preference domain kept in its own file, "<domain>.prefs" in the program's
// configuration folder (below $XDG_CONFIG_HOME), mode 0600. It stands in for
// the system preference store that the windowed application and the background
// engine share: every change is a read-modify-write under an exclusive lock on a
// sidecar lock file, written to a temp file and renamed over the old one, so readers
// never see a torn file and a change is visible to the next read of any process.
// Reads check the file's identity and re-read it when another process replaced it.
// Any thread may call it.
#include <sys/stat.h>

#include <cstdint>

#include "framework/core/LLockObject.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringTreeMap.h"

// The application's own domain: the program's bundle identifier.
constexpr char kPreferencesAppDomain[] = "com.solquen.orvanta";
// How long a writer waits for another process's change to finish.
constexpr unsigned kPreferencesLockTimeoutMs = 10000;

class LPreferencesStore {
public:
    explicit LPreferencesStore(const char* domain);
    LPreferencesStore(const LPreferencesStore&) = delete;
    LPreferencesStore& operator=(const LPreferencesStore&) = delete;

    // The store of the application's domain, shared by the whole process.
    static LPreferencesStore& App();

    // False (out emptied) when the key holds no value.
    bool Get(const char* key, LStringLongTemplate<char>& out);
    bool Exists(const char* key);
    // False when the change could not be written (lock not had, disk full...).
    bool Set(const char* key, const char* value);
    bool Delete(const char* key);

    // Changes the values under the lock: apply returns whether it changed anything,
    // and only then is the file rewritten. False when reading or writing failed.
    using ApplyFn = bool (*)(LStringTreeMap& values, void* context);
    bool Update(ApplyFn apply, void* context);

    // Calls visit for each key in ascending byte order with its index in that order,
    // until visit returns false. The keys are those of the file as read now.
    using VisitFn = bool (*)(const char* key, uint64_t index, void* context);
    void VisitKeys(VisitFn visit, void* context);


private:
    bool ResolvePath();
    void FilePathIn(const char* folder, LStringLongTemplate<char>& out) const;
    // Whether the file's path as HOME and XDG_CONFIG_HOME now name it is still m_path.
    bool PathUnchanged() const;
    // lockHeld: called by a writer that holds the writers' lock already.
    bool SetAside(uint64_t device, uint64_t inode, bool lockHeld);
    // Re-reads the file when another process replaced it (always when force is set, by a
    // writer that holds the writers' lock).
    bool Refresh(bool force);
    // Whether info is that of the file the values in memory were read from, unchanged
    // since (Remember kept its identity).
    bool IsReadFile(const struct stat& info) const;
    void Remember(const struct stat& info);

    LStringLongTemplate<char> m_domain;
    LStringLongTemplate<char> m_path;
    LStringLongTemplate<char> m_lockPath;
    LLockObject m_cacheLock;  // guards the path, m_values and the identity of the file they came from
    LStringTreeMap m_values;
    bool m_loaded = false;
    uint64_t m_device = 0, m_inode = 0, m_size = 0;
    int64_t m_mtimeNs = 0;
    int64_t m_ctimeNs = 0;
};

// Once after a preference file that could not be read was set aside (kept beside as
// "<name>.corrupt-<date>", the store starting empty): true with the kept file's path,
// so the program can tell the user; false afterwards. The program's own file is
// answered for in any process, whichever process set it aside.
bool LPreferencesTakeSetAsideNotice(LStringLongTemplate<char>& keptPath);

// The folder that holds the preference files (the program's configuration folder),
// created when missing; false when it does not exist afterwards.
bool LPreferencesFolder(LStringLongTemplate<char>& out);
// Writes text (mode 0600) to a temp file beside path, flushes it and renames it over
// path, so that a reader sees the old or the new file whole, never a torn one.
bool LPreferencesReplaceFile(const char* path, const LStringLongTemplate<char>& text);
// Takes an exclusive flock on fd for a writer, waiting at most about timeoutMs.
bool LPreferencesLockForWrite(int fd, unsigned timeoutMs);
