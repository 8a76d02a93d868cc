/*
 * Lays out, fills, checks and saves the blocks of a document settings page. The constructor reads
 * the titles from the page's record in table "Misc"; from then on the edited titles live in
 * m_titles and the input shows the chosen one. Two commands of the page's own carry typing into
 * m_titles and a new choice back to the input, until StoreTitles writes them to a record. The Init
 * methods fill controls from a record and the Store methods write them back. CheckNumber has to
 * pass before StoreNumbering, which takes the number it read.
 */
#include "app/settings/DocumentOptionsPage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/records/LProfile.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kShowSelectedTitle = 1001;
constexpr int kStoreEditedTitle = 1002;

// Records store a choice as its position in these lists, so 右 is 2, and reordering them would
// change what stored records mean. The nullptr marks the end, as no count is passed along.
const char* const kAlignments[] = {"左", "中央", "右", nullptr};
const char* const kFontSizes[] = {"標準", "小", nullptr};

}  // namespace

bool ConfirmSaveForPreview(LProfile* business, LWindow* window) {
    if (!business) return true;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    // A key never stored reads as 1, so the question is asked by default.
    if (!options.GetBool("PromptSaveOnPreview", 1)) return true;
    LMessageBox box(window ? window->GetViewHandle() : 0, "プレビューするには、設定を保存する必要があります。続行しますか？",
                    "保存を確認");
    LMessageBox::SetText(box.button1, "続行");
    LMessageBox::SetText(box.button2, "キャンセル");
    box.showCheckBox = true;
    LMessageBox::SetText(box.checkBoxText, "このメッセージを今後表示しない。");
    // Cancelling returns before the check box is read, so a tick made before a cancel is not
    // remembered.
    if (box.Run() != 1) return false;
    // Changed under the record's lock: the Options record holds much else.
    bool off = box.checkBoxState;
    options.Close();
    misc.UpdateRecordWith("Options", [off](LRecord& stored) {
        stored.SetString("PromptSaveOnPreview", off ? "0" : "1");
        return true;
    });
    return true;
}

// The offsets match those of LayoutCommentBlock: with firstId 100 the text is 100, the alignment
// list 105 and the size list 106. A page has to pass the same id to both.
CommentBlockIds NotesBlock(int firstId) {
    return {firstId, firstId + 5, firstId + 6, "NotesText", "NotesAlign", "NotesFontSize"};
}

CommentBlockIds FooterBlock(int firstId) {
    return {firstId, firstId + 5, firstId + 6, "FooterText", "FooterAlign", "FooterFontSize"};
}

void LayoutTitleChooserBlock(LWindow* window, int x, int y, int boxId, const char* box, const char* label,
                             int boxHeight) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateGroupBoxAtRect(boxId, box, x + 18, y, 644, boxHeight);
    window->CreateStaticTextAtRect(
        boxId + 1, "変更する名称をプルダウンメニューから選択し、右隣のテキストボックス内に新しい名称を入力します。", style,
        x + 30, y + 26, 618, boxHeight - 74);
    // The chooser row sits 36 above the bottom of the box and the explanation gets the height left
    // over. With y 0 and boxHeight 120 the explanation runs from 26 to 72 and the row starts at
    // 84; a boxHeight of 74 or less leaves the explanation no height.
    int row = y + boxHeight - 36;
    window->CreatePullDownListAtRect(boxId + 3, x + 242, row, 240, 21);
    window->CreateStaticTextAtRect(boxId + 4, label, style, x + 30, row + 2, 211, 21);
    window->CreateTextInputAtRect(boxId + 5, line, x + 488, row, 160);
}

