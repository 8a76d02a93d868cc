#include "app/settings/BusinessFoldersOffer.h"

#include "app/records/BusinessFolders.h"
#include "framework/core/LLog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

const char* const kBusinessFoldersOfferHeading = "データのフォルダが保護されていません";
const char* const kBusinessFoldersMakePrivate = "自分だけが使えるようにする";
const char* const kBusinessFoldersWebLine = "他のユーザーが変更できるため、Webサーバーを開始しません：";

bool BusinessFoldersOfferPrivate(uint64_t ownerView) {
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    if (findings.empty()) return true;
    LStringLongTemplate<char> described, text;
    BusinessFoldersDescribe(findings, true, described);
    text.Format("次のフォルダは、他のユーザーが中のファイルを置き換えたり加えたりできる状態です。会社のデータを守るため、"
                "このままではこれらのフォルダのデータを読み書きせず、Webアクセスも開始しません。\n\n%s\n"
                "これらのフォルダを自分だけが使えるようにしますか？他のユーザーのファイルとリンクは、読み込まれない名前に"
                "移します（削除はしません）。",
                described.GetText());
    LLogProgram().WriteLine(text.GetText(), kLogWarning);
    if (!LMessageBoxYesNo(ownerView, text.GetText(), kBusinessFoldersOfferHeading, kBusinessFoldersMakePrivate,
                          "今はしない"))
        return false;
    LStringLongTemplate<char> done;
    if (!BusinessFoldersMakePrivate(findings, done)) {
        LStringLongTemplate<char> failed;
        failed.Format("一部のフォルダを自分だけが使えるようにできませんでした。\n\n%s", done.GetText());
        LMessageBoxOK(ownerView, failed.GetText(), kBusinessFoldersOfferHeading);
        return false;
    }
    // An engine that refused to serve looks at the folders again when told to restart.
    if (WebServerIsEnabled()) WebServerSetEnabled(true);
    return true;
}

void BusinessFoldersWebLines(LStringLongTemplate<char>& first, LStringLongTemplate<char>& second) {
    first.Empty();
    second.Empty();
    std::vector<LBusinessFolderFinding> findings = BusinessFoldersFind();
    if (findings.empty()) return;
    first.SetText(kBusinessFoldersWebLine);
    LKeptFolderSentence(findings[0].path.c_str(), findings[0].fault, findings[0].info, second);
    if (findings.size() > 1) second.AppendFormat("（ほか%llu個）", (unsigned long long)(findings.size() - 1));
}
