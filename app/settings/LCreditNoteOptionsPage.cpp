/*
 * Edits the printed captions, numbering and comments of one business's credit notes. The captions
 * live in titles from construction on: the chooser and its input box show and change one of them
 * at a time, and the record receives them on OK. Numbering and comments have no such copy; they go
 * from the record into the controls in OnInit and back in OnOK. Shared helper functions do this
 * work on the page's controls, so the layout has to create the control ids they look for.
 */
#include "app/settings/LCreditNoteOptionsPage.h"

#include "app/records/LProfile.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// These three lists run in step: entry 1 is the date caption in each, stored under DateTitle,
// shown as 日付： by default and listed as 貸方票発行日の名称. A new caption needs an entry at the same place
// in each and a higher count in the constructor's Read call.
const char* const kTitleKeys[] = {"Title", "DateTitle", "NumberTitle"};
const char* const kTitleDefaults[] = {"貸方票", "日付：", "貸方票番号："};
// The null entry ends the list, since InitTitleChooser is given no count.
const char* const kChooserEntries[] = {"貸方票の名称", "貸方票発行日の名称", "貸方票番号の名称", nullptr};

}  // namespace

void LayoutCreditNotePage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line, digits;
    digits.numberOnly = true;
    LEditFlags multi;
    multi.bBorder = true;
    multi.bVScroll = true;
    w->CreateGroupBoxAtRect(10001, "貸方票の名称", x + 18, y + 14, 644, 129);
    w->CreateStaticTextAtRect(10002, "変更する名称をプルダウンメニューから選択し、右隣のテキストボックス内に新しい名称を入力します。",
                              style, x + 30, y + 40, 618, 55);
    w->CreatePullDownListAtRect(kTitleChooserId, x + 242, y + 107, 240, 21);
    w->CreateStaticTextAtRect(10005, "貸方票の名称：", style, x + 30, y + 109, 211, 21);
    w->CreateTextInputAtRect(kTitleInputId, line, x + 488, y + 107, 160);
    w->CreateGroupBoxAtRect(10007, "貸方票の番号付け", x + 18, y + 153, 644, 62);
    w->CreateStaticTextAtRect(10010, "接頭番号（任意）：", style, x + 30, y + 181, 138, 21);
    w->CreateTextInputAtRect(kNumberPrefixId, line, x + 176, y + 179, 145);
    w->CreateStaticTextAtRect(10011, "", style, x + 327, y + 179, 24, 21);
    w->CreateStaticTextAtRect(10013, "番号：", style, x + 357, y + 181, 138, 21);
    w->CreateTextInputAtRect(kNumberId, digits, x + 503, y + 179, 145);
    w->CreateGroupBoxAtRect(10014, "コメント", x + 18, y + 225, 644, 240);
    w->CreateStaticTextAtRect(10016, "備考欄：", style, x + 30, y + 254, 310, 21);
    w->CreateEditView(kNotesTextId, &multi, x + 340, y + 251, 308, 57);
    w->CreateStaticTextAtRect(10018, "配置/フォントサイズ：", style, x + 30, y + 318, 306, 21);
    w->CreatePullDownListAtRect(kNotesAlignId, x + 342, y + 318, 150, 21);
    w->CreatePullDownListAtRect(kNotesSizeId, x + 498, y + 318, 150, 21);
    w->CreateSeparator(10022, x + 30, y + 348, 618);
    w->CreateStaticTextAtRect(10024, "フッタコメント：", style, x + 30, y + 367, 310, 21);
    w->CreateEditView(kFooterTextId, &multi, x + 340, y + 364, 308, 57);
    w->CreateStaticTextAtRect(10026, "配置/フォントサイズ：", style, x + 30, y + 431, 306, 21);
    w->CreatePullDownListAtRect(kFooterAlignId, x + 342, y + 431, 150, 21);
    w->CreatePullDownListAtRect(kFooterSizeId, x + 498, y + 431, 150, 21);
    w->CreatePushButton(kPreviewSampleId, "貸方票をプレビュー", x + 18, y + 475, 644, 21);
}

LCreditNoteOptionsPage::LCreditNoteOptionsPage(LProfile* profile) : LOptionsPage(profile) {
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "CreditNote");
    // Read here and not in OnInit, so titles is filled before the chooser is set up from it.
    titles.Read(settings, kTitleKeys, kTitleDefaults, 3);
}

void LCreditNoteOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    InitTitleChooser(*this, kChooserEntries, titles);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "CreditNote");
    ShowNumbering(*this, settings);
    ShowComments(*this, settings);
}

bool LCreditNoteOptionsPage::OnOK() {
    if (!business) return true;
    // A caption still being typed is taken over first, or the Store below would write the text it
    // had before.
    StoreEditedTitle(*this, titles);
    if (!CheckNumbering(*this)) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    // Numbering, comments and captions change in one update of the record, and its result decides
    // whether OK succeeds.
    return misc.UpdateRecordWith("CreditNote", [this](LRecord& settings) {
        StoreNumbering(*this, settings);
        StoreComments(*this, settings);
        titles.Store(settings);
        return true;
    });
}

void LCreditNoteOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    // Choosing shows another caption, editing writes the box back into titles; the record is not
    // involved in either.
    case kTitleChosenCommand:
        ShowSelectedTitle(*this, titles);
        return;
    case kTitleEditedCommand:
        StoreEditedTitle(*this, titles);
        return;
    case kPreviewSampleId:
        PreviewSample(business, *this, kOptionsSampleCreditNote);
        return;
    default:
        LOptionsPage::OnCommand(id, extraDetail);
    }
}