// The inputs and labels count from prefixId, not boxId, so the page's number id has to be prefixId
// + 3 for InitNumbering and CheckNumber to reach the input made here.
void LayoutNumberingBlock(LWindow* window, int x, int y, int boxId, const char* box, int prefixId) {
    LStaticTextStyle style;
    LEditFlags line;
    LEditFlags digits;
    digits.numberOnly = true;
    window->CreateGroupBoxAtRect(boxId, box, x + 18, y, 644, 62);
    window->CreateStaticTextAtRect(prefixId + 1, "接頭番号（任意）：", style, x + 30, y + 28, 138, 21);
    window->CreateTextInputAtRect(prefixId, line, x + 176, y + 26, 145);
    window->CreateStaticTextAtRect(prefixId + 2, "", style, x + 327, y + 26, 24, 21);
    window->CreateStaticTextAtRect(prefixId + 4, "番号：", style, x + 357, y + 28, 138, 21);
    window->CreateTextInputAtRect(prefixId + 3, digits, x + 503, y + 26, 145);
}

void LayoutCommentBlock(LWindow* window, int x, int y, int textId, const char* label, int viewHeight) {
    LStaticTextStyle style;
    LEditFlags multi;
    multi.bBorder = true;
    multi.bVScroll = true;
    window->CreateStaticTextAtRect(textId + 1, label, style, x + 30, y + 3, 310, 21);
    window->CreateEditView(textId, &multi, x + 340, y, 308, viewHeight);
    // With y 0 and viewHeight 60 the lists run from 70 to 91, so whatever follows has to start
    // below y + viewHeight + 31.
    int row = y + viewHeight + 10;
    window->CreateStaticTextAtRect(textId + 3, "配置/フォントサイズ：", style, x + 30, row, 306, 21);
    window->CreatePullDownListAtRect(textId + 5, x + 342, row, 150, 21);
    window->CreatePullDownListAtRect(textId + 6, x + 498, row, 150, 21);
}

// Keeps the recordId and titles pointers without copying what they point to, so both must outlive
// the page: OpenPageRecord and StoreTitles use them later. A count above 4 is cut to 4, the rows
// m_titles has. Without a business nothing is read and the titles stay empty.
LDocumentOptionsPage::LDocumentOptionsPage(LProfile* business, const char* recordId, const DocumentTitleKey* titles,
                                           int titleCount, const DocumentOptionsIds& ids)
    : LOptionsPage(business), m_recordId(recordId), m_ids(ids), m_titleKeys(titles),
      m_titleCount(titleCount > 4 ? 4 : titleCount) {
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord record;
    misc.OpenOrCreateRecord(record, recordId);
    for (int i = 0; i < m_titleCount; i++) record.GetString(titles[i].key, titles[i].defaultText, m_titles[i]);
}

void LDocumentOptionsPage::InitTitleChooser(const char* const* entries, bool everyKey) {
    for (int i = 0; i < m_titleCount; i++) AddPullDownItem(m_ids.chooser, entries[i]);
    SelectPullDownItem(m_ids.chooser, 0);
    SetControlText(m_ids.titleInput, m_titles[0]);
    SetPullDownSelectionCommand(m_ids.chooser, kShowSelectedTitle);
    // A title being typed reaches its entry before another entry can be chosen.
    SetPullDownOpenCommand(m_ids.chooser, kStoreEditedTitle);
    SetEndEditCommand(m_ids.titleInput, kStoreEditedTitle);
    if (everyKey) SetTextChangeCommand(m_ids.titleInput, kStoreEditedTitle);
}

void LDocumentOptionsPage::ShowSelectedTitle() {
    int entry = GetPullDownSelection(m_ids.chooser);
    SetControlText(m_ids.titleInput, entry >= 0 && entry < m_titleCount ? m_titles[entry] : "");
}

void LDocumentOptionsPage::StoreEditedTitle() {
    int entry = GetPullDownSelection(m_ids.chooser);
    if (entry < 0 || entry >= m_titleCount) return;
    LStringLongTemplate<char> text;
    GetControlTextLong(m_ids.titleInput, text);
    LTextCopyUtf8(m_titles[entry], text.GetText(), sizeof m_titles[entry]);
}

void LDocumentOptionsPage::PreviewSample() {
    if (ConfirmSaveForPreview(business, this)) PostCommandToTarget(m_ids.sampleCommand);
}

