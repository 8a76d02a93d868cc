/*
 * Loads one business's company record into the page's controls and writes the edited texts back on
 * OK. Both directions open the same record through OpenCompany, which creates it when missing, so
 * the page also works for a business that has none yet. OnOK rejects an empty name before it opens
 * anything; the later length checks hold back just the texts concerned, and whatever was set up to
 * then goes out in a single write at the end. Without a business the page fills in nothing and OK
 * succeeds.
 */
#include "app/settings/LCompanyOptionsPage.h"

#include <cstring>
#include <string>

#include "app/records/LProfile.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

void OpenCompany(const LProfile* business, LRecordTable& misc, LRecord& company) {
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(company, "Company");
}

}  // namespace

const char* CompanyNumberPrompt(const char* country) {
    static const struct {
        const char* country;
        const char* prompt;
    } kPrompts[] = {
        {"GB", "VAT登録番号を入力："}, {"AU", "ABNを入力："}, {"CA", "会社番号を入力："},
        {"FR", "SIRETを入力してください。"}, {"DE", "USt-IdNrを入力してください。"},
    };
    // Codes are compared exactly, so "gb" or a null country falls through to the empty prompt.
    for (const auto& p : kPrompts)
        if (country && strcmp(country, p.country) == 0) return p.prompt;
    return "";
}

void LayoutCompanyPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    LEditFlags multi;
    multi.bBorder = true;
    multi.bVScroll = true;
    window->CreateStaticTextAtRect(10002, "会社名：", style, x + 18, y + 16, 314, 21);
    window->CreateTextInputAtRect(kCompanyNameId, line, x + 340, y + 14, 322);
    window->CreateStaticTextAtRect(10004, "登録番号：", style, x + 18, y + 48, 314, 21);
    window->CreateTextInputAtRect(kCompanyNumberId, line, x + 340, y + 46, 322);
    window->CreateStaticTextAtRect(10006, "住所：", style, x + 18, y + 81, 322, 21);
    window->CreateEditView(kCompanyAddressId, &multi, x + 340, y + 78, 322, 95);
    window->CreateStaticTextAtRect(10008, "連絡先詳細： ", style, x + 18, y + 186, 322, 21);
    window->CreateEditView(kCompanyContactId, &multi, x + 340, y + 183, 322, 57);
}

void LCompanyOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    LRecord company;
    OpenCompany(business, misc, company);
    LStringLongTemplate<char> text;
    company.GetLongString("Name", "", text);
    SetControlTextLong(kCompanyNameId, text);
    company.GetLongString("Number", "", text);
    SetControlTextLong(kCompanyNumberId, text);
    // The buffer still holds the number here, so this test has to stay ahead of the address read
    // that reuses it.
    if (!*text.GetText()) {
        char country[260] = {};
        GetLocaleCountryCode(country);
        SetPlaceholderText(kCompanyNumberId, CompanyNumberPrompt(country));
    }
    company.GetLongString("Address", "", text);
    SetControlTextLong(kCompanyAddressId, text);
    company.GetLongString("Contact", "", text);
    SetControlTextLong(kCompanyContactId, text);
}

bool LCompanyOptionsPage::OnOK() {
    if (!business) return true;
    LStringLongTemplate<char> name;
    GetControlTextLong(kCompanyNameId, name);
    TrimPageText(name);
    if (!*name.GetText()) {
        ShowBubbleTip(kCompanyNameId, "会社名を入力してください。");
        return false;
    }
    // Both are cut to a record text's 259 bytes, never inside a character.
    char cut[260];
    LRecordTable misc;
    LRecord company;
    OpenCompany(business, misc, company);
    // A name of 100 three-byte characters is 300 bytes: 86 of them, 258 bytes, fit and the 87th is
    // dropped whole.
    LTextCopyUtf8(cut, name.GetText(), sizeof cut);
    company.SetString("Name", cut);
    LStringLongTemplate<char> text;
    GetControlTextLong(kCompanyNumberId, text);
    LTextCopyUtf8(cut, text.GetText(), sizeof cut);
    // A number the user left empty is not written where none is stored.
    LStringLongTemplate<char> stored;
    company.GetLongString("Number", "", stored);
    if (strcmp(stored.GetText(), cut) != 0) company.SetString("Number", cut);
    bool ok = true;
    GetControlTextLong(kCompanyAddressId, text);
    // A text of exactly 1024 bytes still passes: 341 three-byte characters are 1023 bytes and are
    // stored, 342 are 1026 and are refused. After a refused address the contact is neither read
    // nor checked, so one tip shows at a time.
    if (text.GetLength() > kCompanyTextLimit) {
        ShowBubbleTip(kCompanyAddressId, "住所を短くしてください。");
        ok = false;
    } else {
        company.SetString("Address", text.GetText());
        GetControlTextLong(kCompanyContactId, text);
        if (text.GetLength() > kCompanyTextLimit) {
            ShowBubbleTip(kCompanyContactId, "お問い合わせ先詳細を短くしてください。");
            ok = false;
        } else {
            company.SetString("Contact", text.GetText());
        }
    }
    // Reached after a refusal too, which is how the texts accepted so far get stored.
    if (company.IsDirty() && !misc.WriteRecord(company)) {
        MessageBox("会社の情報を保存できませんでした。", "エラー");
        return false;
    }
    return ok;
}
