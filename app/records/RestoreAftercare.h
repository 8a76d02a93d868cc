#pragma once
// Bringing a restored data folder into line with this computer: the links between
// businesses, the published sales persons, the logo path and the combined tax rates.
// Each step only writes what is out of line, so running it after a declined restore
// changes nothing. Any thread; the caller holds no open record of these tables.
class LRecord;

// Interface: the part of path after "Library/Application Support/" and the folder that
// follows it (a data path written on another computer's layout); "" when there is none.
// out receives at most 259 bytes.
void DataPathAfterProductFolder(const char* path, char* out260);

// Where a business link (a "ParentCompany" or "ActiveCurrency" written on any computer
// or in any layout) points under base: base's "MultiBus/<n>" of the link's last
// "MultiBus/<n>", or base itself when it names none. "" for an empty link.
void RerootBusinessLink(const char* base, const char* link, char* out260);
// Rewrites the links of every business of base (base itself and its "MultiBus"
// folders) through RerootBusinessLink. A link is changed only when the folder it then
// names exists; otherwise it is logged and kept.
void RerootBusinessLinks(const char* base);

// "SalesPersonList"/"Item %d" from 1 for each sales person of the business, then
// "Count" (user settings through RecordsUserSettingSet).
void PublishSalesPersons(const char* dataFolder);

// A set "LogoJpeg" of the business names a picture of the same file name in shared's
// "Images" folder; "LogoImage" becomes "1".
void RestoreLogoPath(const char* dataFolder, const char* shared);

// Rewrites "TaxRate%d" of every combined entry from the current rates of its two
// components ("*A+B": the second charged on top of the first; a name that matches no
// entry gives the rate 0).
void RefreshCombinedTaxRates(LRecord& tax);
// The same on the business's "Tax" record.
void RefreshCombinedTaxRates(const char* dataFolder);