// A page with no chooser or preview button has 0 for its id, and the matching commands then go on
// to the base class, which may use the same numbers. The controls are updated after each command,
// whoever handled it.
void LDocumentOptionsPage::OnCommand(int id, int extraDetail) {
    if (m_ids.chooser && id == kShowSelectedTitle) ShowSelectedTitle();
    else if (m_ids.chooser && id == kStoreEditedTitle) StoreEditedTitle();
    else if (m_ids.preview && id == m_ids.preview) PreviewSample();
    else LOptionsPage::OnCommand(id, extraDetail);
    UpdateControls();
}

void LDocumentOptionsPage::InitNumbering(const LRecord& record) {
    LStringLongTemplate<char> text;
    record.GetLongString("Number", "10000", text);
    SetControlTextLong(m_ids.number, text);
    char prefix[260];
    // While sync is active the prefix shown is the "SyncDevicePrefix" user setting, not the one in
    // the page's record.
    if (RecordStoreIsSyncActive()) LUserSettingsGetString("Sync", "SyncDevicePrefix", "", prefix);
    else record.GetString("NumberPrefix", "", prefix);
    SetControlText(m_ids.prefix, prefix);
}

bool LDocumentOptionsPage::CheckNumber(int64_t& number) {
    // Read in 64 bits: a 32-bit read would quietly store another number.
    char text[260];
    GetControlTextTrimmed(m_ids.number, text);
    errno = 0;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    // An empty field or "abc" counts as 0 and is accepted, and "12abc" reads as 12. "-5" and
    // "2000000001" are both refused with the same tip, and number then keeps the value it had.
    if (end == text) value = 0;
    if (errno == ERANGE || value < 0 || value > kDocumentNumberMax) {
        ShowBubbleTip(m_ids.number, "入力した数値は大きすぎます。別の数値を入力してください。");
        return false;
    }
    number = value;
    return true;
}

void LDocumentOptionsPage::StoreNumbering(LRecord& record, int64_t number) {
    record.SetInt64("Number", number);
    LStringLongTemplate<char> prefix;
    GetControlTextLong(m_ids.prefix, prefix);
    char cut[260];
    LTextCopyUtf8(cut, prefix.GetText(), sizeof cut);
    record.SetString("NumberPrefix", cut);
}

void LDocumentOptionsPage::InitComment(const LRecord& record, const CommentBlockIds& block) {
    AddPullDownItems(block.align, kAlignments);
    AddPullDownItems(block.size, kFontSizes);
    LStringLongTemplate<char> text;
    record.GetLongString(block.textKey, "", text);
    SetControlTextLong(block.text, text);
    // Selected only after the lists are filled, since the stored values are positions in them. A
    // missing value picks entry 0.
    SelectPullDownItem(block.align, record.GetInt(block.alignKey, 0));
    SelectPullDownItem(block.size, record.GetInt(block.sizeKey, 0));
}

void LDocumentOptionsPage::StoreComment(LRecord& record, const CommentBlockIds& block) {
    LStringLongTemplate<char> text;
    GetControlTextLong(block.text, text);
    record.SetString(block.textKey, text.GetText());
    record.SetInt(block.alignKey, GetPullDownSelection(block.align));
    record.SetInt(block.sizeKey, GetPullDownSelection(block.size));
}

// Writes each title, edited or not, so a default text becomes a stored one at the first save.
void LDocumentOptionsPage::StoreTitles(LRecord& record) {
    for (int i = 0; i < m_titleCount; i++) record.SetString(m_titleKeys[i].key, m_titles[i]);
}

void LDocumentOptionsPage::InitNumberedComments(const LRecord& record, int notesId, int footerId) {
    InitNumbering(record);
    InitComment(record, NotesBlock(notesId));
    InitComment(record, FooterBlock(footerId));
}

// Stores the titles too, although InitNumberedComments does not show them; the page calls
// InitTitleChooser for that.
void LDocumentOptionsPage::StoreNumberedComments(LRecord& record, int64_t number, int notesId, int footerId) {
    StoreNumbering(record, number);
    StoreComment(record, NotesBlock(notesId));
    StoreComment(record, FooterBlock(footerId));
    StoreTitles(record);
}

void LDocumentOptionsPage::OpenPageRecord(LRecordTable& misc, LRecord& record) const {
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(record, m_recordId);
}
