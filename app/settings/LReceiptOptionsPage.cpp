/*
 * Edits the receipt's titles, numbering, comments and small-paper lengths, and provides the length
 * helpers that read, show and convert such fields. Lengths are held and stored in inches and
 * turned into the business's unit only as text in a control. The logo height belongs to the page's
 * own "Receipt" record, while the two margins live in "Options", so OnInit and OnOK work with
 * both. Clearing the small-paper box disables the three length fields and keeps OnOK from reading
 * them.
 */
#include "app/settings/LReceiptOptionsPage.h"

#include "app/records/LProfile.h"
#include "app/records/MoneyText.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/core/LNumberFormat.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

const DocumentTitleKey kReceiptTitles[] = {
    {"Title", "領収書"}, {"ReceiptDateTitle", "日付："}, {"ReceiptNoTitle", "領収書番号："}};
const char* const kReceiptEntries[] = {"領収書の名称", "領収日の名称", "領収書番号の名称"};

DocumentOptionsIds Ids() {
    DocumentOptionsIds ids;
    ids.chooser = kReceiptTitleChooserId;
    ids.titleInput = kReceiptTitleInputId;
    ids.prefix = kReceiptPrefixId;
    ids.number = kReceiptNumberId;
    ids.preview = kReceiptPreviewId;
    ids.sampleCommand = kOptionsSamplePaymentReceipt;
    return ids;
}

}  // namespace

namespace {
// Takes the unit as an argument instead of from the business, because a conversion reads text
// typed in the unit just left. The text is normalized in a copy, and on a failure inches keeps the
// caller's value.
bool ReadLengthIn(const LProfile& business, bool typedInInches, const char* text, double& inches) {
    char normal[260];
    LTextCopyUtf8(normal, text, sizeof normal);
    if (!NormalizeNumberText(business, normal)) return false;
    inches = LLengthFromText(typedInInches, normal);
    return true;
}
}  // namespace

// Reads in the unit the business has now: with millimetres "25.4" gives 1 inch, with inches it
// stays 25.4.
bool ReadPageLength(const LProfile& business, const char* text, double& inches) {
    return ReadLengthIn(business, business.measurementUnits != 0, text, inches);
}

void ShowPageLength(const LProfile& business, double inches, char (&out)[260]) {
    LLengthToText(business.measurementUnits != 0, out, inches);
}

// The business must already have its new unit: the text is read in the old one and shown in the
// current one. From millimetres to inches, 50.8 becomes 2. A second call with the same oldUnits
// would read that 2 as millimetres, so each change calls for exactly one. Text that is not a
// number stays as typed.
void ConvertPageLengthField(LWindow* page, const LProfile& business, int id, int oldUnits) {
    char text[260];
    page->GetControlText(id, text);
    double inches = 0;
    if (!ReadLengthIn(business, oldUnits != 0, text, inches)) return;
    ShowPageLength(business, inches, text);
    page->SetControlText(id, text);
}

void LayoutReceiptPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateGroupBoxAtRect(10001, "レシート用紙オプション", x + 18, y + 14, 644, 208);
    window->CreateCheckBox(kReceiptSmallPaperId, "領収書の印刷にレシート用紙を使う", x + 30, y + 40, 618, 21);
    window->CreateStaticTextAtRect(10005, "ロゴの高さ：", style, x + 54, y + 68, 466, 21);
    window->CreateTextInputAtRect(kReceiptLogoHeightId, line, x + 528, y + 66, 120);
    window->CreateGroupBoxAtRect(10007, "余白", x + 54, y + 114, 594, 94);
    window->CreateStaticTextAtRect(10009, "上下：", style, x + 66, y + 142, 440, 21);
    window->CreateTextInputAtRect(kReceiptMarginTopBottomId, line, x + 514, y + 140, 120);
    window->CreateStaticTextAtRect(10011, "左右：", style, x + 66, y + 174, 440, 21);
    window->CreateTextInputAtRect(kReceiptMarginSidesId, line, x + 514, y + 172, 120);
    LayoutTitleChooserBlock(window, x, y + 232, 10012, "レシートの名称", "領収書の名称：", 129);
    LayoutNumberingBlock(window, x, y + 371, 10018, "領収書の番号付け：", kReceiptPrefixId);
    window->CreateGroupBoxAtRect(10026, "コメント", x + 18, y + 443, 644, 240);
    LayoutCommentBlock(window, x, y + 469, kReceiptNotesId, "備考欄：", 57);
    window->CreateSeparator(10034, x + 30, y + 566, 618);
    LayoutCommentBlock(window, x, y + 582, kReceiptFooterId, "フッタコメント：", 57);
    window->CreatePushButton(kReceiptPreviewId, "領収書をプレビュー", x + 340, y + 693, 322, 21);
}

