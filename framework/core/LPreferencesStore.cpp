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

#include "framework/core/LFileLock.h"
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

}  // namespace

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
bool LPreferencesStore::ResolvePath() {
    LStringLongTemplate<char> folder;
    if (!LPreferencesFolder(folder)) return false;
    folder.AppendChar('/');
    folder.Append(m_domain.GetText());
    folder.Append(".prefs");
    if (strcmp(folder.GetText(), m_path.GetText()) != 0) {
        m_path = folder;
        m_lockPath = folder;
        m_lockPath.Append(".lock");
        m_values.Clear();
        m_loaded = false;
    }
    return true;
}

bool LPreferencesStore::Refresh(bool force) {
    if (!ResolvePath()) {
        m_values.Clear();
        m_loaded = false;
        return false;
    }
    int fd = open(m_path.GetText(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_values.Clear();
        m_loaded = errno == ENOENT;
        m_inode = 0;
        return m_loaded;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return false;
    }
    if (!force && m_loaded && m_inode != 0 && uint64_t(info.st_dev) == m_device && uint64_t(info.st_ino) == m_inode &&
        uint64_t(info.st_size) == m_size && ToNs(info.st_mtim) == m_mtimeNs) {
        close(fd);
        return true;
    }
    LStringLongTemplate<char> text;
    bool ok = ReadAll(fd, text, uint64_t(info.st_size));
    close(fd);
    m_values.Clear();
    m_loaded = false;
    if (!ok) return false;
    Parse(m_values, text.GetText(), text.length);
    m_loaded = true;
    m_device = uint64_t(info.st_dev);
    m_inode = uint64_t(info.st_ino);
    m_size = uint64_t(info.st_size);
    m_mtimeNs = ToNs(info.st_mtim);
    return true;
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
    int lockFd = open(lockPath.GetText(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
            m_device = uint64_t(info.st_dev);
            m_inode = uint64_t(info.st_ino);
            m_size = uint64_t(info.st_size);
            m_mtimeNs = ToNs(info.st_mtim);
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
