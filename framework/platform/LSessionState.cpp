/*
 * Answers from the session's state file, read afresh on each call: the checked XDG_SESSION_ID is
 * appended to the folder, and the first STATE= line decides. A bad id, a file that cannot be
 * opened or a missing line gives false, so an unknown state counts as not ending.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LSessionState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::string g_folder;

bool ValidSessionId(const char* id) {
    if (!id || !id[0] || strlen(id) > 64) return false;
    for (const char* p = id; *p; p++)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_' ||
              *p == '-'))
            return false;
    return true;
}
}  // namespace

void LSessionStateSetFolder(const char* folder) { g_folder = folder ? folder : ""; }

bool LSessionIsEnding() {
    const char* id = getenv("XDG_SESSION_ID");
    // The id names a file: anything but a plain name could lead elsewhere.
    if (!ValidSessionId(id)) return false;
    std::string path = (g_folder.empty() ? std::string("/run/systemd/sessions") : g_folder) + "/" + id;
    FILE* file = LFileOpenStream(path.c_str(), kOwnSmallFileMaxBytes, LFileTrust::Outside);
    if (!file) return false;
    char line[256];
    bool closing = false;
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, "STATE=", 6) != 0) continue;
        // Only the first seven characters are compared because fgets keeps the newline.
        closing = strncmp(line + 6, "closing", 7) == 0;
        break;
    }
    fclose(file);
    return closing;
}
