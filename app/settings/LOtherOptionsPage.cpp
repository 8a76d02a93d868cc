/*
 * Edits program-wide choices that are kept with one business, in the "Options" and "Company"
 * records of its "Misc" folder. OnInit fills the controls from the store; OnOK opens the records
 * afresh, sets the values and writes back only a record that changed. Whether the user is an
 * administrator is settled once, in the constructor, and both the enabling of controls and the
 * saving go by that answer. Without a business, OnInit fills nothing and OnOK accepts without
 * storing.
 */
#include "app/settings/LOtherOptionsPage.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/records/PaymentMethods.h"
#include "app/settings/MailPrompts.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LSystem.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
// Read when a page is constructed, so a check installed later counts only for pages built after
// it.
OtherPageAdminCheck g_adminCheck = nullptr;
}  // namespace

void OtherPageSetAdminCheck(OtherPageAdminCheck check) { g_adminCheck = check; }

void LayoutOtherPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateGroupBoxAtRect(10001, "送信設定", x + 18, y + 14, 644, 62);
    window->CreatePushButton(kOtherFaxSettingsId, "Fax設定...", x + 30, y + 40, 618, 21);
    window->CreateGroupBoxAtRect(10003, "CSV形式の設定", x + 18, y + 86, 644, 82);
    // Called before and after the two CSV buttons, which keeps them in a group of their own.
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kOtherCsvUtf8Id, "CSVファイルをUTF-8の文字エンコード方式で保存", x + 30, y + 112, 618,
                              21);
    window->CreateRadioButton(kOtherCsvExcelId, "エクセルで使用するためCSVファイルで保存", x + 30, y + 138, 618, 21);
    window->CreateRadioButtonGroup();
    window->CreateGroupBoxAtRect(10006, "ユーザーのアクセス設定", x + 18, y + 178, 644, 88);
    window->CreateCheckBox(kOtherRestrictUsersId, "管理者および特定のユーザーのみがOrvantaを実行できるよう設定する",
                           x + 30, y + 204, 618, 21);
    window->CreateStaticTextAtRect(10010, "実行を許可されたユーザー：", style, x + 54, y + 232, 302, 21);
    window->CreateTextInputAtRect(kOtherAllowedUsersId, line, x + 364, y + 230, 284);
    window->CreateGroupBoxAtRect(10011, "支払方法", x + 18, y + 276, 644, 88);
    window->CreateStaticTextAtRect(10012, "支払方法を半角カンマで区切り入力してください：", style, x + 30, y + 302, 618,
                                   21);
    window->CreateTextInputAtRect(kOtherPaymentMethodsId, line, x + 30, y + 328, 618);
    window->CreateCheckBox(kOtherPromptSaveId, "プレビュー前に変更を保存するかどうかの確認ダイアログを表示", x + 18,
                           y + 390, 644, 21);
}

LOtherOptionsPage::LOtherOptionsPage(LProfile* business)
    : LOptionsPage(business), m_isAdmin(g_adminCheck ? g_adminCheck() : LUserIsAdmin()) {}

void LOtherOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    // One stored flag stands for the pair: true ticks the Excel button, false or no stored value
    // the UTF-8 one. OnOK therefore stores the Excel button's state alone.
    SetCheck(options.GetBool("CSVBOMIncluded", 0) ? kOtherCsvExcelId : kOtherCsvUtf8Id, 1);
    SetCheck(kOtherRestrictUsersId, options.GetBool("AllowAdministratorsAndUsers", 0));
    char login[260];
    StartupLoginName(login);
    LStringLongTemplate<char> users;
    // With no list stored yet, the field starts with the name StartupLoginName gave.
    options.GetLongString("AllowedUsersList", login, users);
    SetControlTextLong(kOtherAllowedUsersId, users);
    EnableControl(kOtherRestrictUsersId, m_isAdmin);
    SetCheck(kOtherPromptSaveId, options.GetBool("PromptSaveOnPreview", 1));
    LStringLongTemplate<char> methods;
    ReadPaymentMethodsText(*business, methods);
    SetControlTextLong(kOtherPaymentMethodsId, methods);
    UpdateControls();
}

void LOtherOptionsPage::UpdateControls() {
    if (!initialised) return;
    // The list needs both an administrator and the tick. OnCommand calls this after passing a
    // command on, so ticking or clearing the box shows at once.
    EnableControl(kOtherAllowedUsersId, m_isAdmin && GetCheck(kOtherRestrictUsersId));
}

void LOtherOptionsPage::OnCommand(int id, int extraDetail) {
    if (id == kOtherFaxSettingsId) {
        ShowFaxSettingsDialog(GetParentWindow());
        return;
    }
    LOptionsPage::OnCommand(id, extraDetail);
    UpdateControls();
}

bool LOtherOptionsPage::OnOK() {
    if (!business) return true;
    LStringLongTemplate<char> methods;
    GetControlTextLong(kOtherPaymentMethodsId, methods);
    TrimPageText(methods);
    // Refused before any record is opened, so an empty list of methods leaves the other settings
    // of the page unstored too.
    if (!*methods.GetText()) {
        ShowBubbleTip(kOtherPaymentMethodsId,
                      "支払方法を半角カンマで区切り入力してください。例：現金, 小切手, 銀行振り込み");
        return false;
    }
    char cut[260];
    LTextCopyUtf8(cut, methods.GetText(), sizeof cut);
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company, options;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("PaymentMethodsList", cut);
    misc.OpenOrCreateRecord(options, "Options");
    options.SetBool("CSVBOMIncluded", GetCheck(kOtherCsvExcelId));
    // For other users both keys keep what is stored, whatever the disabled controls show.
    if (m_isAdmin) {
        options.SetBool("AllowAdministratorsAndUsers", GetCheck(kOtherRestrictUsersId));
        LStringLongTemplate<char> users;
        GetControlTextLong(kOtherAllowedUsersId, users);
        // Drops bytes 1 to 32 in front; the lower bound stops the loop at the terminating zero.
        const char* begin = users.GetText();
        while (*begin >= 1 && *begin <= 32) begin++;
        // The cast below keeps the bytes of Japanese names, 128 and up, from counting as negative
        // and so as blanks. " sato " ends with a length of 4.
        size_t length = strlen(begin);
        while (length > 0 && (unsigned char)begin[length - 1] < 33) length--;
        LStringLongTemplate<char> kept;
        kept.Append(begin, length);
        options.SetString("AllowedUsersList", kept.GetText());
    }
    options.SetBool("PromptSaveOnPreview", GetCheck(kOtherPromptSaveId));
    if (company.IsDirty()) misc.WriteRecord(company);
    if (options.IsDirty()) misc.WriteRecord(options);
    return true;
}
