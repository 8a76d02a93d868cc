/*
 * Places the controls of three wizard pages and one dialog at fixed offsets from an origin. The
 * functions are independent and keep no state: each creates its controls under the ids that the
 * windows use later, and fills in no list rows.
 */
#include "app/editors/SharedDialogLayouts.h"

#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindow.h"

namespace {
constexpr int kRow = 21;
// The information picture beside the file page's note.
constexpr int kInfoIconResource = 357;
}  // namespace

// The last argument is ignored, as the page has no button row of its own. Text and list span x +
// 12 to x + 592, where the browse button also ends (544 + 48).
void CsvImportFilePageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(kCsvFileIntroId, "インポートするデータが含まれたファイルを選択します。", style, x + 12,
                              y + 10, 580, kRow);
    w->CreateStaticTextAtRect(kCsvFilePathLabelId, "CSVインポートファイル：", style, x + 12, y + 42, 160, kRow);
    w->CreateTextInputAtRect(kCsvFilePathId, LEditFlags(), x + 176, y + 40, 360);
    w->CreatePushButton(kCsvFileBrowseId, "...", x + 544, y + 38, 48, 26);
    // The button has no caption, only the icon, which can be set once the button exists.
    w->CreatePushButton(kCsvFileInfoIconId, "", x + 12, y + 80, 24, kRow);
    w->SetButtonIcon(kCsvFileInfoIconId, kInfoIconResource);
    // Two rows high for a wrapped text: it ends at y + 122, just above the list at y + 128.
    w->CreateStaticTextAtRect(
        kCsvFileInfoTextId,
        "インポートウィザードはCSVファイル内のデータから以下の項目に該当する情報をインポートすることができます。", style,
        x + 44, y + 80, 548, kRow * 2);
    w->CreateListViewAtRect(kCsvFileFieldsId, LListFlags(), x + 12, y + 128, 580, 200);
}

void CsvImportFieldsPageLayout(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(
        kCsvFieldsIntroId,
        "ここをクリックしてCSVファイル内の各ヘッダをOrvanta請求書作成ソフトが対応している各項目に割り当てる。", style,
        x + 12, y + 10, 580, kRow * 2);
    w->CreateListViewAtRect(kCsvFieldsListId, LListFlags(), x + 12, y + 56, 580, 200);
    w->CreatePushButton(kCsvFieldsClearId, "割り当てたヘッダを全て消去", x + 12, y + 264, 220, 26);
    w->CreateStaticTextAtRect(kCsvFieldsFirstLineLabelId, "以下の行からデータ取り込みを開始：", style, x + 12, y + 302,
                              260, kRow);
    w->CreateTextInputAtRect(kCsvFieldsFirstLineId, LEditFlags(), x + 276, y + 300, 80);
}

void CsvImportResultPageLayout(LWindow* w, int x, int y, int) {
    w->CreateStaticTextAtRect(kCsvResultIntroId, "CSVインポートの作業が以下の通り完了しました：", LStaticTextStyle(),
                              x + 12, y + 10, 580, kRow);
    w->CreateListViewAtRect(kCsvResultListId, LListFlags(), x + 12, y + 40, 580, 240);
}

void AddressBookImportDialogLayout(LWindow* w, int x, int y, int withButtons) {
    w->CreateListViewAtRect(kAddressBookListId, LListFlags(), x + 18, y + 14, 924, 260);
    w->CreatePushButton(kAddressBookAllId, "全て選択する", x + 18, y + 284, 200, kRow);
    w->CreatePushButton(kAddressBookNoneId, "何も選択しない", x + 224, y + 284, 200, kRow);
    w->CreateSeparator(9501, x + 18, y + 315, 924);
    // Without buttons the layout ends at the separator.
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 331);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 728, y + 331, 100, kRow);
    w->SetCancelButton(kCommandCancel);
    // Ends at x + 942, level with the list and separator (18 + 924).
    w->CreatePushButton(kCommandOK, "OK", x + 842, y + 331, 100, kRow);
    w->SetDefaultButton(kCommandOK);
}
