/*
 * Lays out, fills and stores the quote and order pages over the title, numbering and comment
 * blocks of LDocumentOptionsPage. Each OnInit sets up the title chooser first and then reads the
 * page's record; each OnOK has the number checked before it opens the record, and writes the
 * record only when it changed. The quote page adds two optional groups, follow-up and conversion,
 * whose check boxes decide both which fields are enabled and which values are stored.
 */
#include "app/settings/LQuoteOptionsPage.h"

#include <cmath>

#include "app/records/LProfile.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The keys with their default texts stand in the same order as the chooser entries below: document
// name, date, number. Move or add a row in both tables together, or an entry would edit another
// title.
const DocumentTitleKey kQuoteTitles[] = {
    {"Title", "見積書"}, {"QuoteDateTitle", "日付："}, {"QuoteNoTitle", "見積書番号："}};
const DocumentTitleKey kOrderTitles[] = {
    {"Title", "注文書"}, {"OrderDateTitle", "日付："}, {"OrderNoTitle", "注文番号："}};
const char* const kQuoteEntries[] = {"見積書の名称", "見積書発行日の名称", "見積書番号の名称"};
const char* const kOrderEntries[] = {"注文書の名称", "注文日の名称", "注文番号の名称"};

// The quote and order pages use the same control ids, so only the sample command differs between
// them.
DocumentOptionsIds Ids(int sampleCommand) {
    DocumentOptionsIds ids;
    ids.chooser = kQuoteTitleChooserId;
    ids.titleInput = kQuoteTitleInputId;
    ids.prefix = kQuotePrefixId;
    ids.number = kQuoteNumberId;
    ids.preview = kQuotePreviewId;
    ids.sampleCommand = sampleCommand;
    return ids;
}

// Places everything below the notes from the height of the view. The quote's 57 gives a separator
// at 242 + 57 + 40 = 339 and the footer block at 355; the order's 49 gives 331 and 347. The box
// starts at 216, so it ends at 456 for the quote and 436 for the order, and each page puts its
// preview button 10 below that.
void LayoutComments(LWindow* window, int x, int y, int boxHeight, int viewHeight) {
    window->CreateGroupBoxAtRect(10014, "コメント", x + 18, y + 216, 644, boxHeight);
    LayoutCommentBlock(window, x, y + 242, kQuoteNotesId, "備考欄：", viewHeight);
    int separator = 242 + viewHeight + 40;
    window->CreateSeparator(10022, x + 30, y + separator, 618);
    LayoutCommentBlock(window, x, y + separator + 16, kQuoteFooterId, "フッタコメント：", viewHeight);
}

// Reads a whole number as the numbering block does: text that is not one gives 0.
int IntOf(const LWindow* page, int id) { return page->GetControlInt(id); }

}  // namespace

// The label and unit of the follow-up interval have named ids because OnInit moves them; the
// positions given here for that row are only where it starts.
void LayoutQuotePage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    LEditFlags multi;
    multi.bBorder = true;
    multi.bVScroll = true;
    LayoutTitleChooserBlock(window, x, y + 14, 10001, "見積書の名称", "見積書の名称：", 120);
    LayoutNumberingBlock(window, x, y + 144, 10007, "見積書の番号付け", kQuotePrefixId);
    LayoutComments(window, x, y, 240, 57);
    window->CreatePushButton(kQuotePreviewId, "見積書をプレビュー", x + 340, y + 466, 322, 21);
    window->CreateGroupBoxAtRect(10031, "自動フォローアップ", x + 18, y + 498, 644, 155);
    window->CreateCheckBox(kQuoteFollowUpId, "取引先にフォローアップのメールを自動送信", x + 30, y + 524, 618, 21);
    window->CreateStaticTextAtRect(kQuoteFollowUpLabelId, "送信頻度：", style, x + 30, y + 552, 112, 21);
    window->CreateTextInputAtRect(kQuoteFollowUpDaysId, line, x + 150, y + 550, 40);
    window->CreateStaticTextAtRect(kQuoteFollowUpUnitId, "日毎", style, x + 196, y + 550, 140, 21);
    window->CreateStaticTextAtRect(10038, "送信終了：", style, x + 342, y + 552, 112, 21);
    window->CreateTextInputAtRect(kQuoteFollowUpExpiryId, line, x + 462, y + 550, 40);
    window->CreateStaticTextAtRect(10039, "日後", style, x + 508, y + 550, 140, 21);
    window->CreateStaticTextAtRect(10041, "メッセージ：", style, x + 30, y + 585, 310, 21);
    window->CreateEditView(kQuoteFollowUpMessageId, &multi, x + 340, y + 582, 308, 57);
    window->CreateGroupBoxAtRect(10042, "詳細設定", x + 18, y + 663, 644, 88);
    window->CreateCheckBox(kQuoteConversionId, "見積りの予想成約率を表示", x + 30, y + 689, 618, 21);
    window->CreateStaticTextAtRect(10046, "予想成約率：", style, x + 30, y + 717, 243, 21);
    window->CreateTextInputAtRect(kQuoteConversionRateId, line, x + 281, y + 715, 40);
    window->CreateStaticTextAtRect(10047, "", style, x + 327, y + 715, 24, 21);
    window->CreateStaticTextAtRect(10049, "成約までの予想期間（日）：", style, x + 357, y + 717, 243, 21);
    window->CreateTextInputAtRect(kQuoteConversionTimeId, line, x + 608, y + 715, 40);
}

