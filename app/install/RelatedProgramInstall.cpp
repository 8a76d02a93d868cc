/*
 * Downloads related programs and records who installed them, for one request or for the rows
 * chosen by a bit mask. The mask run walks the catalogue, builds a request per row and calls the
 * single install, whose result of 0, 1 or 2 decides between the next row, an early end and the
 * retry or manual-download path. The questions to the user and the host overrides come from the
 * shared hooks, so these have to be set before a run starts.
 */
#include "app/install/RelatedProgramInstall.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "app/install/MakerLinks.h"
#include "app/install/MakerSites.h"
#include "app/install/OpenURL.h"
#include "app/install/ProgramDownloads.h"
#include "app/install/RunRelatedProgram.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"

namespace {

RelatedInstallHooks g_hooks;

constexpr const char* kMakerIdentifierPrefix = "com.solquen.";
constexpr const char* kDownloadFailedCaption = "コンポーネントのダウンロードに失敗しました";

// The identifier the program's desktop entry carries; empty when it is not found.
std::string InstalledIdentifier(const char* programKey) {
    char path[260];
    if (!LApplicationFind(path, FindRelatedProgram(programKey))) return {};
    return DesktopEntryIdentifier(path);
}

}  // namespace

void RelatedInstallSetHooks(const RelatedInstallHooks& hooks) { g_hooks = hooks; }
const RelatedInstallHooks& RelatedInstallGetHooks() { return g_hooks; }

int InstallRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request) {
    monitor.SetStatusText("インストール オンデマンドをダウンロード", 0);
    monitor.SetStatusText(request.programKey, 1);
    // A program that is already present returns before the tag code, so its recorded InstalledBy
    // is left as it was.
    if (IsRelatedProgramInstalled(request.programKey)) return 0;
    const char* hosts[2] = {g_hooks.hosts[0] ? g_hooks.hosts[0] : kMakerSites.secondSite,
                            g_hooks.hosts[1] ? g_hooks.hosts[1] : kMakerSites.mainSite};
    int result = DownloadAndInstallProgram(monitor, hosts[0], request);
    // Only a failure (2) moves on to the other host; a stop (1) must not start another download.
    if (result == 2) result = DownloadAndInstallProgram(monitor, hosts[1], request);
    if (result == 2) {
        monitor.ShowMessage(
            "ダウンロードに失敗しました。インターネット接続が正しく行われていることを確認した後、やり直してください。");
        return 2;
    }
    // Without a tag the download's own result is final and the identifier is not checked.
    if (result != 0 || !request.installedByTag[0]) return result;
    std::string identifier = InstalledIdentifier(request.programKey);
    size_t prefixLength = strlen(kMakerIdentifierPrefix);
    // An empty identifier, from a program that was not found, fails the comparison too. The bare
    // prefix is refused because it would leave an empty domain; "com.solquen.editor" gives
    // "editor".
    if (identifier.compare(0, prefixLength, kMakerIdentifierPrefix) != 0 || identifier.size() == prefixLength)
        return 2;
    std::string domain = identifier.substr(prefixLength);
    LSettingsSetStringInDomain(kSettingsCurrentUser, domain.c_str(), "Software", "InstalledBy", request.installedByTag);
    LStringLongTemplate<char> svar;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", svar);
    if (svar.GetLength())
        LSettingsSetStringInDomain(kSettingsCurrentUser, domain.c_str(), "Software", "InstallerSVar", svar.GetText());
    return 0;
}

int InstallSelectedRelatedPrograms(LTaskMonitor& monitor, unsigned mask, bool* stopped) {
    if (stopped) *stopped = false;
    // One retry question per run; with "再試行" chosen later failures are retried once
    // without asking. The manual page opens at most once.
    bool askedOnce = false, retryChosen = false, siteOpened = false;
    int installed = 0;
    unsigned index = 0;
    // The index limit keeps the shift below within the 32 bits of the mask.
    for (RelatedProgramsCatalogueRow* row = RelatedProgramsCatalogue(); row->displayName && index < 32; row++, index++) {
        if (!(mask & (1u << index))) continue;
        RelatedProgramRequest request = RelatedProgramRequestFor(row->programKey, "rp");
        bool retrying = false;
        for (;;) {
            int result = InstallRelatedProgram(monitor, request);
            if (result == 0) {
                // A program that was present already also returns 0 and is counted.
                installed++;
                break;
            }
            if (result == 1) {
                if (stopped) *stopped = true;
                return installed;
            }
            char text[1024];
            snprintf(text, sizeof text,
                     "インストールオンデマンドコンポーネント「%s」の自動ダウンロードに失敗しました。\r\n"
                     "ファイアウォールで自動接続をブロックするように設定されている可能性があります。",
                     row->displayName);
            // The flag belongs to one row, so a row gets at most two attempts. If the user agrees
            // at the first failure, the row runs again; a second failure skips this block and goes
            // to the manual page. A later failing row is then retried without a question.
            if (!retrying) {
                if (!askedOnce) {
                    // Without a hook the answer is no, and no row is retried.
                    retryChosen = g_hooks.askRetry && g_hooks.askRetry(kDownloadFailedCaption, text);
                    askedOnce = true;
                }
                if (retryChosen) {
                    retrying = true;
                    continue;
                }
            }
            if (!siteOpened) {
                std::string notice = std::string(text) + "\n\nWeb サイトが開き、手動でダウンロードを行うことができるようになります。";
                if (g_hooks.tellManualDownload) g_hooks.tellManualDownload(kDownloadFailedCaption, notice.c_str());
                char url[260];
                MakeMakerPageUrl(url, row->pageKey);
                OpenURL(url);
                siteOpened = true;
            }
            // The failed row is given up, but the run goes on with the next selected one.
            break;
        }
    }
    return installed;
}
