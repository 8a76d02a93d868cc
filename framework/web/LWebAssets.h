#pragma once
// The browser assets the pages rely on (ajax.js, datepicker.js, s.css, cal.gif ...),
// carried inside the program and written into the web folder that the server serves
// its static files from. Any thread.
#include <cstdint>

struct LWebAsset {
    const char* name;
    const unsigned char* data;
    uint64_t size;
};

// Ends with an entry whose name is null.
extern const LWebAsset kWebAssets[];

// Writes every asset into folder (created owner-only when missing) where the file is
// missing or differs; false when one could not be written. The folder's files of these
// names are the program's own from then on (LWebOwnAsset).
bool LWebInstallAssets(const char* folder);
// The same for another table of assets (the application's own).
bool LWebInstallAssetTable(const char* folder, const LWebAsset* assets);
// The program's own copy of name in folder, one of the assets installed there (null when
// none): what the server sends when the folder's copy is refused, since the pages need
// their scripts and styles whoever else could write the folder.
const LWebAsset* LWebOwnAsset(const char* folder, const char* name);
// When the server came to hold its own copies (the validators of a copy sent from memory).
int64_t LWebOwnAssetsSince();
