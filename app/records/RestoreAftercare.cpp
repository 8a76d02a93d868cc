/*
 * Repairs what a restored data folder holds that depends on its place or on this user's settings.
 * Business links are rebuilt on the new base folder, the logo path on the shared folder, the sales
 * persons are copied into the user settings, and combined tax rates are worked out again from
 * their parts. Each routine opens the tables it needs and can be called by itself. Company and Tax
 * records are written back only when changed, and a failed write is logged, not returned.
 */
#include "app/records/RestoreAftercare.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/RecordsUserSettings.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LFormat.h"
#include "framework/core/LLog.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr const char* kProductFolderMark = "Library/Application Support/";

// Cuts at 259 bytes so that the closing null fits the callers' 260-byte buffers.
void CopyCut(char* out260, const std::string& text) {
    size_t n = text.size() < 259 ? text.size() : 259;
    memcpy(out260, text.data(), n);
    out260[n] = 0;
}

bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Both separators count: links written on another system may hold either.
std::vector<std::string> Components(const char* path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = path;; c++) {
        if (*c == '/' || *c == '\\' || *c == 0) {
            // Empty parts are dropped, so leading, doubled and trailing separators make no
            // difference.
            if (!part.empty()) parts.push_back(part);
            part.clear();
            if (*c == 0) break;
        } else {
            part += *c;
        }
    }
    return parts;
}

// Rewrites one link value of a Company record; true when it changed.
bool RerootValue(LRecord& company, const char* key, const char* base, const char* folder) {
    char link[260], rerooted[260];
    company.GetString(key, "", link);
    if (!link[0]) return false;
    RerootBusinessLink(base, link, rerooted);
    if (strcmp(link, rerooted) == 0) return false;
    // A link is changed only if its new target exists as a folder; otherwise the old text stays
    // and a warning tells which one.
    if (!IsFolder(rerooted)) {
        LLogFormatWarning("%s of %s names %s, which is not here; kept", key, folder, link);
        return false;
    }
    company.SetString(key, rerooted);
    return true;
}

void RerootBusiness(const char* base, const char* folder) {
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord company;
    if (!misc.OpenRecord(company, "Company")) return;
    bool changed = RerootValue(company, "ParentCompany", base, folder);
    // The call stands left of the "||" so that it runs even when the first link has already
    // changed.
    changed = RerootValue(company, "ActiveCurrency", base, folder) || changed;
    if (changed && !misc.WriteRecord(company)) LLogFormatError("Cannot store the business links of %s", folder);
}

}  // namespace

// Gives the part below the product's own folder: ".../Library/Application
// Support/Product/Data/Shop" becomes "Data/Shop". The result is empty when the mark is absent or
// nothing follows the product folder.
void DataPathAfterProductFolder(const char* path, char* out260) {
    out260[0] = 0;
    const char* mark = path ? strstr(path, kProductFolderMark) : nullptr;
    if (!mark) return;
    const char* product = mark + strlen(kProductFolderMark);
    const char* slash = strchr(product, '/');
    if (!slash || !slash[1]) return;
    CopyCut(out260, slash + 1);
}

void RerootBusinessLink(const char* base, const char* link, char* out260) {
    out260[0] = 0;
    if (!link || !*link) return;
    std::vector<std::string> parts = Components(link);
    std::string rerooted = base;
    // Searches from the end, so the last "MultiBus" with a name after it decides. With base
    // "/new", "C:\Old\MultiBus\Shop" becomes "/new/MultiBus/Shop"; a link without such a pair
    // becomes the base itself.
    for (size_t i = parts.size(); i-- > 1;)
        if (parts[i - 1] == "MultiBus") {
            rerooted += "/MultiBus/" + parts[i];
            break;
        }
    CopyCut(out260, rerooted);
}

void RerootBusinessLinks(const char* base) {
    RerootBusiness(base, base);
    std::string multiBus = std::string(base) + "/MultiBus";
    DIR* dir = opendir(multiBus.c_str());
    // A base without a "MultiBus" folder has only its main business, which is done by now.
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        // Leaves out ".", ".." and hidden entries, and the "__MACOSX" folders that macOS archives
        // can bring along.
        if (entry->d_name[0] == '.' || strncmp(entry->d_name, "__MACOSX", 8) == 0) continue;
        std::string folder = multiBus + "/" + entry->d_name;
        if (IsFolder(folder.c_str())) RerootBusiness(base, folder.c_str());
    }
    closedir(dir);
}

