#pragma once
// The maker's other programs: the catalogue this program offers (with the offer's
// per-row flags), the program table that maps a program key to its desktop entry,
// download folder and file stem, the installation selection, and whether a program is
// installed. Both tables come from one data file among the resources
// ("related-programs.tsv"); without it nothing is offered. Main thread.
#include <cstddef>
#include <cstdint>

struct RelatedProgramsCatalogueRow {
    const char* displayName;  // null ends the catalogue
    const char* setupFile;
    const char* programKey;
    const char* usageKey;
    const char* pageKey;  // a leading '+' selects the main site
    uint8_t flags;        // bit 7: offered in the open offer; bit 6: selected to install
    const char* description;
    uint8_t needsAdmin;  // offered by the offer page only to administrators
};

// The desktop-entry key that carries a maker program's identifier ("com.solquen.…").
constexpr const char* kProgramIdentifierKey = "X-Solquen-Identifier";

constexpr uint8_t kRelatedRowOffered = 0x80;
constexpr uint8_t kRelatedRowSelected = 0x40;

struct RelatedProgramTableRow {
    const char* programKey;
    const char* applicationName;  // the desktop entry's name
    const char* webFolder;
    const char* downloadStem;
};

// Another language's edition of this program: its version and the addresses of its
// installer archive for this system (empty where the maker publishes none).
struct LanguageVersionRow {
    const char* code;
    const char* version;
    const char* primaryAddress;
    const char* fallbackAddress;
};

// What an install or a start of another program asks for.
struct RelatedProgramRequest {
    bool waitForQuit = false;
    char programKey[260] = {};
    char arguments[260] = {};
    char installedByTag[260] = {};  // "rp" from the offer, "su" from the programs window
};

// A request for programKey without a wait or arguments, marked as installed by tag.
RelatedProgramRequest RelatedProgramRequestFor(const char* programKey, const char* installedByTag = "");

// The catalogue rows, ended by a row whose display name is null.
RelatedProgramsCatalogueRow* RelatedProgramsCatalogue();
size_t RelatedProgramsCatalogueCount();
const RelatedProgramTableRow* RelatedProgramTable(size_t& count);
// The "language" rows of the same file.
const LanguageVersionRow* LanguageVersionTable(size_t& count);
// Reads both tables from path (tests); null reads the resources' file again.
bool RelatedProgramsLoad(const char* path);

// Bit i: catalogue row i is to be installed. Lives for the process.
uint32_t& RelatedProgramsSelection();

// The application name of key; the key itself when the table lacks it.
const char* FindRelatedProgram(const char* programKey);
// By the application-name column; a lower-cased copy of the key when absent.
void RelatedProgramWebFolder(const char* key, char* out260);
void RelatedProgramDownloadStem(const char* key, char* out260);
// Its desktop entry is found (LApplicationFind).
bool IsRelatedProgramInstalled(const char* programKey);
// Catalogue rows not installed (rows for administrators only counted for them), at most 4.
int CountRelatedProgramsNotInstalled();
int CountRelatedProgramsNotInstalled2();
