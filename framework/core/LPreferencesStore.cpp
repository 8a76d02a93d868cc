#include "framework/core/LPreferencesStore.h"

#include "framework/core/LFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "framework/core/LFileLock.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

constexpr unsigned kLockRoundMs = 64;

// Keys and values may hold any byte but NUL: line ends, '=' and '%' are escaped so
// that one line holds one "key=value" pair.
void AppendEscaped(LStringLongTemplate<char>& out, const char* text) {
    for (const char* p = text; *p; p++) {
        switch (*p) {
        case '%': out.Append("%25"); break;
        case '=': out.Append("%3D"); break;
        case '\n': out.Append("%0A"); break;
        case '\r': out.Append("%0D"); break;
        default: out.AppendChar(*p); break;
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void Unescape(LStringLongTemplate<char>& out, const char* begin, const char* end) {
    out.Empty();
    out.Reserve(uint64_t(end - begin) + 1);
    for (const char* p = begin; p < end; p++) {
        if (*p == '%' && end - p >= 3 && HexValue(p[1]) >= 0 && HexValue(p[2]) >= 0) {
            char c = char(HexValue(p[1]) * 16 + HexValue(p[2]));
            if (c) out.AppendChar(c);
            p += 2;
        } else {
            out.AppendChar(*p);
        }
    }
}

void Parse(LStringTreeMap& values, const char* text, uint64_t length) {
    LStringLongTemplate<char> key, value;
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', size_t(end - line)));
        if (!lineEnd) lineEnd = end;
        const char* equals = static_cast<const char*>(memchr(line, '=', size_t(lineEnd - line)));
        if (equals && equals > line) {
            Unescape(key, line, equals);
            Unescape(value, equals + 1, lineEnd);
            values.SetText(key.GetText(), value.GetText());
        }
        line = lineEnd + 1;
    }
}

void Serialise(const LStringTreeMap& values, LStringLongTemplate<char>& out) {
    for (LStringTreeMap::Node* node = values.First(); node; node = LStringTreeMap::Next(node)) {
        AppendEscaped(out, node->name.GetText());
        out.AppendChar('=');
        AppendEscaped(out, node->value ? node->value->GetText() : "");
        out.AppendChar('\n');
    }
}

bool ReadAll(int fd, LStringLongTemplate<char>& out, uint64_t sizeHint) {
    out.Empty();
    out.Reserve(sizeHint + 1);
    char chunk[16384];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.Append(chunk, uint64_t(n));
    }
}

int64_t ToNs(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Whether text is what Serialise writes: UTF-8 lines of "key=value" with a key, and no
// NUL. Anything else (a disk error's garbage, another program's file) is not read as
// preferences, or its bytes would become keys and be written back for good.
bool LooksLikePreferences(const char* text, uint64_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    bool lineStart = true, sawEquals = false;
    while (p < end) {
        unsigned char c = *p;
        if (c == 0) return false;
        if (c == '\n') {
            if (!lineStart && !sawEquals) return false;
            lineStart = true;
            sawEquals = false;
            p++;
            continue;
        }
        if (c == '=' && lineStart) return false;
        if (c == '=') sawEquals = true;
        lineStart = false;
        if (c < 0x80) {
            p++;
            continue;
        }
        int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || end - p <= extra) return false;
        for (int i = 1; i <= extra; i++)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
    }
    return lineStart || sawEquals;
}

LLockObject g_setAsideLock;  // guards g_setAsidePath
LStringLongTemplate<char> g_setAsidePath;

// Beside the program's preference file: the kept file's path, until the program has
// told the user. Another process (the background engine, a second start) may be the
// one that set the file aside; this note carries it to the window.
void SetAsideNotePath(LStringLongTemplate<char>& out) {
    out.Empty();
    if (!LPreferencesFolder(out)) return;
    out.AppendChar('/');
    out.Append(kPreferencesAppDomain);
    out.Append(".prefs.set-aside");
}

bool TakeSetAsideNote(LStringLongTemplate<char>& keptPath) {
    LStringLongTemplate<char> note;
    SetAsideNotePath(note);
    if (note.length == 0) return false;
    int fd = LFileOpenRead(note.GetText(), kOwnSmallFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return false;
    char text[4096];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    unlink(note.GetText());
    if (n <= 0) return false;
    text[n] = 0;
    keptPath.SetText(text);
    return true;
}

}  // namespace

bool LPreferencesTakeSetAsideNotice(LStringLongTemplate<char>& keptPath) {
    LLockGuard guard(g_setAsideLock);
    keptPath.Empty();
    LStringLongTemplate<char> note;
    if (g_setAsidePath.length == 0) return TakeSetAsideNote(keptPath);
    keptPath = g_setAsidePath;
    g_setAsidePath.Empty();
    // Told now: the note for another process goes too.
    SetAsideNotePath(note);
    if (note.length) unlink(note.GetText());
    return true;
}

// Moves the unreadable file aside as "<name>.corrupt-<date>" under the writers' lock,
// only when the file at the path is still the one that was read (another process may
// have set it aside and written a good one since).
bool LPreferencesStore::SetAside(uint64_t device, uint64_t inode, bool lockHeld) {
    // A second lock of this process's own would wait on the writer that holds the first.
    int lockFd = lockHeld ? -1 : LFileOpenOwn(m_lockPath.GetText(), kStreamedFileMaxBytes);
    if (!lockHeld && lockFd < 0) return false;
    bool moved = false;
    if (lockHeld || LPreferencesLockForWrite(lockFd, kPreferencesLockTimeoutMs)) {
        struct stat info;
        if (stat(m_path.GetText(), &info) == 0 && uint64_t(info.st_dev) == device && uint64_t(info.st_ino) == inode) {
            time_t now = time(nullptr);
            struct tm local {};
            localtime_r(&now, &local);
            char date[32];
            strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
            LStringLongTemplate<char> kept;
            kept.Format("%s.corrupt-%s", m_path.GetText(), date);
            for (int n = 2; access(kept.GetText(), F_OK) == 0 && n < 100; n++)
                kept.Format("%s.corrupt-%s-%d", m_path.GetText(), date, n);
            if (rename(m_path.GetText(), kept.GetText()) == 0) {
                moved = true;
                // Whichever process set it aside (the engine has no window to tell), the
                // log says why its settings, the web server's switch among them, are gone.
                LLogFormatWarning("環境設定ファイル %s を読み込めないため %s に移しました。設定は既定の値から始まります"
                                  "（Webサーバーは有効にし直すまで停止したままです）。",
                                  m_path.GetText(), kept.GetText());
                LLockGuard guard(g_setAsideLock);
                g_setAsidePath = kept;
                LStringLongTemplate<char> note;
                if (strcmp(m_domain.GetText(), kPreferencesAppDomain) == 0) SetAsideNotePath(note);
                if (note.length) LFileReplaceContents(note.GetText(), kept.GetText(), kept.length);
            }
        }
    }
    if (lockFd >= 0) close(lockFd);
    return moved;
}

bool LPreferencesReplaceFile(const char* path, const LStringLongTemplate<char>& text) {
    return LFileReplaceContents(path, text.GetText(), text.length);
}

// Writers hold the lock for a few milliseconds: short retry rounds keep a waiting
// writer from oversleeping, and the round count bounds the wait on a stuck holder.
bool LPreferencesLockForWrite(int fd, unsigned timeoutMs) {
    for (unsigned waited = 0; waited < timeoutMs; waited += kLockRoundMs)
        if (LFileLockWithRetry(fd, LOCK_EX | LOCK_NB, kLockRoundMs) == 0) return true;
    return false;
}

bool LPreferencesFolder(LStringLongTemplate<char>& out) {
    LStringShortTemplate<char> folder;
    bool ok = LStandardFolderPath(LStandardFolder::Config, folder);
    out.SetText(folder.GetText());
    return ok;
}

LPreferencesStore::LPreferencesStore(const char* domain) : m_domain(domain) {}

LPreferencesStore& LPreferencesStore::App() {
    static LPreferencesStore store(kPreferencesAppDomain);
    return store;
}

// The folder follows HOME and XDG_CONFIG_HOME as they are now; a change of folder
// drops what was read from the old one.
void LPreferencesStore::FilePathIn(const char* folder, LStringLongTemplate<char>& out) const {
    out.SetText(folder);
    out.AppendChar('/');
    out.Append(m_domain.GetText());
    out.Append(".prefs");
}

bool LPreferencesStore::ResolvePath() {
    LStringLongTemplate<char> folder, path;
    if (!LPreferencesFolder(folder)) return false;
    FilePathIn(folder.GetText(), path);
    if (strcmp(path.GetText(), m_path.GetText()) != 0) {
        m_path = path;
        m_lockPath = path;
        m_lockPath.Append(".lock");
        m_values.Clear();
        m_loaded = false;
    }
    return true;
}

bool LPreferencesStore::PathUnchanged() const {
    LStringShortTemplate<char> folder;
    LStandardFolderName(LStandardFolder::Config, folder);
    LStringLongTemplate<char> path;
    FilePathIn(folder.GetText(), path);
    return strcmp(path.GetText(), m_path.GetText()) == 0;
}

bool LPreferencesStore::Refresh(bool force) {
    struct stat info;
    // Asked on every preference read: the file still read last, at the same path, unchanged
    // and still passing the checks of an open (no link followed), costs one call, not an
    // open; its folder is not looked at, being there while the file is.
    if (!force && m_loaded && m_inode != 0 && PathUnchanged() && lstat(m_path.GetText(), &info) == 0 &&
        LFileCheckInfo(info, kOwnSmallFileMaxBytes, LFileTrust::Own) && IsReadFile(info))
        return true;
    if (!ResolvePath()) {
        m_values.Clear();
        m_loaded = false;
        return false;
    }
    int fd = LFileOpenRead(m_path.GetText(), kOwnSmallFileMaxBytes, LFileTrust::Own, &info);
    if (fd < 0 && (errno == EINVAL || errno == EFBIG || errno == EMLINK)) {
        // A pipe, a file of no preference's size or a second name of another file:
        // read as empty and kept beside, as an unreadable file is.
        m_values.Clear();
        SetAside(uint64_t(info.st_dev), uint64_t(info.st_ino), force);
        m_loaded = true;
        m_inode = 0;
        return true;
    }
    if (fd < 0) {
        m_values.Clear();
        m_loaded = errno == ENOENT;
        m_inode = 0;
        return m_loaded;
    }
    if (!force && m_loaded && m_inode != 0 && IsReadFile(info)) {
        close(fd);
        return true;
    }
    LStringLongTemplate<char> text;
    bool ok = ReadAll(fd, text, uint64_t(info.st_size));
    close(fd);
    m_values.Clear();
    m_loaded = false;
    if (!ok) return false;
    if (!LooksLikePreferences(text.GetText(), text.length)) {
        // Read as empty; the next change writes a new file beside the kept one.
        SetAside(uint64_t(info.st_dev), uint64_t(info.st_ino), force);
        m_loaded = true;
        m_inode = 0;
        return true;
    }
    Parse(m_values, text.GetText(), text.length);
    m_loaded = true;
    Remember(info);
    return true;
}

void LPreferencesStore::Remember(const struct stat& info) {
    m_device = uint64_t(info.st_dev);
    m_inode = uint64_t(info.st_ino);
    m_size = uint64_t(info.st_size);
    m_mtimeNs = ToNs(info.st_mtim);
    m_ctimeNs = ToNs(info.st_ctim);
}

bool LPreferencesStore::IsReadFile(const struct stat& info) const {
    return uint64_t(info.st_dev) == m_device && uint64_t(info.st_ino) == m_inode && uint64_t(info.st_size) == m_size &&
           ToNs(info.st_mtim) == m_mtimeNs && ToNs(info.st_ctim) == m_ctimeNs;
}

bool LPreferencesStore::Get(const char* key, LStringLongTemplate<char>& out) {
    LLockGuard guard(m_cacheLock);
    out.Empty();
    Refresh(false);
    LStringTreeMap::Node* node = m_values.Find(key);
    if (!node || !node->value) return false;
    out = *node->value;
    return true;
}

bool LPreferencesStore::Exists(const char* key) {
    LLockGuard guard(m_cacheLock);
    Refresh(false);
    return m_values.Find(key) != nullptr;
}

void LPreferencesStore::VisitKeys(VisitFn visit, void* context) {
    LLockGuard guard(m_cacheLock);
    Refresh(false);
    uint64_t index = 0;
    for (LStringTreeMap::Node* node = m_values.First(); node; node = LStringTreeMap::Next(node), index++)
        if (!visit(node->name.GetText(), index, context)) return;
}

bool LPreferencesStore::Update(ApplyFn apply, void* context) {
    LStringLongTemplate<char> lockPath;
    {
        LLockGuard guard(m_cacheLock);
        if (!ResolvePath()) return false;
        lockPath = m_lockPath;
    }
    // The file lock comes first, so that readers of this process never wait on it.
    int lockFd = LFileOpenOwn(lockPath.GetText(), kStreamedFileMaxBytes);
    if (lockFd < 0) return false;
    if (!LPreferencesLockForWrite(lockFd, kPreferencesLockTimeoutMs)) {
        close(lockFd);
        return false;
    }
    LLockGuard guard(m_cacheLock);
    // Under the lock no other writer can act, so what is read now is what we change.
    bool ok = Refresh(true) && strcmp(lockPath.GetText(), m_lockPath.GetText()) == 0;
    if (ok && apply(m_values, context)) {
        LStringLongTemplate<char> text;
        Serialise(m_values, text);
        ok = LPreferencesReplaceFile(m_path.GetText(), text);
        struct stat info;
        if (ok && stat(m_path.GetText(), &info) == 0) {
            Remember(info);
        } else {
            m_loaded = false;  // the values in memory are not what the file holds
        }
    }
    close(lockFd);
    return ok;
}

namespace {

struct Change {
    const char* key;
    const char* value;  // null: delete
};

bool ApplyChange(LStringTreeMap& values, void* context) {
    Change* change = static_cast<Change*>(context);
    LStringTreeMap::Node* node = values.Find(change->key);
    if (!change->value) {
        if (!node) return false;
        values.Remove(node);
        return true;
    }
    if (node && node->value && strcmp(node->value->GetText(), change->value) == 0) return false;
    values.SetText(change->key, change->value);
    return true;
}

}  // namespace

bool LPreferencesStore::Set(const char* key, const char* value) {
    if (!key || !key[0]) return false;
    Change change{key, value ? value : ""};
    return Update(ApplyChange, &change);
}

bool LPreferencesStore::Delete(const char* key) {
    if (!key || !key[0]) return false;
    Change change{key, nullptr};
    return Update(ApplyChange, &change);
}
