/*
 * Builds the query parameters that describe this installation, its use and its system, and reads
 * or raises the counters behind them. AppendLinkUsageQuery writes the opening "?", so it has to
 * come before the other appenders, whose pieces begin with "&". Stored texts are URL-encoded on
 * the way in, and most values that are unset add nothing. The usage pieces each report one
 * randomly drawn counter rather than the whole table.
 */
#include "app/install/LinkParameters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/install/InstallId.h"
#include "app/install/MakerSites.h"
#include "app/install/UsageCountTable.h"
#include "framework/core/LFormat.h"
#include "framework/net/LEmailDefaults.h"
#include "framework/core/LRandom.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystem.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LNetAddress.h"

namespace {

// A plain pointer without a lock: set it before other threads ask for the day count.
time_t (*g_now)() = nullptr;

time_t Now() { return g_now ? g_now() : time(nullptr); }

// A piece of up to 271 bytes, as the four usage pieces are built.
constexpr int kPieceSize = 272;

void MakeUsagePiece(char* out) {
    out[0] = 0;
    LVector<UsageCountEntry>& table = UsageCountTable();
    // Entries are taken as filled from the front, and the first id of 0 ends the part that can be
    // drawn.
    size_t candidates = 0;
    while (candidates < table.GetCount() && table[candidates].id != 0) candidates++;
    if (!candidates) return;
    LRandomSeedOnce();
    const UsageCountEntry& entry = table[(size_t)rand() % candidates];
    // Capped so that the count fits two hex digits: id 0x012A with count 300 gives
    // "&usage=012AFF".
    int count = entry.count > 255 ? 255 : entry.count;
    LFormatToChars(out, kPieceSize, "&usage=%04X%02X", (unsigned)entry.id & 0xFFFF, (unsigned)count & 0xFF);
}

// The brackets around the value are written already encoded: counter "Print" at 7 under key
// "usagestats" gives "&usagestats=Print%287%29". With nothing to draw, out stays "", and it needs
// room for 260 bytes.
void MakeCounterParameter(char* out, const char* section, const char* key, const char* const* exclusions) {
    out[0] = 0;
    char name[260];
    int value = 0;
    if (!PickRandomSettingInSection(name, value, section, exclusions)) return;
    LFormatToChars(out, 260, "&%s=%U%%28%d%%29", key, name, value);
}

}  // namespace

void AppendLinkUsageQuery(LBoundedTextBuffer& url) {
    AppendFormatToString(url, "?software=%s&appname=%s&version=%s&appbits=64&base=invoice&domain=%s",
                         kProductSoftwareName, kProductSoftwareName, kProductLinkVersion, kProductDomainKey);
    LStringLongTemplate<char> text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "Ref", "", text);
    if (text.GetLength()) AppendFormatToString(url, "&ref=%U", text.GetText());
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "InstalledBy", "", text);
    // Unlike ref and svar this parameter is sent even when nothing is stored, with "dl" in place
    // of the value.
    AppendFormatToString(url, "&instby=%U", text.GetLength() ? text.GetText() : "dl");
    char id[260];
    GetInstallId(id);
    AppendFormatToString(url, "&iid=%U", id);
    AppendFormatToString(url, "&help=%lld", (long long)LUserSettingsGetInt64("Software", "HelpOpens", 0));
    int major = 0, minor = 0, patch = 0;
    LSystemGetOSVersion(major, minor, patch);
    AppendFormatToString(url, "&osver=%u.%u.%u", (unsigned)major, (unsigned)minor, (unsigned)patch);
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", text);
    if (text.GetLength()) AppendFormatToString(url, "&svar=%U", text.GetText());
}

void AppendUsageDaysQuery(LBoundedTextBuffer& url) {
    char usage[kPieceSize], stats[kPieceSize], choice[kPieceSize], days[kPieceSize];
    MakeUsagePiece(usage);
    MakeUsageStatsParameter(stats);
    MakeUsageChoiceParameter(choice);
    days[0] = 0;
    int64_t used = LUserSettingsGetInt64("Settings", "DaysUsedProgram", 0);
    if (used > 0) LFormatToChars(days, kPieceSize, "&daysusedprogram=%lld", (long long)used);
    // The four pieces are encoded or numeric already, so they go in with %s; %U would encode their
    // "&" and "=" as well. A piece without a value is "" and leaves no trace.
    AppendFormatToString(url, "%s%s%s%s", usage, stats, choice, days);
}

