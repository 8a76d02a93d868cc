/*
 * Turns menu and share command numbers into web addresses and passes them to OpenURL. Addresses
 * are built in fixed caller-supplied buffers, with the host taken from one table and the product's
 * home page encoded when it goes inside another address. The Make functions just fill a buffer, so
 * HandleWebCommand, OpenSuggestionPage, HandleHelpLink and OpenThanksPage are the places where a
 * page really opens. The one state kept between runs is the "Thanks" user setting, which stops the
 * thanks page from opening again.
 */
#include "app/shell/WebLinks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/install/CrashReports.h"
#include "app/install/InstallId.h"
#include "app/install/LinkParameters.h"
#include "app/install/MakerLinks.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "framework/core/LFormat.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTextEscape.h"

const WebLinkHosts kWebLinkHosts = {
    kMakerSites.mainSite,  kMakerSites.secondSite, "forum.solquen.com", "www.facebook.com",
    "twitter.com",         "www.linkedin.com",     "apps.apple.com",    "140539426028125",
};

namespace {

constexpr char kHomePath[] = "/orvanta/jp/index.html";
constexpr char kTwitterText[] = "Orvanta 請求書作成ソフトをダウンロードしました。詳しくはこちら：";

// Goes through LFormatToBuffer instead of snprintf because the Twitter address uses %U, which is
// not a standard printf conversion. Output is bounded by size.
void Format(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LBoundedTextBuffer buffer(out, size);
    LFormatToBuffer(buffer, format, args);
    buffer.Terminate();
    va_end(args);
}

// Kernel name, release and machine, URL-encoded: what the report can say of the system.
}  // namespace

void UrlEncodeShort(const char* text, char* out260) {
    LBoundedTextBuffer buffer(out260, kUrlShortSize);
    // Null text reads as empty. The bytes are taken as unsigned so that those of UTF-8 text stay
    // above 127 instead of turning negative: 0xE6 comes out as "%E6".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++)
        LUrlAppendEncodedChar(buffer, *p);
    buffer.Terminate();
}

void ProductHomePage(char* out260) { snprintf(out260, kUrlShortSize, "%s%s", kWebLinkHosts.mainSite, kHomePath); }

void ProductHomePageEncoded(char* out260) {
    char home[kUrlShortSize];
    ProductHomePage(home);
    UrlEncodeShort(home, out260);
}

void OpenSuggestionPage(const char* text) {
    char encoded[kUrlShortSize], url[kUrlShortSize];
    UrlEncodeShort(text, encoded);
    // Empty text drops the parameter's name along with its value, so command 9007 gives an address
    // ending in "&lang=ja".
    Format(url, kUrlShortSize, "https://%s/suggestions/jp/index.html?software=%s&version=%s&lang=ja%s%s",
           kWebLinkHosts.secondSite, kProductSoftwareName, kProductLinkVersion, encoded[0] ? "&suggestion=" : "",
           encoded);
    OpenURL(url);
}

void MakeBugReportUrl(char* out8194) {
    char installId[kUrlShortSize] = "";
    GetInstallId(installId);
    LLongString system;
    BuildEscapedSystemInfo(system);
    char rdf[260];
    AppendCrashReportFields(rdf);
    Format(out8194, kBugReportUrlSize,
           "https://%s/software/jp/bug.html?software=%s&version=%s&lang=jp&iid=%s&data=%s&rdf=%s&appbits=64",
           kWebLinkHosts.secondSite, kProductSoftwareName, kProductLinkVersion, installId, system.GetText(), rdf);
}

// Command 9008 is the case that needs the full kBugReportUrlSize; the snprintf cases stop at 260
// bytes. An unknown command leaves out untouched.
bool MakeWebCommandUrl(int command, char* out) {
    switch (command) {
    case 9005:
        ProductHomePage(out);
        return true;
    case 9006:
        snprintf(out, kUrlShortSize, "%s/orvanta/jp/support.html", kWebLinkHosts.mainSite);
        return true;
    case 9008:
        MakeBugReportUrl(out);
        return true;
    case 9009:
        MakeMakerPageUrl(out, "+jp/index");
        return true;
    case 9012:
        snprintf(out, kUrlShortSize, "https://%s/software/jp/business.html", kWebLinkHosts.mainSite);
        return true;
    case 9014:
        // Doubled percent signs come out single, so "%%E6" is sent as "%E6".
        snprintf(out, kUrlShortSize, "https://%s/forum/194-%%E6%%97%%A5%%E6%%9C%%AC%%E8%%AA%%9E/", kWebLinkHosts.forum);
        return true;
    case 9015:
        snprintf(out, kUrlShortSize, "https://%s/general/jp/privacy.html", kWebLinkHosts.secondSite);
        return true;
    case 9030:
    // The share command 9320 arrives here through MakeShareUrl, whose smaller buffer is enough for
    // this case.
    case 9320:
        snprintf(out, kUrlShortSize, "https://%s/solquen", kWebLinkHosts.facebook);
        return true;
    case 9031:
        snprintf(out, kUrlShortSize, "https://%s/solquen", kWebLinkHosts.twitter);
        return true;
    case 9035:
        snprintf(out, kUrlShortSize, "https://%s/jp/app/orvanta/id1152604853", kWebLinkHosts.appStore);
        return true;
    default:
        return false;
    }
}

