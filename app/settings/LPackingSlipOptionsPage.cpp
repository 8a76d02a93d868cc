/*
 * Serves two pages that differ only in record, default title and sample command, which the small
 * classes at the end hand to LSlipOptionsPage. Its OnInit fills the title and both comments from
 * the record, and its OnOK opens the record again, sets the same values and writes it if something
 * changed. The two layouts share one helper and one set of control ids, which is why one OnInit
 * and one OnOK serve both.
 */
#include "app/settings/LPackingSlipOptionsPage.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The footer's offsets follow from the notes view: 112 + 57 + 40 puts the separator at 209, and 16
// more the footer block at 225. The comment box ends at 86 + 240 = 326, which leaves 10 above the
// preview button at 336.
void LayoutSlipPage(LWindow* window, int x, int y, const char* box, const char* label) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateGroupBoxAtRect(10001, box, x + 18, y + 14, 644, 62);
    window->CreateStaticTextAtRect(10003, label, style, x + 30, y + 42, 450, 21);
    window->CreateTextInputAtRect(kSlipTitleId, line, x + 488, y + 40, 160);
    window->CreateGroupBoxAtRect(10004, "コメント", x + 18, y + 86, 644, 240);
    LayoutCommentBlock(window, x, y + 112, kSlipNotesId, "備考欄：", 57);
    window->CreateSeparator(10012, x + 30, y + 209, 618);
    LayoutCommentBlock(window, x, y + 225, kSlipFooterId, "フッタコメント：", 57);
}

// With 0, as the delivery statement passes, preview and sampleCommand keep the defaults of
// DocumentOptionsIds; its layout creates no preview button either.
DocumentOptionsIds Ids(int sampleCommand) {
    DocumentOptionsIds ids;
    if (sampleCommand) {
        ids.preview = kSlipPreviewId;
        ids.sampleCommand = sampleCommand;
    }
    return ids;
}

}  // namespace

void LayoutPackingSlipPage(LWindow* window, int x, int y, int) {
    LayoutSlipPage(window, x, y, "梱包明細書詳細", "梱包明細書の名称：");
    window->CreatePushButton(kSlipPreviewId, "梱包明細書をプレビュー", x + 340, y + 336, 322, 21);
}

void LayoutDeliveryStatementPage(LWindow* window, int x, int y, int) {
    LayoutSlipPage(window, x, y, "納品書の名称", "納品書の名称：");
}

// The base gets no title table (null, 0) because the single title has a plain field here. Only the
// pointer to the default title is kept, so it must outlive the page, as the literals passed below
// do.
LSlipOptionsPage::LSlipOptionsPage(LProfile* business, const char* recordId, const char* defaultTitle,
                                   int sampleCommand)
    : LDocumentOptionsPage(business, recordId, nullptr, 0, Ids(sampleCommand)), m_defaultTitle(defaultTitle) {}

void LSlipOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord record;
    misc.OpenOrCreateRecord(record, m_recordId);
    char title[260];
    record.GetString("Title", m_defaultTitle, title);
    SetControlText(kSlipTitleId, title);
    InitComment(record, NotesBlock(kSlipNotesId));
    InitComment(record, FooterBlock(kSlipFooterId));
}

bool LSlipOptionsPage::OnOK() {
    if (!business) return true;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord record;
    misc.OpenOrCreateRecord(record, m_recordId);
    LStringLongTemplate<char> title;
    GetControlTextLong(kSlipTitleId, title);
    // A title of nothing but blanks becomes empty and is stored so; this page refuses no input.
    TrimPageText(title);
    char cut[260];
    LTextCopyUtf8(cut, title.GetText(), sizeof cut);
    record.SetString("Title", cut);
    StoreComment(record, NotesBlock(kSlipNotesId));
    StoreComment(record, FooterBlock(kSlipFooterId));
    if (record.IsDirty()) misc.WriteRecord(record);
    return true;
}

LPackingSlipOptionsPage::LPackingSlipOptionsPage(LProfile* business)
    : LSlipOptionsPage(business, "PackingSlip", "梱包明細書", kOptionsSamplePackingSlip) {}

LDeliveryStatementOptionsPage::LDeliveryStatementOptionsPage(LProfile* business)
    : LSlipOptionsPage(business, "DeliveryStatement", "納品書", 0) {}
