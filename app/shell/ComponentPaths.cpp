/*
 * Finds an installed component by name and answers with the path it is used by. ComponentGetPath
 * tries the names in a fixed order: the system's unzip, the zlib file, plain files, folders whose
 * contents are checked, and last any other name as a plain file. Nothing is cached, so each call
 * looks at the disk again.
 */
#include "app/shell/ComponentPaths.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/Components.h"

// ComponentGetPath passes the length as a literal 15, so a change to the list has to be made there
// too.
const char* const kFfmpegComponentFiles[15] = {
    "libavcodec.52.11.0.dylib", "libavcodec.52.dylib",  "libavcodec.dylib",     "libavformat.52.25.0.dylib",
    "libavformat.52.dylib",     "libavformat.dylib",    "libavfilter.4.dylib",  "libavfilter.dylib",
    "libavutil.50.dylib",       "libavutil.49.14.0.dylib", "libavutil.49.dylib", "libavutil.dylib",
    "libswscale.0.dylib",       "libswscale.dylib",     "libswresample.dylib",
};

namespace {

constexpr char kSystemUnzip[] = "/usr/bin/unzip";
// The newest system's branch: the components folder's own zlib.
constexpr char kZlibComponent[] = "zlib1x64";

// Follows links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool StartsWithNoCase(const char* text, const char* prefix) { return strncasecmp(text, prefix, strlen(prefix)) == 0; }

void Copy(char* out260, const std::string& text) { snprintf(out260, 260, "%s", text.c_str()); }

// A component that is a folder holding given files; a plain file of that name is the
// component itself.
bool FolderComponent(char* out260, const std::string& path, void (*check)(char*, const char*)) {
    // The two failures leave different results: a missing path keeps what the caller put in
    // out260, while a folder that fails its check leaves it empty.
    if (!Exists(path)) return false;
    if (!IsFolder(path)) {
        Copy(out260, path);
        return true;
    }
    check(out260, path.c_str());
    return out260[0] != 0;
}

}  // namespace

void ComponentCheckFileSet(char* out260, const char* folder, const char* const* files, int count) {
    // Cleared first, so one missing file is enough to leave "". The first file is also the answer,
    // so count must be at least 1.
    out260[0] = 0;
    for (int i = 0; i < count; i++)
        if (!Exists(std::string(folder) + "/" + files[i])) return;
    Copy(out260, std::string(folder) + "/" + files[0]);
}

void ComponentCheckUnrar(char* out260, const char* folder) {
    const char* files[] = {"libunrar.dylib"};
    ComponentCheckFileSet(out260, folder, files, 1);
}

void ComponentCheckMinizip(char* out260, const char* folder) {
    const char* files[] = {"libminizip.dylib"};
    ComponentCheckFileSet(out260, folder, files, 1);
}

void ComponentCheck7za(char* out260, const char* folder) {
    // The order matters: 7za3x64 is the path answered, and 7z.so only has to lie beside it.
    const char* files[] = {"7za3x64", "7z.so"};
    ComponentCheckFileSet(out260, folder, files, 2);
}

bool ComponentGetPath(const char* name, char* out260, const char* componentsFolder) {
    out260[0] = 0;
    if (!name || !*name || strchr(name, '/')) return false;
    // Tested before the components folder is looked up, so it is found even when that folder does
    // not exist. Only the start of the name counts, in either case.
    if (StartsWithNoCase(name, "infozip")) {
        Copy(out260, kSystemUnzip);
        return Exists(kSystemUnzip);
    }
    char folder[260];
    // A folder passed in only has to be non-empty text here; whether it exists shows in the file
    // tests below.
    bool haveFolder = componentsFolder ? snprintf(folder, sizeof folder, "%s", componentsFolder) > 0
                                       : GetComponentsFolder(folder);
    Copy(out260, folder);
    if (!haveFolder) return false;
    std::string base = folder;
    // Every name starting with "zlib" gets the same file, whatever follows: "zlib123x64" also
    // leads to zlib1x64.
    if (StartsWithNoCase(name, "zlib")) {
        Copy(out260, base + "/" + kZlibComponent);
        return Exists(base + "/" + kZlibComponent);
    }
    const struct {
        const char* name;
        const char* file;  // the file that is the component
    } plainFiles[] = {
        {"snappy2x64", "snappy2x64"}, {"libunrarx64", "libunrarx64.dylib"}, {"ccittfax2x64", "ccittfax2x64"}};
    for (const auto& entry : plainFiles) {
        if (strcmp(name, entry.name) != 0) continue;
        std::string path = base + "/" + entry.file;
        Copy(out260, path);
        // A folder of that name does not count. out260 keeps the path tried even when the answer
        // is false.
        return Exists(path) && !IsFolder(path);
    }
    std::string path = base + "/" + name;
    if (strcmp(name, "unrar") == 0) return FolderComponent(out260, path, ComponentCheckUnrar);
    if (strcmp(name, "minizip2x64") == 0) return FolderComponent(out260, path, ComponentCheckMinizip);
    if (strcmp(name, "7za3x64") == 0) return FolderComponent(out260, path, ComponentCheck7za);
    if (StartsWithNoCase(name, "ffmpeg"))
        return FolderComponent(out260, path, [](char* out, const char* f) {
            // FolderComponent takes a plain function pointer, so the lambda must not capture; it
            // supplies the list and count that the pointer type has no room for.
            ComponentCheckFileSet(out, f, kFfmpegComponentFiles, 15);
        });
    if (strcmp(name, "zipextractingstub") == 0)
        return FolderComponent(out260, path, [](char* out, const char* f) {
            // As a folder the answer is zipextractingstub/zipextractingstub inside the components
            // folder; as a plain file it is the file itself.
            const char* files[] = {"zipextractingstub"};
            ComponentCheckFileSet(out, f, files, 1);
        });
    Copy(out260, path);
    return Exists(path) && !IsFolder(path);
}
