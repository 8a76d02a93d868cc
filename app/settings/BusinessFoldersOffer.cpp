#include "app/settings/BusinessFoldersOffer.h"

#include <vector>

#include "app/records/BusinessFolders.h"
#include "framework/core/LLog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

const char* const kBusinessFoldersOfferHeading = "データのフォルダが保護されていません";
const char* const kBusinessFoldersMakePrivate = "自分だけが使えるようにする";
const char* const kBusinessFoldersWebLine = "他のユーザーが変更できるため、Webサーバーを開始しません：";

namespace {

struct Watcher {
    BusinessFoldersWatcher watcher;
    void* context;
};
std::vector<Watcher> g_watchers;

// Every window that watches, told once the folders may have changed from refused to
// readable. A copy: a watcher may add or remove watchers.
void TellWatchers() {
    std::vector<Watcher> watchers = g_watchers;
    for (const Watcher& w : watchers) w.watcher(w.context);
}

// An engine that refused to serve looks at the folders again when told to restart.
void RestartRefusingEngine() {
    if (WebServerIsEnabled()) WebServerSetEnabled(true);
}

// Said at start when the business cannot be opened: the program ends.
constexpr const char* kEndsAtStart = "\n\n会社のデータを開けないため、Orvantaを終了します。";

// The question (agree: true), or with agree null a word with OK. At start the box stands
// alone, before any window: its title says what asks.
bool Show(uint64_t ownerView, const char* text, const char* agree) {
    LMessageBox box(ownerView, text, kBusinessFoldersOfferHeading);
    if (!ownerView) LMessageBox::SetText(box.title, kBusinessFoldersOfferHeading);
    if (agree) {
        LMessageBox::SetText(box.button1, agree);
        LMessageBox::SetText(box.button2, "今はしない");
    }
    return box.Run() == 1 && agree;
}

void Tell(uint64_t ownerView, const char* text, const char* more) {
    LStringLongTemplate<char> told;
    told.Format("%s%s", text, more);
    LLogProgram().WriteLine(told.GetText(), kLogWarning);
    Show(ownerView, told.GetText(), nullptr);
}

}  // namespace

void BusinessFoldersAddWatcher(BusinessFoldersWatcher watcher, void* context) {
    if (watcher) g_watchers.push_back({watcher, context});
}

void BusinessFoldersRemoveWatcher(BusinessFoldersWatcher watcher, void* context) {
    std::erase_if(g_watchers, [&](const Watcher& w) { return w.watcher == watcher && w.context == context; });
}

LBusinessFoldersAnswer BusinessFoldersOfferPrivate(uint64_t ownerView, bool atStart) {
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    // Made private meanwhile (by another instance, or by hand): what was refused reads now.
    if (findings.empty()) {
        TellWatchers();
        if (!atStart) RestartRefusingEngine();
        return LBusinessFoldersAnswer::Sound;
    }
    bool business = BusinessFoldersBusinessAmong(findings);
    const char* ends = atStart && business ? kEndsAtStart : "";
    LStringLongTemplate<char> described, text;
    // No answer of the user's could tell which of their folders is the business's: they
    // are told where the records lie, and nothing is asked or changed.
    if (!BusinessFoldersCanMakePrivate(findings, text)) {
        Tell(ownerView, text.GetText(), ends);
        return business ? LBusinessFoldersAnswer::BusinessNotFound : LBusinessFoldersAnswer::NotAllMade;
    }
    BusinessFoldersDescribe(findings, true, described);
    text.Format("次のフォルダは、他のユーザーが中のファイルを置き換えたり加えたりできる状態か、他のユーザーのものに"
                "置き換えられています。会社のデータを守るため、このままではこれらのフォルダのデータを読み書きせず、"
                "Webアクセスも開始しません。\n\n%s\n"
                "これらのフォルダを自分だけが使えるようにしますか？他のユーザーのファイルとリンクは、読み込まれない名前に"
                "移します（削除はしません）。名前を変えられた自分のフォルダは、元の名前に戻します。",
                described.GetText());
    LLogProgram().WriteLine(text.GetText(), kLogWarning);
    if (!Show(ownerView, text.GetText(), kBusinessFoldersMakePrivate)) {
        if (!business) return LBusinessFoldersAnswer::Declined;
        if (atStart) Tell(ownerView, described.GetText(), kEndsAtStart);
        return LBusinessFoldersAnswer::BusinessNotFound;
    }
    LStringLongTemplate<char> done;
    bool made = BusinessFoldersMakePrivate(findings, done);
    // Some folders may read now even when others could not be made private.
    TellWatchers();
    if (!made) {
        business = BusinessFoldersBusinessAmong(BusinessFoldersFind());
        LStringLongTemplate<char> failed;
        failed.Format("一部のフォルダを自分だけが使えるようにできませんでした。\n\n%s", done.GetText());
        Tell(ownerView, failed.GetText(), atStart && business ? kEndsAtStart : "");
        return business ? LBusinessFoldersAnswer::BusinessNotFound : LBusinessFoldersAnswer::NotAllMade;
    }
    RestartRefusingEngine();
    return LBusinessFoldersAnswer::Sound;
}

void BusinessFoldersWebLines(LStringLongTemplate<char>& first, LStringLongTemplate<char>& second) {
    first.Empty();
    second.Empty();
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    if (findings.empty()) return;
    first.SetText(kBusinessFoldersWebLine);
    BusinessFolderSentence(findings[0], second);
    if (findings.size() > 1) second.AppendFormat("（ほか%llu個）", (unsigned long long)(findings.size() - 1));
}
