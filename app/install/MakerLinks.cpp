/*
 * Builds the addresses of the maker's pages, help topics and newsletter form, and opens them
 * through OpenURL. Help goes from OpenHelpTopic through MakeHelpTopicUrl, which prefers a local
 * page and otherwise has MakeHelpUrl build a web address carrying the usage parameters. Topics are
 * checked before they enter a path or an address.
 */
#include "app/install/MakerLinks.h"

#include <cstdio>
#include <cstring>

#include "app/install/InstallTree.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"

// A leading "+" selects the main site and is dropped: "+jp/a" gives "/jp/a.html" there, while
// "jp/a" goes to the second site. "jp/index" belongs to the main site even without the "+". Null
// is treated as "".
void MakeMakerPageUrl(char* out260, const char* key) {
    if (!key) key = "";
    if (key[0] == '+')
        snprintf(out260, 260, "https://%s/%s.html", kMakerSites.mainSite, key + 1);
    else if (strcmp(key, "jp/index") == 0)
        snprintf(out260, 260, "https://%s/jp/index.html", kMakerSites.mainSite);
    else
        snprintf(out260, 260, "https://%s/%s.html", kMakerSites.secondSite, key);
}

void OpenMakerPage(const char* key) {
    char url[260];
    MakeMakerPageUrl(url, key);
    OpenURL(url);
}

void OpenProductPage() { OpenMakerPage(kProductPageKey); }

void GetLocalHelpFolder(char* out260) { GetResourcesSubfolder("help", out260); }

// The topic becomes part of a file path and of an address, so "/", "." and "?" are refused: they
// could lead to another folder or begin the query early.
bool IsValidHelpTopic(const char* topic) {
    if (!topic || !topic[0]) return false;
    for (const char* p = topic; *p; p++) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void MakeHelpUrl(char* out8194, const char* topic) {
    uint32_t days = 0;
    // The result can be ignored because days is set to 0 when no install date is stored.
    GetDaysSinceFirstInstall(days);
    LBoundedTextBuffer url(out8194, kUrlBufferSize);
    AppendFormatToString(url, "http://%s/help/jp/%s/mac%s/%s.html", kMakerSites.helpHost, kProductHelpKey, "",
                         topic);
    // Must come first among the parameters, as it writes the "?" that the following "&" pieces
    // rely on.
    AppendLinkUsageQuery(url);
    AppendUsageDaysQuery(url);
    AppendFormatToString(url, "&days=%d&runs=%lld", (int)days,
                         (long long)(LUserSettingsGetInt64("Settings", "Runs", 0) + 1));
    url.Terminate();
}

void MakeHelpTopicUrl(char* out8194, const char* topic) {
    // An empty out tells the caller that the topic was refused.
    out8194[0] = 0;
    if (!IsValidHelpTopic(topic)) return;
    char folder[260];
    GetLocalHelpFolder(folder);
    if (folder[0]) {
        LStringShortTemplate<char> local;
        LPathJoin(local, folder, topic, ".html");
        if (FileExists(local.GetText())) {
            snprintf(out8194, kUrlBufferSize, "file://%s", local.GetText());
            return;
        }
    }
    MakeHelpUrl(out8194, topic);
}

void OpenHelpTopic(void*, const char* topic) {
    if (!IsValidHelpTopic(topic)) return;
    char count[32];
    // Stored before the address is built, so the "help" parameter already includes this opening;
    // refused topics are not counted.
    snprintf(count, sizeof count, "%lld", (long long)(LUserSettingsGetInt64("Software", "HelpOpens", 0) + 1));
    LSettingsSetUserString("Software", "HelpOpens", count);
    char url[kUrlBufferSize];
    MakeHelpTopicUrl(url, topic);
    if (url[0]) OpenURL(url);
}

void OpenNewsletterPage() {
    char url[kUrlBufferSize];
    LBoundedTextBuffer buffer(url, kUrlBufferSize);
    AppendFormatToString(buffer, "https://%s/software/jp/newsletter.html?software=%s&appname=%s&version=%s&lang=ja",
                         kMakerSites.mainSite, kProductSoftwareName, kProductSoftwareName, kProductLinkVersion);
    AppendSystemMailAccount(buffer);
    AppendRefData(buffer);
    // Ends the text in url, so it has to come before OpenURL reads it.
    buffer.Terminate();
    OpenURL(url);
}
