/*
 * Finds the user's documents, downloads and pictures folders. LFileGetSystemFolder first asks
 * FolderFromUserDirs, which picks the key for the code and passes each line of the desktop's
 * user-dirs.dirs to ValueOfLine; without a usable setting it falls back to a named folder under
 * home. The application support folder takes its own way before any of this.
 */
#include "framework/core/LSystemFolders.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/LFileOpen.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"

namespace {

const char* UserDirsKey(int code) {
    switch (code) {
    case kSystemFolderDocuments: return "XDG_DOCUMENTS_DIR";
    case kSystemFolderDownloads: return "XDG_DOWNLOAD_DIR";
    case kSystemFolderPictures: return "XDG_PICTURES_DIR";
    // A code without a key skips the settings file and leads straight to the fallback name.
    default: return nullptr;
    }
}

// One line of user-dirs.dirs: KEY="$HOME/Name" or KEY="/absolute". The file is shell
// syntax, but only these two forms are meaningful, so nothing else is read.
bool ValueOfLine(const char* line, const char* key, const std::string& home, std::string& out) {
    size_t keyLength = strlen(key);
    while (*line == ' ' || *line == '\t') line++;
    // The '=' must follow at once, so a longer key that merely begins with this one does not
    // match.
    if (strncmp(line, key, keyLength) != 0 || line[keyLength] != '=') return false;
    const char* value = line + keyLength + 1;
    if (*value != '"') return false;
    value++;
    const char* end = strchr(value, '"');
    if (!end) return false;
    std::string text(value, static_cast<size_t>(end - value));
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". "$HOMEX" fails the slash test and
    // is then refused because it does not start with '/'.
    if (text.compare(0, 5, "$HOME") == 0 && (text.size() == 5 || text[5] == '/')) text = home + text.substr(5);
    else if (text.empty() || text[0] != '/') return false;
    // A folder set to the home folder itself means "none" to the desktop.
    if (text == home || text == home + "/") return false;
    // Written only on success, so a refused later line leaves an earlier good value in place.
    out = text;
    return true;
}

bool FolderFromUserDirs(int code, const std::string& home, std::string& out) {
    const char* key = UserDirsKey(code);
    if (!key) return false;
    std::string file;
    const char* config = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
    if (config && config[0] == '/') file = std::string(config) + "/user-dirs.dirs";
    else file = home + "/.config/user-dirs.dirs";
    LStringLongTemplate<char> text;
    if (!LFileReadWhole(file.c_str(), kOwnSmallFileMaxBytes, LFileTrust::Outside, text)) return false;
    bool found = false;
    // Lines are cut in place. A blank line does not end the walk, since its '\n' is still there
    // when tested; the final NUL does.
    for (char* line = text.data; line && *line;) {
        char* end = strchr(line, '\n');
        if (end) *end = 0;
        if (ValueOfLine(line, key, home, out)) found = true;  // the last setting wins, as in the shell
        line = end ? end + 1 : nullptr;
    }
    return found;
}

}  // namespace

void LFileGetSystemFolder(LStringShortTemplate<char>& out, int code, const char* fallbackName) {
    if (code == kSystemFolderAppSupport) {
        LFileGetAppSupportFolder(out);
        return;
    }
    LStringShortTemplate<char> home;
    LUserHomePath(home);
    std::string path;
    if (FolderFromUserDirs(code, home.GetText(), path)) {
        // A configured folder is returned as it stands, without a check that it exists.
        out.Set(path.c_str());
        return;
    }
    LPathJoin(out, home.GetText(), fallbackName, nullptr);
    struct stat st;
    // Only the fallback folder is created, open to its owner alone. The result is not checked, so
    // `out` names the path even if mkdir fails.
    if (stat(out.GetText(), &st) != 0) mkdir(out.GetText(), 0700);
}

// The plain name here and in the two calls below matters only when the settings file gives no
// usable folder.
void LFileGetPicturesFolder(LStringShortTemplate<char>& out) {
    LFileGetSystemFolder(out, kSystemFolderPictures, "Pictures");
}
void LFileGetDocumentsFolder(LStringShortTemplate<char>& out) {
    LFileGetSystemFolder(out, kSystemFolderDocuments, "Documents");
}
void LFileGetDownloadsFolder(LStringShortTemplate<char>& out) {
    LFileGetSystemFolder(out, kSystemFolderDownloads, "Downloads");
}
