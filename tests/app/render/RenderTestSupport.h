#pragma once
// The business of the renderer tests: its tables opened in a folder of the test's own
// and the money format set the way the test names it.
#include <cstdio>
#include <string>

#include "app/records/LProfile.h"
#include "framework/core/LStandardFolders.h"

namespace rendertest {

inline void OpenBusiness(LProfile& profile, const std::string& folder, const char* symbol, int currencyDecimals = 0) {
    LSharedFolderPathCachedReset();
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", folder.c_str());
    profile.OpenTables();
    LCurrencyFormat& f = profile.currencyFormat;
    snprintf(f.currencySymbol, sizeof f.currencySymbol, "%s", symbol);
    snprintf(f.decimalSeparator, sizeof f.decimalSeparator, ".");
    snprintf(f.groupSeparator, sizeof f.groupSeparator, ",");
    f.symbolPosition = LCurrencyFormat::kSymbolBefore;
    f.currencyDecimals = currencyDecimals;
    f.decimals = currencyDecimals;
}

}  // namespace rendertest
