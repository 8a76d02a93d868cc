/*
 * Shows and stores two records of "Misc" on one page: the automation settings in "Company", and
 * the titles and comment in "Statement". The base class handles the title chooser, comment block
 * and preview from the tables and ids given here, while this page handles the automation controls
 * itself. OnInit reads both records and then sets which controls are enabled. OnOK checks the
 * minimum amount before it opens either record, then writes those that changed.
 */
#include "app/settings/LStatementOptionsPage.h"

#include <climits>

#include "app/records/LProfile.h"
#include "app/records/TypedNumbers.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Each row pairs a key of the "Statement" record with its default title. The rows stand in the
// same order as kStatementEntries, whose texts the chooser offers, so add or move rows in both.
const DocumentTitleKey kStatementTitles[] = {{"Title", "明細書"},
                                             {"StatementFromDateTitle", "開始日："},
                                             {"StatementToDateTitle", "終了日："},
                                             {"StatementOpeningBalanceTitle", "期首残高："}};
const char* const kStatementEntries[] = {"明細書の名称", "開始日の名称", "終了日の名称", "繰越金の名称"};
// The block's ids are taken relative to its first one: 10027, 10032 and 10033. The preview button
// has 10034, so a longer block would run into it.
const CommentBlockIds kComment = {kStatementCommentId, kStatementCommentId + 5, kStatementCommentId + 6,
                                  "CommentsText", "CommentsAlign", "CommentsFontSize"};
// The controls that make sense only with automatic sending on; UpdateControls enables or disables
// them together. A new automation field belongs here too.
const int kAutomationControls[] = {kStatementAllCustomersId,  kStatementOverdueId,       kStatementDaysId,
                                   kStatementTypeStatementId, kStatementTypeReInvoiceId, kStatementTypeBothId,
                                   kStatementMinimumId};

DocumentOptionsIds Ids() {
    DocumentOptionsIds ids;
    ids.chooser = kStatementTitleChooserId;
    ids.titleInput = kStatementTitleInputId;
    ids.preview = kStatementPreviewId;
    ids.sampleCommand = kOptionsSampleStatement;
    return ids;
}

}  // namespace

void LayoutStatementPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateGroupBoxAtRect(10001, "明細書を自動発行", x + 18, y + 14, 644, 270);
    window->CreateCheckBox(kStatementAutomatedId, "自動明細書/請求書発行を行う", x + 30, y + 40, 618, 21);
    window->CreateStaticTextAtRect(10004, "送信先：", style, x + 30, y + 66, 306, 21);
    // Recipients and document types are separate radio groups, so choosing in one leaves the
    // other's choice alone.
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kStatementAllCustomersId, "全ての取引先", x + 342, y + 66, 306, 21);
    window->CreateRadioButton(kStatementOverdueId, "支払期限超過の取引先", x + 342, y + 92, 306, 21);
    window->CreateStaticTextAtRect(10009, "この日数毎にメールを送信：", style, x + 30, y + 128, 306, 21);
    window->CreateTextInputAtRect(kStatementDaysId, line, x + 342, y + 128, 40);
    window->CreateStaticTextAtRect(10012, "送信書類：", style, x + 30, y + 160, 306, 21);
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kStatementTypeStatementId, "明細書", x + 342, y + 160, 306, 21);
    window->CreateRadioButton(kStatementTypeReInvoiceId, "再請求書", x + 342, y + 186, 306, 21);
    window->CreateRadioButton(kStatementTypeBothId, "明細書と再請求書", x + 342, y + 212, 306, 21);
    window->CreateRadioButtonGroup();
    window->CreateStaticTextAtRect(10018, "この金額以下は無視：", style, x + 30, y + 248, 306, 21);
    window->CreateTextInputAtRect(kStatementMinimumId, line, x + 342, y + 248, 80);
    LayoutTitleChooserBlock(window, x, y + 294, 10020, "明細書の名称", "明細書の名称：", 120);
    window->CreateGroupBoxAtRect(10026, "コメント", x + 18, y + 424, 644, 127);
    LayoutCommentBlock(window, x, y + 450, kStatementCommentId, "本文：", 57);
    window->CreatePushButton(kStatementPreviewId, "明細書プレビュー", x + 340, y + 561, 322, 21);
}

// The 4 is the number of rows in kStatementTitles and must change with that table.
LStatementOptionsPage::LStatementOptionsPage(LProfile* business)
    : LDocumentOptionsPage(business, "Statement", kStatementTitles, 4, Ids()) {}

void LStatementOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    // Runs before the business is tested, so the title chooser has its entries even on a page
    // without a business.
    InitTitleChooser(kStatementEntries, false);
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord statement, company;
    misc.OpenOrCreateRecord(statement, m_recordId);
    misc.OpenOrCreateRecord(company, "Company");
    InitComment(statement, kComment);
    SetCheck(kStatementAutomatedId, company.GetBool("AutomatedStatement", 0));
    bool all = company.GetBool("SendToAllCustomers", 0);
    // One flag drives both buttons: when it is unset, as in a new record, the overdue customers
    // are chosen.
    SetCheck(all ? kStatementAllCustomersId : kStatementOverdueId, 1);
    SetControlInt(kStatementDaysId, company.GetInt("AutomatedStatementDuration", 30));
    // A stored type outside 0 to 2 checks none of the three buttons; if it is left so, OnOK stores
    // 2 when sending is on.
    int type = company.GetInt("AutomatedStatementType", 0);
    SetCheck(kStatementTypeStatementId, type == 0);
    SetCheck(kStatementTypeReInvoiceId, type == 1);
    SetCheck(kStatementTypeBothId, type == 2);
    char money[260];
    // Formatted with the business's currency format, the same one OnOK reads the text with.
    business->currencyFormat.FormatAmount(company.GetInt64("AutoStatementMin", 500), money, "", false);
    SetControlText(kStatementMinimumId, money);
    // Needed after the checks are set, since the enabled state follows the automation check box.
    UpdateControls();
}

void LStatementOptionsPage::UpdateControls() {
    // Calls that come before the page is initialised are ignored.
    if (!initialised) return;
    bool automated = GetCheck(kStatementAutomatedId);
    for (int id : kAutomationControls) EnableControl(id, automated);
}

bool LStatementOptionsPage::OnOK() {
    if (!business) return true;
    char text[260], message[260];
    GetControlTextTrimmed(kStatementMinimumId, text);
    // Read as every typed amount is: full-width digits count; letters, a fraction the
    // currency does not have or an empty text are refused, never read as far as they go.
    static const LTypedRule kMinimumRule = {LTypedKind::kMoney, "有効な値を入力してください。", nullptr, 0,
                                            kTypedNumberLimit, "負の値になることはありません。", false};
    LTypedValue typed;
    // On a refusal message holds the text for the bubble, and the field is made the default
    // control so that it can be corrected.
    if (!TypedFieldRead(business->currencyFormat, kMinimumRule, text, typed, message)) {
        ShowBubbleTip(kStatementMinimumId, message);
        SetDefaultControl(kStatementMinimumId);
        return false;
    }
    // The amount is held in 64 bits so that the limit can be tested before storing: 2147483647
    // passes, 2147483648 is refused.
    int64_t minimum = typed.amount;
    // The stored amount is a 32-bit number: a larger one would be stored as another.
    if (minimum > INT32_MAX) {
        ShowBubbleTip(kStatementMinimumId, "有効な値を入力してください。");
        return false;
    }
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord statement, company;
    misc.OpenOrCreateRecord(statement, m_recordId);
    misc.OpenOrCreateRecord(company, "Company");
    bool automated = GetCheck(kStatementAutomatedId);
    company.SetBool("AutomatedStatement", automated);
    // With sending off only the flag itself is stored. The recipients, days, type and minimum keep
    // their stored values and are shown again when the page is next opened.
    if (automated) {
        company.SetBool("SendToAllCustomers", GetCheck(kStatementAllCustomersId));
        company.SetInt("AutomatedStatementDuration", GetControlInt(kStatementDaysId));
        // The third button is not asked: whatever is neither 0 nor 1 is stored as 2.
        int type = GetCheck(kStatementTypeStatementId) ? 0 : GetCheck(kStatementTypeReInvoiceId) ? 1 : 2;
        company.SetInt("AutomatedStatementType", type);
        company.SetInt64("AutoStatementMin", minimum);
    }
    // Both calls only change the record in memory; the write below stores the comment and the
    // titles together, and is skipped when nothing changed.
    StoreComment(statement, kComment);
    StoreTitles(statement);
    if (company.IsDirty()) misc.WriteRecord(company);
    if (statement.IsDirty()) misc.WriteRecord(statement);
    return true;
}
