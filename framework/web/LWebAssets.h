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
// missing or differs; false when one could not be written.
bool LWebInstallAssets(const char* folder);
// The same for another table of assets (the application's own).
bool LWebInstallAssetTable(const char* folder, const LWebAsset* assets);
