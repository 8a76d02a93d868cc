#include "app/editors/SharedDialogLayouts.h"

#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindow.h"

namespace {
LListFlags ListFlags(bool single) {
    LListFlags flags;
    flags.singleSelection = single;
    return flags;
}
}  // namespace

void CsvImportFilePageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle label;
    w->CreateStaticTextAtRect(19600, "インポートするデータが含まれたファイルを選択します。", label, x + 18, y + 14, 924, 21);
    w->CreateStaticTextAtRect(19603, "CSVインポートファイル：", label, x + 18, y + 58, 454, 21);
    w->CreateTextInputAtRect(19602, LEditFlags(), x + 480, y + 56, 360);
    w->CreateButtonEx(19604, "...", LButtonOptions(), x + 848, y + 56, 48, 21, false);
    w->CreateImageAtRect(19609, x + 18, y + 120, 0, 0);
    w->CreateStaticTextAtRect(19610,
                              "インポートウィザードはCSVファイル内のデータから以下の項目に該当する情報をインポートすることが"
                              "できます。",
                              label, x + 48, y + 120, 894, 21);
    w->CreateListViewAtRect(19612, ListFlags(false), x + 18, y + 160, 880, 221);
}

void CsvImportFieldsPageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle label;
    // Wider than the page, as the wizard has always drawn it.
    w->CreateStaticTextAtRect(20602,
                              "ここをクリックしてCSVファイル内の各ヘッダをOrvanta請求書作成ソフトが対応している各項目に割り当"
                              "てる。",
                              label, x + 18, y + 14, 1040, 21);
    w->CreateListViewAtRect(20605, ListFlags(true), x + 18, y + 56, 880, 272);
    w->CreateButtonEx(20607, "割り当てたヘッダを全て消去", LButtonOptions(), x + 18, y + 338, 320, 21, false);
    w->CreateStaticTextAtRect(20612, "以下の行からデータ取り込みを開始：", label, x + 18, y + 372, 312, 21);
    w->CreateTextInputAtRect(20611, LEditFlags(), x + 338, y + 370, 80);
}

void CsvImportResultPageLayout(LWindow* w, int x, int y, int) {
    w->CreateStaticTextAtRect(21600, "CSVインポートの作業が以下の通り完了しました：", LStaticTextStyle(), x + 18, y + 14, 924,
                              21);
    w->CreateListViewAtRect(21602, ListFlags(false), x + 18, y + 56, 924, 340);
}

void AddressBookImportDialogLayout(LWindow* w, int x, int y, int withButtons) {
    w->CreateListViewAtRect(101, ListFlags(false), x + 18, y + 14, 924, 255);
    w->CreateButtonEx(103, "全て選択する", LButtonOptions(), x + 18, y + 279, 160, 21, false);
    w->CreateButtonEx(104, "何も選択しない", LButtonOptions(), x + 184, y + 279, 160, 21, false);
    w->CreateSeparator(9501, x + 18, y + 311, 924);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 327);
    w->CreatePushButton(kCommandOK, "OK", x + 842, y + 327, 100, 21);
    w->SetDefaultButton(kCommandOK);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 728, y + 327, 100, 21);
    w->SetCancelButton(kCommandCancel);
}