void LayoutOrderPage(LWindow* window, int x, int y, int) {
    LayoutTitleChooserBlock(window, x, y + 14, 10001, "注文書の名称", "注文書の名称：", 120);
    LayoutNumberingBlock(window, x, y + 144, 10007, "注文書番号", kQuotePrefixId);
    // Shorter views than the quote's, to fit the smaller box; below 49 points GTK's
    // vertical scroller no longer fits its own minimum.
    LayoutComments(window, x, y, 220, 49);
    window->CreatePushButton(kQuotePreviewId, "注文書をプレビュー", x + 340, y + 446, 322, 21);
}

// The 3 is the number of rows in kQuoteTitles and has to change with the table; the compiler does
// not compare them.
LQuoteOptionsPage::LQuoteOptionsPage(LProfile* business)
    : LDocumentOptionsPage(business, "Quote", kQuoteTitles, 3, Ids(kOptionsSampleQuote)) {}

void LQuoteOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    // Every keystroke reaches the title, so a choice of another entry never loses it.
    InitTitleChooser(kQuoteEntries, true);
    if (!business) return;
    LRecordTable misc;
    LRecord quote;
    OpenPageRecord(misc, quote);
    InitNumberedComments(quote, kQuoteNotesId, kQuoteFooterId);
    // The values of both optional groups are read even when their box is clear, so ticking it
    // again brings up what was stored before.
    SetCheck(kQuoteFollowUpId, quote.GetBool("AutomatedFollowUp", 0));
    SetControlInt(kQuoteFollowUpDaysId, quote.GetInt("AutomatedDuration", 0));
    SetControlInt(kQuoteFollowUpExpiryId, quote.GetInt("AutomatedExpiry", 0));
    LStringLongTemplate<char> message;
    quote.GetLongString("AutomatedMessage", "", message);
    SetControlTextLong(kQuoteFollowUpMessageId, message);
    SetCheck(kQuoteConversionId, quote.GetBool("QuoteConversionTracking", 0));
    // A record without these keys shows 10 and 80; the follow-up numbers above start at 0.
    SetControlInt(kQuoteConversionRateId, quote.GetInt("QuoteConversionProbability", 10));
    SetControlInt(kQuoteConversionTimeId, quote.GetInt("QuoteConversionTime", 80));

    // The follow-up row reads as one sentence: the label as wide as its text, then the
    // days and their unit, each a gap of 1.25 characters on.
    int gap = int(std::lround(1.25 * GetCharWidthPx()));
    int lx = 0, ly = 0, lw = 0, lh = 0;
    GetControlRect(kQuoteFollowUpLabelId, &lx, &ly, &lw, &lh);
    // This must be the same text LayoutQuotePage gives the label, or the width measured would not
    // fit what is shown.
    int textWidth = MeasureTextWidth("送信頻度：");
    MoveControl(kQuoteFollowUpLabelId, lx, ly, textWidth, lh);
    int dx = 0, dy = 0, dw = 0, dh = 0;
    GetControlRect(kQuoteFollowUpDaysId, &dx, &dy, &dw, &dh);
    int daysX = lx + textWidth + gap;
    // Only the horizontal place changes; the height, width and vertical place read from the
    // control are handed back as they were.
    MoveControl(kQuoteFollowUpDaysId, daysX, dy, dw, dh);
    int ux = 0, uy = 0, uw = 0, uh = 0;
    GetControlRect(kQuoteFollowUpUnitId, &ux, &uy, &uw, &uh);
    MoveControl(kQuoteFollowUpUnitId, daysX + dw + gap, uy, uw, uh);
    UpdateControls();
}

