/*
 * Loads a tab-separated data file into three tables and answers lookups about related programs
 * from them. The first access to a table triggers the load, and everything afterwards reads the
 * same process-wide tables. Rows hold plain pointers into text owned by those tables, so a reload
 * invalidates each row and string handed out before. Lookups by program key or application name
 * fall back to the given key when no row matches, and the installed checks build on that lookup.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/RelatedPrograms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LSystem.h"

namespace {

constexpr int kMaxNotInstalledCount = 4;
constexpr char kDataFileName[] = "related-programs.tsv";

struct Tables {
    std::deque<std::string> texts;  // stable addresses for the rows' fields
    std::vector<RelatedProgramsCatalogueRow> catalogue;
    std::vector<RelatedProgramTableRow> programs;
    std::vector<LanguageVersionRow> languages;
    bool loaded = false;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

// Appending to a deque does not move its existing elements, so earlier pointers stay valid. A
// vector of strings would move short texts as it grows and break them.
const char* Keep(Tables& tables, const std::string& text) {
    tables.texts.push_back(text);
    return tables.texts.back().c_str();
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // Empty fields are kept, so "a\t\tb" gives three fields and columns hold their positions.
        // Even a text without a tab gives one field, which lets the caller read f[0] unchecked.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

void ReadFile(Tables& tables, const char* path) {
    // Starting from fresh tables keeps a second load from adding to the first. Pointers taken from
    // the old rows are dead from here on.
    tables = Tables();
    // Set before the file is opened, so a missing file counts as loaded with empty tables and is
    // not tried again on each access.
    tables.loaded = true;
    if (FILE* file = path ? LFileOpenStream(path, kOwnSmallFileMaxBytes, LFileTrust::Outside) : nullptr) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, file)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f = SplitTabs(line);
            // The field count includes the leading keyword, and a row with any other count is
            // skipped. The cap of 32 gives every row a bit in the 32-bit selection.
            if (f[0] == "offer" && f.size() == 8 && tables.catalogue.size() < 32) {
                // The file order differs from the struct order: field 6 is the administrator flag
                // and field 7 the description. The row flags are not read from the file and start
                // at 0.
                tables.catalogue.push_back({Keep(tables, f[1]), Keep(tables, f[2]), Keep(tables, f[3]),
                                            Keep(tables, f[4]), Keep(tables, f[5]), 0, Keep(tables, f[7]),
                                            uint8_t(f[6] == "1" ? 1 : 0)});
            } else if (f[0] == "language" && f.size() == 5) {
                tables.languages.push_back(
                    {Keep(tables, f[1]), Keep(tables, f[2]), Keep(tables, f[3]), Keep(tables, f[4])});
            } else if (f[0] == "program" && f.size() == 5) {
                tables.programs.push_back(
                    {Keep(tables, f[1]), Keep(tables, f[2]), Keep(tables, f[3]), Keep(tables, f[4])});
            }
        }
        fclose(file);
    }
    // Added even when nothing could be read, so loops over the catalogue find their end and the
    // count can subtract one without wrapping below zero.
    tables.catalogue.push_back({nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0});
}

Tables& Loaded() {
    Tables& tables = TheTables();
    // The load itself calls back into this function for its count; that does not recurse, because
    // the loaded flag is set by then.
    if (!tables.loaded) RelatedProgramsLoad(nullptr);
    return tables;
}

// The output buffer must hold 260 bytes; a longer key is cut and a null key gives an empty text.
void LowerCopy(const char* key, char* out260) {
    snprintf(out260, 260, "%s", key ? key : "");
    for (char* c = out260; *c; c++) *c = char(tolower(static_cast<unsigned char>(*c)));
}

const RelatedProgramTableRow* FindByApplicationName(const char* key) {
    size_t count = 0;
    const RelatedProgramTableRow* rows = RelatedProgramTable(count);
    for (size_t i = 0; i < count; i++)
        if (key && strcmp(rows[i].applicationName, key) == 0) return &rows[i];
    return nullptr;
}

}  // namespace

bool RelatedProgramsLoad(const char* path) {
    if (path) {
        ReadFile(TheTables(), path);
    } else {
        char resources[4096];
        std::string file;
        if (LBundleGetResourcesPath(resources, sizeof resources))
            file = std::string(resources) + "/resources/" + kDataFileName;
        ReadFile(TheTables(), file.empty() ? nullptr : file.c_str());
    }
    return RelatedProgramsCatalogueCount() > 0;
}

RelatedProgramsCatalogueRow* RelatedProgramsCatalogue() { return Loaded().catalogue.data(); }

// The closing null row is not counted, so 3 offers are stored as 4 rows and give 3.
size_t RelatedProgramsCatalogueCount() { return Loaded().catalogue.size() - 1; }

const RelatedProgramTableRow* RelatedProgramTable(size_t& count) {
    Tables& tables = Loaded();
    count = tables.programs.size();
    return tables.programs.data();
}

const LanguageVersionRow* LanguageVersionTable(size_t& count) {
    Tables& tables = Loaded();
    count = tables.languages.size();
    return tables.languages.data();
}

RelatedProgramRequest RelatedProgramRequestFor(const char* programKey, const char* installedByTag) {
    RelatedProgramRequest request;
    snprintf(request.programKey, sizeof request.programKey, "%s", programKey ? programKey : "");
    snprintf(request.installedByTag, sizeof request.installedByTag, "%s", installedByTag ? installedByTag : "");
    return request;
}

uint32_t& RelatedProgramsSelection() {
    // A reload does not clear the selection, so its bits then refer to whichever rows stand at
    // those positions.
    static uint32_t selection = 0;
    return selection;
}

const char* FindRelatedProgram(const char* programKey) {
    size_t count = 0;
    const RelatedProgramTableRow* rows = RelatedProgramTable(count);
    for (size_t i = 0; i < count; i++)
        if (programKey && strcmp(rows[i].programKey, programKey) == 0) return rows[i].applicationName;
    // A null key comes back as null, so callers have to expect that.
    return programKey;
}

void RelatedProgramWebFolder(const char* key, char* out260) {
    if (const RelatedProgramTableRow* row = FindByApplicationName(key)) snprintf(out260, 260, "%s", row->webFolder);
    else LowerCopy(key, out260);
}

void RelatedProgramDownloadStem(const char* key, char* out260) {
    if (const RelatedProgramTableRow* row = FindByApplicationName(key)) snprintf(out260, 260, "%s", row->downloadStem);
    else LowerCopy(key, out260);
}

bool IsRelatedProgramInstalled(const char* programKey) {
    const char* name = FindRelatedProgram(programKey);
    char path[260];
    // The name can be null or empty when the key is, which is tested before the search.
    return name && *name && LApplicationFind(path, name);
}

int CountRelatedProgramsNotInstalled() {
    bool admin = LUserIsAdmin();
    int count = 0;
    for (const RelatedProgramsCatalogueRow* row = RelatedProgramsCatalogue(); row->displayName; row++) {
        if (row->needsAdmin && !admin) continue;
        if (IsRelatedProgramInstalled(row->programKey)) continue;
        // Stops looking as soon as the limit is reached, which spares further searches for desktop
        // entries.
        if (++count == kMaxNotInstalledCount) break;
    }
    return count;
}

int CountRelatedProgramsNotInstalled2() { return CountRelatedProgramsNotInstalled(); }