LReceiptOptionsPage::LReceiptOptionsPage(LProfile* business)
    : LDocumentOptionsPage(business, "Receipt", kReceiptTitles, 3, Ids()) {}

void LReceiptOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    InitTitleChooser(kReceiptEntries, false);
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options, receipt;
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(receipt, m_recordId);
    SetCheck(kReceiptSmallPaperId, receipt.GetBool("SmallReceipt", 0));
    char text[260];
    // The default is in inches like the stored value: 0.75 is 19.05 mm, and the margins' 0.25 is
    // 6.35 mm.
    ShowPageLength(*business, receipt.GetDoubleOr("LogoHeight", 0.75), text);
    SetControlText(kReceiptLogoHeightId, text);
    ShowPageLength(*business, options.GetDoubleOr("SmallMarginTopBottom", 0.25), text);
    SetControlText(kReceiptMarginTopBottomId, text);
    ShowPageLength(*business, options.GetDoubleOr("SmallMarginSides", 0.25), text);
    SetControlText(kReceiptMarginSidesId, text);
    InitNumberedComments(receipt, kReceiptNotesId, kReceiptFooterId);
    UpdateControls();
}

void LReceiptOptionsPage::UpdateControls() {
    if (!initialised) return;
    bool small = GetCheck(kReceiptSmallPaperId);
    for (int id : {kReceiptLogoHeightId, kReceiptMarginTopBottomId, kReceiptMarginSidesId}) EnableControl(id, small);
}

// Converts all three fields even while they are disabled, so ticking the box later does not bring
// up lengths in the old unit.
void LReceiptOptionsPage::ShowLengthsIn(int oldUnits) {
    if (!business) return;
    for (int id : {kReceiptLogoHeightId, kReceiptMarginTopBottomId, kReceiptMarginSidesId})
        ConvertPageLengthField(this, *business, id, oldUnits);
}

bool LReceiptOptionsPage::OnOK() {
    if (!business) return true;
    // The number is checked before anything is written, so a refused number stores
    // nothing at all.
    int64_t number = 0;
    if (!CheckNumber(number)) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord receipt;
    misc.OpenOrCreateRecord(receipt, m_recordId);
    bool small = GetCheck(kReceiptSmallPaperId);
    receipt.SetBool("SmallReceipt", small);
    if (small) {
        // A null record stands for options, which is opened only after this table. The order of
        // the rows is the order in which the fields are checked.
        const struct {
            int id;
            LRecord* record;
            const char* key;
        } lengths[] = {{kReceiptLogoHeightId, &receipt, "LogoHeight"},
                       {kReceiptMarginSidesId, nullptr, "SmallMarginSides"},
                       {kReceiptMarginTopBottomId, nullptr, "SmallMarginTopBottom"}};
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        for (const auto& length : lengths) {
            char text[260];
            GetControlText(length.id, text);
            double inches = 0;
            // The first unreadable length gets the tip and keeps the page open. What was set
            // before it is still written: with a bad side margin, the tick and the logo height are
            // stored, but neither the top and bottom margin nor the comments.
            if (!ReadPageLength(*business, text, inches)) {
                ShowBubbleTip(length.id, "正数を入力してください。");
                if (receipt.IsDirty()) misc.WriteRecord(receipt);
                if (options.IsDirty()) misc.WriteRecord(options);
                return false;
            }
            (length.record ? *length.record : options).SetDouble(length.key, inches);
        }
        if (options.IsDirty()) misc.WriteRecord(options);
    }
    // Reached only once the number and, with small paper, all three lengths were accepted.
    StoreNumberedComments(receipt, number, kReceiptNotesId, kReceiptFooterId);
    if (receipt.IsDirty()) misc.WriteRecord(receipt);
    return true;
}