void LQuoteOptionsPage::UpdateControls() {
    if (!initialised) return;
    // Each box governs its own group: the follow-up one its two numbers and the message, the
    // conversion one the rate and the time.
    bool followUp = GetCheck(kQuoteFollowUpId);
    EnableControl(kQuoteFollowUpDaysId, followUp);
    EnableControl(kQuoteFollowUpExpiryId, followUp);
    EnableControl(kQuoteFollowUpMessageId, followUp);
    bool conversion = GetCheck(kQuoteConversionId);
    EnableControl(kQuoteConversionRateId, conversion);
    EnableControl(kQuoteConversionTimeId, conversion);
}

bool LQuoteOptionsPage::OnOK() {
    if (!business) return true;
    int64_t number = 0;
    // Checked ahead of opening the record, so a refused number leaves it untouched. The accepted
    // value goes on to StoreNumberedComments.
    if (!CheckNumber(number)) return false;
    LRecordTable misc;
    LRecord quote;
    OpenPageRecord(misc, quote);
    StoreNumberedComments(quote, number, kQuoteNotesId, kQuoteFooterId);
    bool followUp = GetCheck(kQuoteFollowUpId);
    quote.SetBool("AutomatedFollowUp", followUp);
    // With the box clear only the flag is stored. The interval, end and message keep their stored
    // values, and edits made to them before the box was cleared are dropped.
    if (followUp) {
        quote.SetInt("AutomatedDuration", IntOf(this, kQuoteFollowUpDaysId));
        quote.SetInt("AutomatedExpiry", IntOf(this, kQuoteFollowUpExpiryId));
        LStringLongTemplate<char> message;
        GetControlTextLong(kQuoteFollowUpMessageId, message);
        quote.SetString("AutomatedMessage", message.GetText());
    }
    bool conversion = GetCheck(kQuoteConversionId);
    quote.SetBool("QuoteConversionTracking", conversion);
    // The same rule as for the follow-up: rate and time are written only while the box is ticked.
    if (conversion) {
        quote.SetInt("QuoteConversionProbability", IntOf(this, kQuoteConversionRateId));
        quote.SetInt("QuoteConversionTime", IntOf(this, kQuoteConversionTimeId));
    }
    if (quote.IsDirty()) misc.WriteRecord(quote);
    return true;
}

LOrderOptionsPage::LOrderOptionsPage(LProfile* business)
    : LDocumentOptionsPage(business, "Order", kOrderTitles, 3, Ids(kOptionsSampleOrder)) {}

// Nothing on this page depends on a check box, so there is no UpdateControls to call at the end.
void LOrderOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    InitTitleChooser(kOrderEntries, true);
    if (!business) return;
    LRecordTable misc;
    LRecord order;
    OpenPageRecord(misc, order);
    InitNumberedComments(order, kQuoteNotesId, kQuoteFooterId);
}

// As the quote page's OnOK without the optional groups: number first, then titles' record,
// comments and the write.
bool LOrderOptionsPage::OnOK() {
    if (!business) return true;
    int64_t number = 0;
    if (!CheckNumber(number)) return false;
    LRecordTable misc;
    LRecord order;
    OpenPageRecord(misc, order);
    StoreNumberedComments(order, number, kQuoteNotesId, kQuoteFooterId);
    if (order.IsDirty()) misc.WriteRecord(order);
    return true;
}
