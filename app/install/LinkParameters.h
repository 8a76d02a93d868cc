#pragma once
// The parameters appended to links that lead to the maker's sites: which installation,
// version, system and usage pattern a visit comes from. URLs are built in 8,194-byte
// buffers through a bounded buffer (limit 8,193): what does not fit is dropped. Every
// stored value is URL-encoded, so a stored "&" or "#" cannot add or hide parameters.
// Any thread; the builders only read preferences and call rand().
#include <cstdint>
#include <ctime>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LFormat.h"
#include "framework/core/LStringLongTemplate.h"

constexpr int kUrlBufferSize = 8194;

// Bounded append through the framework formatter (%U URL-encodes a text).
inline constexpr auto& AppendFormatToString = LFormatToBufferVarArgs;

// "?software=…&appname=…&version=…&appbits=64&base=invoice&domain=…[&ref=…]&instby=…
// &iid=…&help=…&osver=…[&svar=…]".
void AppendLinkUsageQuery(LBoundedTextBuffer& url);
// "&usage=…", "&usagestats=…", "&usechoice=…", "&daysusedprogram=…", each when it has
// a value.
void AppendUsageDaysQuery(LBoundedTextBuffer& url);
void AppendRefData(LBoundedTextBuffer& url);
bool GetRefDataUrlEncoded(LStringLongTemplate<char>& out);
void AppendInstallerSVar(LBoundedTextBuffer& url);
void AppendOsAndNetworkClass(LBoundedTextBuffer& url);
// "&email=…" with the system's mail account, when the system names one.
void AppendSystemMailAccount(LBoundedTextBuffer& url);
// "A", "B", "C" or "" for the first byte of a private address (found false: "").
const char* IpPrivateClassText(bool found, uint8_t firstByte);

// Whole days (rounded) since Settings/InstallDateFirst; false (days 0) when unset.
bool GetDaysSinceFirstInstall(uint32_t& days);
// Test seam: the tests fix the day the install age is counted to.
// The clock of the day count (tests pin it; null restores time()).
void LinkParametersSetClock(time_t (*now)());

// A random counter of section (name at most 259 bytes) other than those listed in
// exclusions (null-terminated); false, "" and 0 when there is none.
bool PickRandomSettingInSection(char* name, int& value, const char* section, const char* const* exclusions);
void MakeUsageStatsParameter(char* out);
void MakeUsageChoiceParameter(char* out);
void UsageStatsIncrement(const char* name);