void PublishSalesPersons(const char* dataFolder) {
    LRecordTable table;
    table.OpenFolder(dataFolder, "SalesPerson");
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    int count = 0;
    while (record.IsBound()) {
        char name[260], key[32];
        record.GetString("Name", "", name);
        // Counting up first makes the keys run from "Item 1", and count ends as the number of
        // persons.
        snprintf(key, sizeof key, "Item %d", ++count);
        RecordsUserSettingSet("SalesPersonList", key, name);
        if (!walk) break;
        walk->Next(record);
    }
    record.Reset();
    if (walk) walk->DeleteThis();
    char text[32];
    snprintf(text, sizeof text, "%d", count);
    // Written even for an empty table, as "0", so readers of the list know where it ends.
    RecordsUserSettingSet("SalesPersonList", "Count", text);
}

void RestoreLogoPath(const char* dataFolder, const char* shared) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    LRecord company;
    if (!misc.OpenRecord(company, "Company")) return;
    char logo[260];
    company.GetString("LogoJpeg", "", logo);
    if (!logo[0]) return;
    const char* name = strrchr(logo, '/');
    // Only the file name survives from the stored path; the folder is always "Images" under
    // shared.
    name = name ? name + 1 : logo;
    char path[260];
    LFormatTo260(path, "%s/Images/%s", shared, name);
    char image[260];
    company.GetString("LogoImage", "", image);
    // Both values must already be right to skip the write: a correct path with "LogoImage" not "1"
    // is still stored.
    if (strcmp(path, logo) == 0 && strcmp(image, "1") == 0) return;
    company.SetString("LogoJpeg", path);
    company.SetString("LogoImage", "1");
    if (!misc.WriteRecord(company)) LLogFormatError("Cannot store the logo path of %s", dataFolder);
}

void RefreshCombinedTaxRates(LRecord& tax) {
    int count = tax.GetInt("TaxSystem", 0);
    for (int entry = 1; entry <= count; entry++) {
        char combined[260];
        GetTaxCombined(tax, entry, combined);
        if (!combined[0]) continue;
        const char* text = combined;
        // A combined entry reads "A+B", with a leading "*" for the on-top kind. "*A+B" with A at 5
        // and B at 7 stores onTop true and the rates 5 and 7.
        bool onTop = *text == '*';
        if (onTop) text++;
        const char* plus = strchr(text, '+');
        std::string first = plus ? std::string(text, plus) : std::string(text);
        std::string second;
        if (plus) {
            const char* next = strchr(plus + 1, '+');
            // Text after a second "+" is ignored, as an entry holds two rates.
            second = next ? std::string(plus + 1, next) : std::string(plus + 1);
        }
        double rates[2] = {0, 0};
        const std::string* names[2] = {&first, &second};
        for (int i = 0; i < 2; i++) {
            int found = names[i]->empty() ? 0 : FindTaxIndexByName(tax, names[i]->c_str());
            // A part that is empty or names no tax keeps the rate 0.
            if (!found) continue;
            double rate = 0, secondRate = 0;
            bool isCombined = false;
            GetTaxRate(tax, found, rate, secondRate, isCombined);
            // Only the first rate of the named tax is taken, even if that tax has a second one.
            rates[i] = rate;
        }
        SetTaxRateEntry(tax, entry, onTop, rates[0], rates[1]);
    }
}

void RefreshCombinedTaxRates(const char* dataFolder) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    LRecord tax;
    if (!misc.OpenRecord(tax, "Tax")) return;
    RefreshCombinedTaxRates(tax);
    // The record's own dirty mark decides on the write, as the routine above reports no change
    // itself.
    if (tax.IsDirty() && !misc.WriteRecord(tax)) LLogFormatError("Cannot store the combined tax rates of %s", dataFolder);
}
