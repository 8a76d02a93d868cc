/*
 * Keeps one shared table of callbacks, g_seams, through which preview and report code asks the
 * user for addresses, numbers and file paths. MakeSeams fills it during static initialisation with
 * prompts built on the framework's dialogs. GetPreviewSeams returns the table itself and not a
 * copy, so an entry assigned later takes effect for its next caller. Entries without a default
 * stay null, so callers test an entry before calling it.
 */
#include "app/outputwindows/PreviewSeams.h"

#include <cstdio>
#include <cstring>

#include "framework/cocoa/LFileDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LWindow.h"

namespace {

bool AskAddress(LWindow* parent, char* address260, LStringLongTemplate<char>* message) {
    // This prompt asks for the address alone, so the message is emptied and the caller never sends
    // stale text.
    if (message) message->Empty();
    return LDialogAskText(address260, "電子メールで送信", parent ? parent->GetViewHandle() : 0,
                          "送信先の電子メールアドレス：", nullptr, nullptr, "送信");
}

bool AskFaxNumber(LWindow* parent, char* number260) {
    return LDialogAskText(number260, "Faxで送信", parent ? parent->GetViewHandle() : 0, "Fax番号：", nullptr, nullptr,
                          "送信");
}

bool ChooseSavePath(LWindow* parent, char* path4096, char* folder260) {
    char name[260];
    // The panel wants a bare name: "/tmp/a.pdf" proposes "a.pdf", and a path without a slash is
    // used whole.
    const char* slash = strrchr(path4096, '/');
    snprintf(name, sizeof name, "%s", slash ? slash + 1 : path4096);
    // The filter is a list of label and pattern pairs, each ended by a zero byte; the literal's
    // own terminator closes the list.
    if (!LFileDialogSave(parent ? parent->GetViewHandle() : 0, name, "PDFとして保存", folder260,
                         "PDF ファイル\0*.pdf\0", "pdf"))
        return false;
    // Written back only after acceptance, so a cancelled panel leaves the caller's path as it was.
    snprintf(path4096, 4096, "%s", name);
    return true;
}

bool ChooseLogoFile(LWindow* parent, char* path260) {
    LStringShortTemplate<char> pictures;
    LFileGetPicturesFolder(pictures);
    char folder[260];
    snprintf(folder, sizeof folder, "%s", pictures.GetText());
    // Emptied so that no earlier file is proposed; after a cancel the old path is therefore gone.
    path260[0] = 0;
    return ShowFileDialog(parent ? parent->GetViewHandle() : 0, path260, "会社ロゴを選択", folder,
                          "画像ファイル\0*.jpeg;*.jpg;*.png\0", nullptr, nullptr);
}

bool ChooseCsvPath(LWindow* parent, const char* title, char* path4096, char* folder260) {
    char name[260];
    const char* slash = strrchr(path4096, '/');
    snprintf(name, sizeof name, "%s", slash ? slash + 1 : path4096);
    if (!LFileDialogSave(parent ? parent->GetViewHandle() : 0, name, title, folder260, "CSVファイル\0*.csv\0", "csv"))
        return false;
    snprintf(path4096, 4096, "%s", name);
    return true;
}

// Until the program's own address and number dialogs come, the plain prompts stand in:
// they show no box, so what the box holds on entry stays.
bool AskAddressSaving(LWindow* parent, char* address260, bool*, LStringLongTemplate<char>* message, const char*) {
    return AskAddress(parent, address260, message);
}
bool AskFaxNumberSaving(LWindow* parent, char* number260, bool*, const char*) {
    return AskFaxNumber(parent, number260);
}

// The editor, pay-now, options and schedule entries get no default here and keep the null from
// their declaration.
PreviewSeams MakeSeams() {
    PreviewSeams seams;
    seams.promptEmailAddress = AskAddress;
    seams.promptFaxNumber = AskFaxNumber;
    seams.chooseSavePath = ChooseSavePath;
    seams.chooseCsvPath = ChooseCsvPath;
    seams.promptEmailAddressSaving = AskAddressSaving;
    seams.promptFaxNumberSaving = AskFaxNumberSaving;
    seams.chooseLogoFile = ChooseLogoFile;
    return seams;
}
// Changes through GetPreviewSeams last for the rest of the program's run.
PreviewSeams g_seams = MakeSeams();

}  // namespace

PreviewSeams& GetPreviewSeams() { return g_seams; }

bool AskOpenSendSettings(LWindow* parent, bool fax) {
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    return fax ? LMessageBoxYesNo(view, "Faxの設定ダイアログを開きますか？", "Faxの送信に失敗しました。", "開く",
                                  "キャンセル")
               : LMessageBoxYesNo(view, "メール設定ダイアログを開きますか？", "電子メールの送信に失敗しました", "開く",
                                  "キャンセル");
}

void OfferSendSettings(LWindow* parent, LProfile* business, bool fax) {
    if (AskOpenSendSettings(parent, fax) && g_seams.openOptionsPage)
        g_seams.openOptionsPage(parent, business, fax ? 22 : 21);
}
