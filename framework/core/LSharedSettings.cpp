#include "framework/core/LSharedSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LPath.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/core/LXmlNode.h"
#include "framework/core/LXmlReader.h"
#include "framework/core/LXmlWriter.h"

namespace {

// Where older versions kept the file, below the user's application-support folder.
constexpr char kOldSharedSettingsFolder[] = "Solquen/Orvanta";

bool IsFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The writers' lock lives in a file of its own: the settings file itself is replaced
// by every write, so a lock on it would not exclude the next writer.
int LockSharedSettings(const char* path) {
    char lockPath[300];
    snprintf(lockPath, sizeof lockPath, "%s.lock", path);
    int fd = LFileOpenOwn(lockPath, kStreamedFileMaxBytes);
    if (fd < 0) return -1;
    if (!LPreferencesLockForWrite(fd, kSharedSettingsLockTimeoutMs)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteLocked(const LXmlNode& document, const char* path) {
    LStringLongTemplate<char> text;
    for (const LXmlNode* node = document.children; node; node = node->next)
        if (node->name) LXmlWriteNode(*node, text, 0);
    return LPreferencesReplaceFile(path, text);
}

LXmlNode* FindOrAddElement(LXmlNode& parent, const char* name) {
    for (LXmlNode* child = parent.children; child; child = child->next)
        if (child->name && strcmp(child->name, name) == 0) return child;
    LXmlNode* child = new LXmlNode;
    child->SetName(name);
    parent.AppendChild(child);
    return child;
}

}  // namespace

void LSharedSettingsMigrate() {
    LStringShortTemplate<char> shared;
    // Nothing is copied into a Shared folder another user could change.
    if (!LSharedFolderPath(shared)) return;
    char path[260];
    snprintf(path, sizeof path, "%s/%s", shared.GetText(), kSharedSettingsFileName);
    if (FileExists(path)) return;
    LStringShortTemplate<char> support;
    LFileGetAppSupportFolder(support);
    char old[520];
    snprintf(old, sizeof old, "%s/%s/%s", support.GetText(), kOldSharedSettingsFolder, kSharedSettingsFileName);
    if (IsFile(old)) LFileCopy(old, path);
}

bool LSharedSettingsPath(char out[260]) {
    LSharedSettingsMigrate();
    LStringShortTemplate<char> shared;
    bool sound = LSharedFolderPath(shared);
    snprintf(out, 260, "%s/%s", shared.GetText(), kSharedSettingsFileName);
    return sound;
}

bool LSharedSettingsGetString(const char* section, const char* key, const char* defaultText, char out[260]) {
    char path[260];
    // A file in a Shared folder another user could change may be theirs: its settings
    // are not taken.
    bool sound = LSharedSettingsPath(path);
    LXmlNode root;
    LPlainTaskMonitor monitor;
    char message[260];
    if (sound && LXmlReadFile(root, monitor, path, message) == 0) {
        LXmlNode* sectionNode = root.FindChild(section);
        LXmlNode* keyNode = sectionNode ? sectionNode->FindChild(key) : nullptr;
        LStringTreeMap::Node* value = keyNode ? keyNode->attributes.Find("value") : nullptr;
        if (value && value->value) {
            LTextCopyUtf8(out, value->value->GetText(), 260);
            return true;
        }
    }
    LTextCopyUtf8(out, defaultText ? defaultText : "", 260);
    return false;
}

int LSharedSettingsGetInt(const char* section, const char* key, int defaultValue) {
    char text[260];
    LSharedSettingsGetString(section, key, "", text);
    return text[0] ? int(strtol(text, nullptr, 10)) : defaultValue;
}

int64_t LSharedSettingsGetInt64(const char* section, const char* key, int64_t defaultValue) {
    char text[260];
    LSharedSettingsGetString(section, key, "", text);
    return text[0] ? LTextToInt64(text) : defaultValue;
}

bool LSharedSettingsSetValue(const char* section, const char* key, const char* value) {
    if (!section || !section[0] || !key || !key[0]) return false;
    char path[260];
    if (!LSharedSettingsPath(path)) return false;
    int lockFd = LockSharedSettings(path);
    if (lockFd < 0) return false;
    LXmlNode root;
    bool ok = true;
    if (FileExists(path)) {
        // A file that is there but cannot be read is left alone rather than replaced
        // by one that holds only this value.
        LPlainTaskMonitor monitor;
        char message[260];
        ok = LXmlReadFile(root, monitor, path, message) == 0;
    }
    if (ok) {
        LXmlNode* keyNode = FindOrAddElement(*FindOrAddElement(root, section), key);
        keyNode->attributes.SetText("value", value ? value : "");
        ok = WriteLocked(root, path);
    }
    close(lockFd);
    return ok;
}