bool HandleWebCommand(int command) {
    // 9010 and 9007 open their page themselves and are unknown to MakeWebCommandUrl, so they are
    // handled before it is asked.
    if (command == 9010) {
        OpenNewsletterPage();
        return true;
    }
    if (command == 9007) {
        OpenSuggestionPage("");
        return true;
    }
    char url[kBugReportUrlSize];
    if (!MakeWebCommandUrl(command, url)) return false;
    OpenURL(url);
    return true;
}

bool MakeShareUrl(int command, char* out) {
    char encoded[kUrlShortSize];
    ProductHomePageEncoded(encoded);
    switch (command) {
    case 9310: {
        char redirect[kUrlShortSize];
        char facebookHome[kUrlShortSize];
        snprintf(facebookHome, sizeof facebookHome, "https://%s/", kWebLinkHosts.facebook);
        UrlEncodeShort(facebookHome, redirect);
        snprintf(out, kUrlShortSize,
                 "https://%s/v4.0/dialog/share?app_id=%s&display=page&href=http%%3A%%2F%%2F%s&redirect_uri=%s",
                 kWebLinkHosts.facebook, kWebLinkHosts.facebookAppId, encoded, redirect);
        return true;
    }
    case 9311:
        // The text is raw UTF-8, while the home page is already encoded and goes through plain %s.
        // Percent-encoded, its 28 Japanese characters alone take 28 x 9 = 252 characters, hence
        // the larger buffer.
        Format(out, kTwitterUrlSize, "https://%s/?status=%U%s", kWebLinkHosts.twitter, kTwitterText, encoded);
        return true;
    case 9316:
        snprintf(out, kUrlShortSize, "https://%s/shareArticle?url=%s&title=Solquen&mini=true", kWebLinkHosts.linkedIn,
                 encoded);
        return true;
    case 9320:
        return MakeWebCommandUrl(9320, out);
    default:
        return false;
    }
}

const LHelpLink kApplicationHelpLinks[1] = {{"チュートリアル動画", "+orvanta/jp/tutorial"}};

bool LHelpLinks::HandleHelpLink(int command) const {
    // 9021 gives index 0; with a table of one link, 9022 gives 1 and is turned away.
    int index = command - kHelpLinkFirstCommand;
    if (!table || index < 0 || index >= count || command > kHelpLinkLastCommand) return false;
    char url[kUrlShortSize];
    MakeMakerPageUrl(url, table[index].pageKey);
    OpenURL(url);
    return true;
}

void MakeThanksPageUrl(char* out8194) {
    LBoundedTextBuffer url(out8194, kBugReportUrlSize);
    AppendFormatToString(url, "https://%s/software/jp/thanks.html", kWebLinkHosts.mainSite);
    AppendLinkUsageQuery(url);
    AppendUsageDaysQuery(url);
    int64_t seconds = LUserSettingsGetInt64("Settings", "FirstRunDurationSeconds", 0);
    // A missing or zero duration is left out, whereas active10s is written even when 0. Both start
    // with "&", so they must follow the start of the query.
    if (seconds > 0) AppendFormatToString(url, "&secsfr=%d", int(seconds));
    AppendFormatToString(url, "&active10s=%d", int(LUserSettingsGetInt64("Settings", "FirstRunActive10sec", 0)));
    AppendRefData(url);
    url.Terminate();
}

bool OpenThanksPage() {
    char thanks[260];
    LUserSettingsGetString("Settings", "Thanks", "", thanks);
    // Unset and "0" both count as not yet shown.
    if (thanks[0] && strcmp(thanks, "0") != 0) return false;
    // Stored before the page opens, so a browser that fails to start does not bring the page back
    // next time.
    LSettingsSetUserString("Settings", "Thanks", "1");
    char url[kBugReportUrlSize];
    MakeThanksPageUrl(url);
    OpenURL(url);
    return true;
}
