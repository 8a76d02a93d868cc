/*
 * Parses a tab-separated resource file into program and feature rows, and derives from them the
 * tabs, the ordered tiles and the suggested features of a catalogue window. Readers reach the one
 * shared table set through Loaded(), which reads the file on first use. Tabs, tiles and
 * suggestions hold pointers into those tables, so a reload with SuiteCatalogueLoad leaves earlier
 * results dangling. The remaining functions add to usage counters in the user's settings and
 * compose the page, search and discount addresses.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/SuiteCatalogue.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <span>
#include <string>

#include "app/install/LinkParameters.h"
#include "app/install/MakerSites.h"
#include "app/install/RelatedPrograms.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextEscape.h"

namespace {

constexpr char kDataFileName[] = "suite-catalogue.tsv";
constexpr int kMaxLinkEntries = 10000;

struct Tables {
    std::deque<std::string> texts;  // stable addresses for the rows' fields
    // The rows hold bare pointers into texts. A deque does not move its elements when it grows at
    // the end, whereas a vector of strings would, and would break the pointers already handed out.
    std::vector<SuiteProgramRow> programs;
    std::vector<SuiteFeatureRow> features;
    // Tells that a read was attempted, not that it found anything.
    bool loaded = false;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

// Empty fields are kept: "a", two tabs and "b" give three fields. At least one field comes back,
// so callers may look at the first without a size check.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

void ReadTables(Tables& tables, const char* path) {
    tables = Tables();
    // Set before the file is opened, so a missing file leaves empty tables and Loaded() does not
    // try again on each call.
    tables.loaded = true;
    FILE* file = path ? LFileOpenStream(path, kOwnSmallFileMaxBytes, LFileTrust::Outside) : nullptr;
    if (!file) return;
    char buffer[4096];
    auto keep = [&](const std::string& text) { return tables.texts.emplace_back(text).c_str(); };
    while (fgets(buffer, sizeof buffer, file)) {
        // Cutting at the first CR or LF accepts both kinds of line ending.
        std::string line(buffer, strcspn(buffer, "\r\n"));
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Split(line);
        // The tag and the exact field count must both fit; other rows are skipped silently. The
        // values follow the member order of SuiteProgramRow, with 0 for reserved. A priority that
        // is not a number becomes 0 through atoi, which means no priority.
        if (f[0] == "suite" && f.size() == 7) {
            tables.programs.push_back({keep(f[1]), keep(f[2]), keep(f[3]), keep(f[4]), int32_t(atoi(f[5].c_str())), 0,
                                       keep(f[6])});
        } else if (f[0] == "feature" && f.size() == 4) {
            tables.features.push_back({keep(f[1]), keep(f[2]), keep(f[3])});
        }
    }
    fclose(file);
}

const Tables& Loaded() {
    if (!TheTables().loaded) SuiteCatalogueLoad(nullptr);
    return TheTables();
}

// An absent counter counts as 0, so the first call stores delta itself.
int64_t AddToCounter(const char* section, const char* key, int64_t delta) {
    int64_t value = LUserSettingsGetInt64(section, key, 0) + delta;
    LSettingsSetUserString(section, key, std::to_string(value).c_str());
    return value;
}

std::string LinkSection(int n) { return "SuiteUsage\\Links/" + std::to_string(n); }

std::string Setting(const std::string& section, const char* key) {
    char out[260];
    LSettingsGetString(kSettingsCurrentUser, section.c_str(), key, "", out);
    return out;
}

bool DefaultInstalled(const char* key) { return IsRelatedProgramInstalled(key); }

}  // namespace

bool SuiteCatalogueLoad(const char* path) {
    if (path) {
        ReadTables(TheTables(), path);
    } else {
        char resources[260];
        std::string file;
        if (LBundleGetResourcesPath(resources, sizeof resources))
            file = std::string(resources) + "/resources/" + kDataFileName;
        ReadTables(TheTables(), file.empty() ? nullptr : file.c_str());
    }
    // Only program rows decide the result: a file with feature rows alone loads but reports false.
    return !TheTables().programs.empty();
}

const SuiteProgramRow* SuiteProgramTable(size_t& count) {
    count = Loaded().programs.size();
    return Loaded().programs.data();
}

const SuiteFeatureRow* SuiteFeatureTable(size_t& count) {
    count = Loaded().features.size();
    return Loaded().features.data();
}

namespace {

// The loaded tables as the catalogue's readers walk them.
std::span<const SuiteProgramRow> Programs() {
    size_t count = 0;
    const SuiteProgramRow* rows = SuiteProgramTable(count);
    return {rows, count};
}
std::span<const SuiteFeatureRow> Features() {
    size_t count = 0;
    const SuiteFeatureRow* rows = SuiteFeatureTable(count);
    return {rows, count};
}

}  // namespace

const SuiteProgramRow* FindSuiteProgram(const char* programKey) {
    // A linear search in which the first of several rows with the same key wins. The address
    // returned also serves as the program's identity in AddSuiteFeature.
    for (const SuiteProgramRow& row : Programs())
        if (programKey && strcasecmp(row.programKey, programKey) == 0) return &row;
    return nullptr;
}

void SuiteTabLabels(std::vector<const char*>& out) {
    out.clear();
    for (const SuiteFeatureRow& row : Features()) {
        // Compares with the labels already collected, so the spelling of a category's first row
        // becomes the tab's label.
        bool known = std::any_of(out.begin(), out.end(), [&](const char* tab) { return strcasecmp(tab, row.category) == 0; });
        if (!known) out.push_back(row.category);
    }
}

size_t SuiteInitialTab(const std::vector<const char*>& tabs, const char* initialTab) {
    char stored[260];
    // The stored buffer is declared outside this block because initialTab may point into it during
    // the search below.
    if (!initialTab || !*initialTab) {
        LUserSettingsGetString("Settings", "SelectedTab", kSuiteDefaultTab, stored);
        initialTab = stored;
    }
    for (size_t i = 0; i < tabs.size(); i++)
        if (strcasecmp(tabs[i], initialTab) == 0) return i;
    // Also the result for an empty list, so a caller must check that tabs has an element before
    // using the index.
    return 0;
}

// Must remain a strict ordering, since AddSuiteFeature does a binary search with it. Among
// programs equally installed, priorities 5, 2 and 0 come in that order: 0 means unranked and goes
// last, sorted by name.
bool SuiteTileBefore(const SuiteTile& a, const SuiteTile& b) {
    if (a.installed != b.installed) return !a.installed;
    bool aRanked = a.program->priority != 0, bRanked = b.program->priority != 0;
    if (aRanked != bRanked) return aRanked;
    if (aRanked && a.program->priority != b.program->priority) return a.program->priority > b.program->priority;
    return strcasecmp(a.program->displayName, b.program->displayName) < 0;
}

void SuiteTilesForCategory(const char* category, bool openedAlone, std::vector<SuiteTile>& out,
                           bool (*installed)(const char*)) {
    out.clear();
    if (!installed) installed = DefaultInstalled;
    for (const SuiteFeatureRow& row : Features())
        if (strcasecmp(row.category, category) == 0) AddSuiteFeature(out, row, openedAlone, installed);
}

void AddSuiteFeature(std::vector<SuiteTile>& tiles, const SuiteFeatureRow& row, bool openedAlone,
                     bool (*installed)(const char*)) {
    // Rows whose program is unknown are dropped here, so a tile's program is not null.
    const SuiteProgramRow* program = FindSuiteProgram(row.programKey);
    if (!program) return;
    if (!openedAlone && strcasecmp(program->programKey, kSuiteOwnProgramKey) == 0) return;
    if (!installed) installed = DefaultInstalled;
    // Comparing addresses is enough, because FindSuiteProgram returns the same row for the same
    // key.
    auto found = std::find_if(tiles.begin(), tiles.end(), [&](const SuiteTile& tile) { return tile.program == program; });
    if (found == tiles.end()) {
        SuiteTile tile;
        tile.program = program;
        // Asked once per tile, and before the insertion, because the installed state is the first
        // thing the ordering looks at.
        tile.installed = installed(program->programKey);
        // The tiles must already be in SuiteTileBefore order for this search. A tile equal to
        // existing ones goes behind them, and insert returns a fresh iterator since the old one
        // may no longer be valid.
        found = tiles.insert(std::upper_bound(tiles.begin(), tiles.end(), tile, SuiteTileBefore), tile);
    }
    found->features.push_back(&row);
}

void SuitePaneFeatures(const char* category, std::vector<const SuiteFeatureRow*>& out) {
    out.clear();
    std::vector<const SuiteFeatureRow*> rows;
    for (const SuiteFeatureRow& row : Features())
        if (strcasecmp(row.category, category) == 0 && strcasecmp(row.programKey, kSuiteOwnProgramKey) != 0 &&
            FindSuiteProgram(row.programKey))
            rows.push_back(&row);
    // Draws again whenever a row was already picked. The second condition ends the loop when a
    // category has fewer than three rows, and with no rows it keeps the modulo by zero from being
    // reached.
    while (out.size() < size_t(kSuitePaneFeatures) && out.size() < rows.size()) {
        const SuiteFeatureRow* pick = rows[size_t(rand()) % rows.size()];
        if (std::find(out.begin(), out.end(), pick) == out.end()) out.push_back(pick);
    }
}

void CountSuiteOpening(bool withParent) { AddToCounter("SuiteUsage", withParent ? "oi" : "oe", 1); }

void CountSuiteClosing(const char* tab, double secondsOpen) {
    LSettingsSetUserString("Settings", "SelectedTab", tab ? tab : "");
    // Adding 0.5 before floor rounds to the nearest second: 12.4 adds 12 and 12.5 adds 13.
    AddToCounter("SuiteUsage", "os", int64_t(std::floor(secondsOpen + 0.5)));
}

void CountSuiteLink(const char* programKey, const char* tab, const char* feature, bool installed) {
    AddToCounter("SuiteUsage", installed ? "ar" : "ai", 1);
    std::string key = programKey ? programKey : "", label = tab ? tab : "", text = feature ? feature : "";
    // Entries are numbered from 1 without gaps, so the first section lacking "lk" ends the search
    // and takes the new entry. When all 10000 are taken by other links, only the total above has
    // been raised.
    for (int n = 1; n <= kMaxLinkEntries; n++) {
        std::string section = LinkSection(n);
        char probe[260];
        if (!LSettingsGetString(kSettingsCurrentUser, section.c_str(), "lk", "", probe)) {
            LSettingsSetUserString(section.c_str(), "lk", key.c_str());
            LSettingsSetUserString(section.c_str(), "lt", label.c_str());
            LSettingsSetUserString(section.c_str(), "lf", text.c_str());
            LSettingsSetUserString(section.c_str(), "lc", "1");
            return;
        }
        // All three texts must match exactly, case included; the same feature reached from another
        // tab gets its own entry.
        if (probe == key && Setting(section, "lt") == label && Setting(section, "lf") == text) {
            std::string count = Setting(section, "lc");
            // A matching entry without a count is treated as new and gets 1.
            int64_t value = count.empty() ? 1 : LTextToInt64(count.c_str()) + 1;
            LSettingsSetUserString(section.c_str(), "lc", std::to_string(value).c_str());
            return;
        }
    }
}

void SuiteProgramPageUrl(const SuiteProgramRow& row, LLongString& out) {
    // The '+' only selects the site and is left out of the path: "+abc" gives "/abc/jp/index.html"
    // on the main site.
    bool main = row.pageKey[0] == '+';
    const char* site = main ? kMakerSites.mainSite : kMakerSites.secondSite;
    if (strncmp(site, "www.", 4) == 0) site += 4;
    out.Format("https://www.%s/%s/jp/index.html?ref=solquensuite", site, row.pageKey + (main ? 1 : 0));
}

bool SuiteMailAccount(char* out260) {
    // No system-wide mail account exists here to read one from.
    out260[0] = 0;
    return false;
}

bool SuiteSearchUrl(const char* text, LLongString& out) {
    std::string query(text ? text : "");
    if (query.size() > kSuiteSearchLimit) query.resize(kSuiteSearchLimit);
    size_t start = query.find_first_not_of(" \t\r\n");
    // Empty or all blank; out keeps its former content.
    if (start == std::string::npos) return false;
    size_t end = query.find_last_not_of(" \t\r\n");
    query = query.substr(start, end - start + 1);
    LLongString encoded;
    for (unsigned char c : query) {
        // The limit applies to the encoded text too. A byte that needs escaping is budgeted at
        // three characters, so 86 of them reach 258 and the next one ends the loop.
        if (encoded.GetLength() + (LUrlIsUnreserved(c) ? 1 : 3) > kSuiteSearchLimit) break;
        LStringAppendUrlEncodedChar(encoded, c);
    }
    const char* site = kMakerSites.secondSite;
    if (strncmp(site, "www.", 4) == 0) site += 4;
    out.Format("https://%s/cgi-bin/search-jp.exe?q=%s&site=%s", kSuiteHosts.searchHost, encoded.GetText(), site);
    char mail[260];
    if (SuiteMailAccount(mail)) {
        out.Append("&email=");
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(mail); *p; p++)
            LStringAppendUrlEncodedChar(out, *p);
    }
    return true;
}

void SuiteDiscountUrl(LLongString& out) {
    char buffer[kUrlBufferSize];
    LBoundedTextBuffer url(buffer, kUrlBufferSize);
    AppendFormatToString(url, "https://%s/cgi-bin/register-jp.exe", kSuiteHosts.secureOrderHost);
    AppendLinkUsageQuery(url);
    char mail[260];
    if (SuiteMailAccount(mail)) AppendFormatToString(url, "&email=%U", mail);
    char firstInstall[260];
    uint32_t days = 0;
    // Both the stored date and the computed day count are needed; otherwise days is sent as -1,
    // which keeps "unknown" apart from day 0.
    bool known = LUserSettingsGetString("Settings", "InstallDateFirst", "", firstInstall) && firstInstall[0] &&
                 GetDaysSinceFirstInstall(days);
    AppendFormatToString(url, "&totalactive10s=%d&days=%d", int(LUserSettingsGetInt64("Settings", "RunActive10sec", 0)),
                         known ? int(days) : -1);
    AppendInstallerSVar(url);
    AppendOsAndNetworkClass(url);
    AppendRefData(url);
    // The text must be terminated before SetText reads the buffer as a C string.
    url.Terminate();
    out.SetText(buffer);
}