bool GetRefDataUrlEncoded(LStringLongTemplate<char>& out) {
    out.Empty();
    out.Reserve(260);
    LStringLongTemplate<char> data;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "RefData", "", data);
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed.
    for (const char* p = data.GetText(); *p; p++) LStringAppendUrlEncodedChar(out, (unsigned char)*p);
    return out.GetLength() > 0;
}

void AppendRefData(LBoundedTextBuffer& url) {
    LStringLongTemplate<char> encoded;
    // Added with %s because the text is encoded already; %U would turn each "%" into "%25".
    if (GetRefDataUrlEncoded(encoded)) AppendFormatToString(url, "&refdata=%s", encoded.GetText());
}

void AppendInstallerSVar(LBoundedTextBuffer& url) {
    LStringLongTemplate<char> text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "InstallerSVar", "", text);
    if (text.GetLength()) AppendFormatToString(url, "&instsvar=%U", text.GetText());
}

// Looks at the first byte alone: 10 gives "A", 172 gives "B", 192 gives "C". 0, 127 (loopback) and
// 224 upwards have no class here.
const char* IpPrivateClassText(bool found, uint8_t b) {
    if (!found || b == 0 || b == 127 || b >= 224) return "";
    if (b < 128) return "A";
    return b < 192 ? "B" : "C";
}

void AppendOsAndNetworkClass(LBoundedTextBuffer& url) {
    uint8_t address[4] = {};
    bool found = GetLocalIpv4Address(address);
    AppendFormatToString(url, "&osclass=%d&ipprivclass=%s", 2, IpPrivateClassText(found, address[0]));
}

void LinkParametersSetClock(time_t (*now)()) { g_now = now; }

bool GetDaysSinceFirstInstall(uint32_t& days) {
    days = 0;
    int64_t first = LUserSettingsGetInt64("Settings", "InstallDateFirst", 0);
    if (first == 0) return false;
    double elapsed = (double)(Now() - first);
    // Rounds to the nearest day: 35 hours give 1.46 + 0.5, cut to 1, while 36 hours give 2.
    double rounded = elapsed / 86400.0 + 0.5;
    // An install date ahead of the clock can make this negative, and converting a negative value
    // of -1 or below to unsigned is undefined, so it counts as 0 days.
    days = rounded > 0 ? (uint32_t)rounded : 0;
    return true;
}

// Walks the section twice, first to count the keys allowed, then to reach the one drawn, so no
// list of names has to be kept. A null exclusions means that no key is left out.
bool PickRandomSettingInSection(char* name, int& value, const char* section, const char* const* exclusions) {
    name[0] = 0;
    value = 0;
    auto excluded = [exclusions](const char* candidate) {
        for (const char* const* e = exclusions; e && *e; e++)
            if (strcmp(*e, candidate) == 0) return true;
        return false;
    };
    char key[260];
    int candidates = 0;
    for (uint64_t position = 0; LSettingsEnumKeys(kSettingsCurrentUser, key, position, section, nullptr); position++)
        if (!excluded(key)) candidates++;
    if (!candidates) return false;
    LRandomSeedOnce();
    int pick = rand() % candidates;
    for (uint64_t position = 0; LSettingsEnumKeys(kSettingsCurrentUser, key, position, section, nullptr); position++) {
        // An excluded key is skipped before pick is touched, so only allowed keys count down. With
        // three allowed keys and pick 1, the first lowers pick to 0 and the second is taken.
        if (excluded(key) || pick-- > 0) continue;
        snprintf(name, 260, "%s", key);
        value = (int)LUserSettingsGetInt64(section, key, 0);
        return true;
    }
    return false;  // the keys changed between the two walks
}

void MakeUsageStatsParameter(char* out) {
    // These two entries are never drawn for the link; the closing null ends the list for the
    // lambda that walks it.
    static const char* const kExcluded[] = {"LastFailed", "LastFailedReason", nullptr};
    MakeCounterParameter(out, "UsageStats", "usagestats", kExcluded);
}

void MakeUsageChoiceParameter(char* out) { MakeCounterParameter(out, "UsageStatsChoice", "usechoice", nullptr); }

// A counter not stored yet reads as 0, so the first call writes "1".
void UsageStatsIncrement(const char* name) {
    char text[32];
    snprintf(text, sizeof text, "%lld", (long long)(LUserSettingsGetInt64("UsageStats", name, 0) + 1));
    LSettingsSetUserString("UsageStats", name, text);
}

void AppendSystemMailAccount(LBoundedTextBuffer& url) {
    char host[260], account[260];
    if (LEmailGetSystemMailSettings(host, account)) AppendFormatToString(url, "&email=%U", account);
}
