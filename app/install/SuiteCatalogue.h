#pragma once
// What the related-programs window ("Solquenカタログ") shows and does, without the
// window: the maker's programs and the features by which they are offered (from the
// resources' "suite-catalogue.tsv"), the tabs (one per category), the order of the
// program tiles, the features suggested in the pane, the usage counters ("SuiteUsage")
// and the addresses the window opens. Main thread.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "framework/core/LStringLongTemplate.h"

struct SuiteProgramRow {
    const char* programKey;
    const char* displayName;
    const char* kind;
    const char* pageKey;  // a leading '+' selects the main site
    int32_t priority;     // 0 none; larger first
    int32_t reserved;
    const char* description;
};

struct SuiteFeatureRow {
    const char* category;  // the tab's label
    const char* programKey;
    const char* feature;
};

// The hosts of the window's search and discount pages.
struct SuiteHosts {
    const char* searchHost;
    const char* secureOrderHost;
};
constexpr SuiteHosts kSuiteHosts = {"search.solquen.com", "secure.solquen.com"};
constexpr const char* kSuiteDefaultTab = "ビジネス";
constexpr const char* kSuiteOwnProgramKey = "Orvanta";
constexpr int kSuitePaneFeatures = 3;
constexpr size_t kSuiteSearchLimit = 259;

// Reads the tables from path (tests); null reads the resources' file again.
bool SuiteCatalogueLoad(const char* path);
const SuiteProgramRow* SuiteProgramTable(size_t& count);
const SuiteFeatureRow* SuiteFeatureTable(size_t& count);
// By key, ignoring case; null when the table lacks it.
const SuiteProgramRow* FindSuiteProgram(const char* programKey);

// The categories in the order of their first feature row, case-insensitively distinct.
void SuiteTabLabels(std::vector<const char*>& out);
// The tab to select: initialTab, or (empty) the stored Settings/SelectedTab, default
// "ビジネス"; the first when none matches (ignoring case).
size_t SuiteInitialTab(const std::vector<const char*>& tabs, const char* initialTab);

// One program's tile with the features of the tab that brought it.
struct SuiteTile {
    const SuiteProgramRow* program = nullptr;
    bool installed = false;
    std::vector<const SuiteFeatureRow*> features;
};
// Missing programs first, then those with a priority (larger first), then by name.
bool SuiteTileBefore(const SuiteTile& a, const SuiteTile& b);
// The tiles of a category; this program's own only when the window was opened alone.
// installed tells whether a program is installed (null: its desktop entry is found).
void SuiteTilesForCategory(const char* category, bool openedAlone, std::vector<SuiteTile>& out,
                           bool (*installed)(const char* programKey) = nullptr);
// Adds a feature row under its program's tile, made in order when new; a row of an
// unknown program, or of this program over a window, is left out.
void AddSuiteFeature(std::vector<SuiteTile>& tiles, const SuiteFeatureRow& row, bool openedAlone,
                     bool (*installed)(const char* programKey) = nullptr);
// Up to three of the category's feature rows of other programs, drawn at random, never
// one twice.
void SuitePaneFeatures(const char* category, std::vector<const SuiteFeatureRow*>& out);

// SuiteUsage/oi (opened over a window) or oe (alone) + 1.
void CountSuiteOpening(bool withParent);
// Settings/SelectedTab = tab; SuiteUsage/os + the seconds open, to the nearest second.
void CountSuiteClosing(const char* tab, double secondsOpen);
// SuiteUsage/ar (installed) or ai + 1, and the (key, tab, feature) entry's lc + 1.
void CountSuiteLink(const char* programKey, const char* tab, const char* feature, bool installed);

// "https://www.<site>/<page>/jp/index.html?ref=solquensuite".
void SuiteProgramPageUrl(const SuiteProgramRow& row, LLongString& out);
// The maker's search for text (trimmed, at most 259 bytes); false when it is empty.
bool SuiteSearchUrl(const char* text, LLongString& out);
// The discount page with the link parameters.
void SuiteDiscountUrl(LLongString& out);
// The mail account the search and discount pages are told: none on this system.
bool SuiteMailAccount(char* out260);
