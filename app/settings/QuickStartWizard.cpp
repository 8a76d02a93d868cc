/*
 * Sets up a business through wizard pages that write to the records in the "Misc" folder of its
 * data. Each page fills its controls in OnInit and stores its own entries in OnOK, so there is no
 * common save at the end. The company page applies the defaults of the locale's country, and the
 * currency and region pages come after it to put the user's choices on top. RunQuickStartWizard
 * chooses the pages, runs them and then writes further defaults whether or not the user finished.
 * RunTaxResetWizard uses the country page alone.
 */
#include "app/settings/QuickStartWizard.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/records/BusinessList.h"
#include "app/records/CurrencyChoices.h"
#include "app/records/CountryDefaults.h"
#include "app/records/Countries.h"
#include "app/records/LProfile.h"
#include "app/settings/QuickStartTables.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LFocusLater.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kRowHeight = 21;
// Shared by all pages, which differ only in height. Controls run from x + 18 to x + 590, leaving
// 18 on either side.
constexpr int kPageWidth = 608;
constexpr char kPageTitle[] = "Orvantaのクイックスタートウィザード";
constexpr char kWizardTitle[] = "Orvantaウィザード";
// These ids are not buttons: the combo boxes and the country list send them when their selection
// changes, and the pages' OnCommand picks them out.
constexpr int kCommandSymbolChanged = 1001;
constexpr int kCommandNameChanged = 1002;
constexpr int kCommandCountryChanged = 1000;
// Counted in UTF-8 bytes, not characters: "€" alone takes three. The terminator comes on top,
// hence the + 1 where it is used.
constexpr size_t kCurrencySymbolBytes = 5;

void LayoutCompanyPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(kQuickStartWelcomeId, "Orvantaへようこそ！", style, x + 18, y + 14, 572, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartNamePromptId, "会社名を入力してください：", style, x + 18, y + 56, 572,
                              kRowHeight);
    w->CreateTextInputAtRect(kQuickStartNameId, LEditFlags(), x + 178, y + 98, 372);
}

void LayoutCurrencyPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreateStaticTextAtRect(kQuickStartCurrencyPromptId, "デフォルトの通貨名と通貨記号を選択してください。", style,
                              x + 18, y + 14, 572, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartSymbolLabelId, "通貨記号：", style, x + 138, y + 58, 172, kRowHeight);
    w->CreateComboBoxAtRect(kQuickStartSymbolId, x + 310, y + 56, 280);
    w->CreateStaticTextAtRect(kQuickStartCurrencyNameLabelId, "通貨名：", style, x + 138, y + 90, 172, kRowHeight);
    w->CreateComboBoxAtRect(kQuickStartCurrencyNameId, x + 310, y + 88, 280);
}

void LayoutDetailsPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags multiLine;
    w->CreateStaticTextAtRect(kQuickStartDetailsPromptId, "請求書に印刷する詳細を入力してください。", style, x + 18,
                              y + 14, 572, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartAddressLabelId, "住所：", style, x + 18, y + 59, 286, kRowHeight);
    w->CreateEditView(kQuickStartAddressId, &multiLine, x + 304, y + 56, 286, 85);
    w->CreateStaticTextAtRect(kQuickStartContactLabelId, "問い合わせ先：", style, x + 18, y + 154, 286, kRowHeight);
    w->CreateEditView(kQuickStartContactId, &multiLine, x + 304, y + 151, 286, 85);
}

void LayoutRegionPage(LWindow* w, int x, int y, int) {
    w->CreatePullDownListAtRect(kQuickStartRegionListId, x + 304, y + 14, 286, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartRegionLabelId, "地域を選択してください：", LStaticTextStyle(), x + 18, y + 16,
                              285, kRowHeight);
}

void LayoutCountryPage(LWindow* w, int x, int y, int) {
    LStaticTextStyle style;
    w->CreatePullDownListAtRect(kQuickStartCountryListId, x + 304, y + 14, 286, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartCountryLabelId, "国を選択してください：", style, x + 18, y + 16, 285,
                              kRowHeight);
    w->CreatePullDownListAtRect(kQuickStartProvinceListId, x + 304, y + 44, 286, kRowHeight);
    w->CreateStaticTextAtRect(kQuickStartProvinceLabelId, "州を選択してください（カナダのみ）：", style, x + 18, y + 46,
                              285, kRowHeight);
}

LDialogGenData Description(const char* title, int height, LDialogLayoutCallback layout) {
    LDialogGenData description;
    description.Init(title, kPageWidth, height, layout, false);
    return description;
}

// Every helper opens its own table on the business's folder, so no handle is shared between the
// pages.
void OpenMisc(const LProfile& profile, LRecordTable& misc) { misc.OpenFolder(profile.dataFolder, "Misc"); }

void SetCompanyValue(const LProfile& profile, const char* key, const char* value) {
    LRecordTable misc;
    OpenMisc(profile, misc);
    misc.UpdateRecordWith("Company", [&](LRecord& company) {
        company.SetString(key, value);
        return true;
    });
}

// The buffer is emptied first, so a business without a "Company" record gives an empty name.
void GetCompanyName(const LProfile& profile, char* out260) {
    out260[0] = 0;
    LRecordTable misc;
    OpenMisc(profile, misc);
    LRecord company;
    if (misc.OpenRecord(company, "Company")) company.GetString("Name", "", out260);
}

// Another business of this installation already carries the name (compared without
// regard to case). The business being set up is not "another": changing only the case
// of its own name is allowed.
bool NameUsedByAnotherBusiness(const LProfile& profile, const char* name) {
    // Only copies are lowercased; the caller's name and the list stay as they are. "Acme" and
    // "ACME" both become "acme" and count as the same name.
    char wanted[260];
    LTextCopyUtf8(wanted, name, sizeof wanted);
    PathToLowercase(wanted);
    LBusinessList list;
    BusinessCollectList(list);
    for (uint64_t i = 0; i < list.GetCount(); i++) {
        // A business is recognised by its data folder, since its name is the very thing being
        // changed.
        if (strcmp(list.folders.Get(i), profile.dataFolder) == 0) continue;
        char other[260];
        LTextCopyUtf8(other, list.names.Get(i), sizeof other);
        PathToLowercase(other);
        // Businesses that have no name yet never match.
        if (other[0] && strcmp(other, wanted) == 0) return true;
    }
    return false;
}

// The province list: Canada chooses by the user's language, elsewhere it stays blank
// and greyed.
void PreselectProvince(LWindow& page, int listId, bool canada) {
    // The blank item is the last of the table, index 13 of 14. Its empty code is what makes
    // ApplyProvinceTaxes do nothing.
    int blank = int(std::size(kQuickStartProvinces)) - 1;
    if (!canada) {
        // The selection is reset as well as greyed, so a province picked while Canada was chosen
        // does not linger after a change of country.
        page.SelectPullDownItem(listId, blank);
        page.EnableControl(listId, false);
        return;
    }
    page.EnableControl(listId, true);
    char language[260];
    GetLocaleLanguageCode(language);
    // French selects index 10, any other language index 8. The names are compared exactly with the
    // table, so a change of spelling there has to be made here too; without a match the blank item
    // is selected.
    int index = QuickStartProvinceIndex(strcmp(language, "fr") == 0 ? "ケベック" : "オンタリオ");
    page.SelectPullDownItem(listId, index >= 0 ? index : blank);
}

// Items are added in table order, and the other functions use the list's selection directly as a
// table index. The list must therefore be empty beforehand and must not be sorted.
void FillProvinces(LWindow& page, int listId) {
    for (const QuickStartProvince& province : kQuickStartProvinces) page.AddPullDownItem(listId, province.name);
}

// The chosen province's taxes; the blank item applies nothing.
void ApplyProvinceTaxes(const LProfile& profile, int index) {
    // Covers a list without a selection, an index past the table and the blank item; the tax
    // record is not even opened then. Index 8, for instance, goes on with the code "ON".
    if (index < 0 || index >= int(std::size(kQuickStartProvinces)) || !kQuickStartProvinces[index].code[0]) return;
    LRecordTable misc;
    OpenMisc(profile, misc);
    LRecord tax;
    misc.OpenOrCreateRecord(tax, "Tax");
    ApplyCountryTaxDefaults(tax, "CA", kQuickStartProvinces[index].code);
    tax.Flush();
}

bool LocaleIsCanadian() {
    char country[260];
    GetLocaleCountryCode(country);
    return strcmp(country, "CA") == 0;
}

}  // namespace

void LQuickStartPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_helpTopic); }

// Later: the page is shown, and its wizard with it, once this event is done.
void LQuickStartPage::OnPageActivate() { FocusControlLater(*this, m_firstField); }

// --- company name

void LQuickStartCompanyPage::OnInit() { SetPlaceholderText(kQuickStartNameId, "例： Acme株式会社"); }

// Both checks come before the first write, so a refused name leaves the business unchanged.
bool LQuickStartCompanyPage::OnOK() {
    char name[260];
    GetControlText(kQuickStartNameId, name);
    TrimBlanks(name);
    if (!name[0]) {
        ShowBubbleTip(kQuickStartNameId, "会社名を入力してください。");
        return false;
    }
    char current[260];
    GetCompanyName(m_profile, current);
    // Keeping the stored name skips the search, so the page can be confirmed again without a
    // complaint.
    if (strcmp(name, current) != 0 && NameUsedByAnotherBusiness(m_profile, name)) {
        ShowBubbleTip(kQuickStartNameId, "同一の会社名が既に存在しています。");
        return false;
    }
    SetCompanyValue(m_profile, "Name", name);
    char country[260];
    GetLocaleCountryCode(country);
    // Applied each time this page is accepted. It has to come before the region page, whose
    // province taxes are meant to replace the country's.
    ApplyBusinessCountryDefaults(m_profile, country);
    ApplyCurrencyLookWithoutLocale(m_profile);
    return true;
}

// --- currency

void LQuickStartCurrencyPage::OnInit() {
    // The "$" stands for a locale without a currency symbol, such as the plain "C" locale, where
    // localeconv gives an empty string.
    char symbol[260] = "$";
    const struct lconv* conv = localeconv();
    if (conv && conv->currency_symbol && conv->currency_symbol[0])
        LTextCopyUtf8(symbol, conv->currency_symbol, kCurrencySymbolBytes + 1);
    char name[260], fraction[260];
    CurrencySymbolToText(symbol, name, fraction);
    struct Fill {
        int id;
        const char* first;
        const char* const* items;
        size_t count;
        int command;
    };
    // The locale's own symbol and name go to the top of their lists. Both pointers refer to the
    // local arrays above, so those must stay unchanged while the loop runs.
    Fill fills[] = {
        {kQuickStartSymbolId, symbol, nullptr, 0, kCommandSymbolChanged},
        {kQuickStartCurrencyNameId, name, nullptr, 0, kCommandNameChanged},
    };
    fills[0].items = CurrencySymbolChoices(fills[0].count);
    fills[1].items = CurrencyNameChoices(fills[1].count);
    for (const Fill& fill : fills) {
        // A symbol without a known name leaves the name empty: nothing is put on top and the box
        // starts blank. The loop below skips the entry already added, so it does not appear twice.
        if (fill.first[0]) AddComboItem(fill.id, fill.first);
        for (size_t i = 0; i < fill.count; i++)
            if (strcmp(fill.items[i], fill.first) != 0) AddComboItem(fill.id, fill.items[i]);
        SetComboText(fill.id, fill.first);
        SetComboSelectionChangeCommand(fill.id, fill.command);
    }
}

// Keeps the two boxes in step: the changed one is read and the matching entry is put into the
// other. Other commands go to the base class.
void LQuickStartCurrencyPage::OnCommand(int id, int extraDetail) {
    if (id != kCommandSymbolChanged && id != kCommandNameChanged) {
        LQuickStartPage::OnCommand(id, extraDetail);
        return;
    }
    bool symbolChanged = id == kCommandSymbolChanged;
    char text[260];
    GetComboText(symbolChanged ? kQuickStartSymbolId : kQuickStartCurrencyNameId, text);
    // The first pair with the text: the other combo follows even when it already agrees.
    const char* other = symbolChanged ? CurrencyNameForSymbol(text, nullptr) : CurrencySymbolForName(text, nullptr);
    // Null means that no pair has this text. The other box then keeps what it shows, so an unusual
    // combination can be entered.
    if (other) SetComboText(symbolChanged ? kQuickStartCurrencyNameId : kQuickStartSymbolId, other);
}

// Nothing is refused here: an empty box is stored as an empty value.
bool LQuickStartCurrencyPage::OnOK() {
    char symbol[260], name[260];
    GetComboText(kQuickStartSymbolId, symbol);
    GetComboText(kQuickStartCurrencyNameId, name);
    TrimBlanks(symbol);
    TrimBlanks(name);
    // Only the whole word is changed, in any case: "dollar" becomes "Dollars", while "US Dollar"
    // stays as it is.
    if (strcasecmp(name, "Dollar") == 0) strcpy(name, "Dollars");
    LRecordTable misc;
    OpenMisc(m_profile, misc);
    misc.UpdateRecordWith("Options", [&](LRecord& options) {
        options.SetString("CurrencySymbol", symbol);
        options.SetString("CurrencyName", name);
        return true;
    });
    return true;
}

// --- company details

void LQuickStartDetailsPage::OnInit() {
    SetPlaceholderText(kQuickStartAddressId, "[住所を入力してください]");
    SetPlaceholderText(kQuickStartContactId, "[電話番号、Fax番号、電子メールを入力してください]");
}

bool LQuickStartDetailsPage::OnOK() {
    // Both fields take several lines and may be longer than the 260-byte buffers used elsewhere,
    // so they are read into growing strings.
    LStringLongTemplate<char> address, contact;
    GetControlTextLong(kQuickStartAddressId, address);
    GetControlTextLong(kQuickStartContactId, contact);
    LRecordTable misc;
    OpenMisc(m_profile, misc);
    misc.UpdateRecordWith("Company", [&](LRecord& company) {
        // An empty box leaves the stored value alone; emptying a field here does not clear it in
        // the record.
        if (address.GetLength()) company.SetString("Address", address.GetText());
        if (contact.GetLength()) company.SetString("Contact", contact.GetText());
        return true;
    });
    return true;
}

// --- region (Canada)

void LQuickStartRegionPage::OnInit() {
    FillProvinces(*this, kQuickStartRegionListId);
    PreselectProvince(*this, kQuickStartRegionListId, LocaleIsCanadian());
}

void LQuickStartRegionPage::OnCommand(int id, int extraDetail) {
    if (id == kCommandCountryChanged) PreselectProvince(*this, kQuickStartRegionListId, LocaleIsCanadian());
    else LQuickStartPage::OnCommand(id, extraDetail);
}

bool LQuickStartRegionPage::OnOK() {
    // With the blank item selected no taxes are written, and the page is accepted all the same.
    ApplyProvinceTaxes(m_profile, GetPullDownSelection(kQuickStartRegionListId));
    return true;
}

// --- country (the tax reset)

void LQuickStartCountryPage::OnInit() {
    FillProvinces(*this, kQuickStartProvinceListId);
    size_t count = 0;
    const LCountryEntry* countries = CountryTableGet(count);
    for (size_t i = 0; i < count; i++) AddPullDownItem(kQuickStartCountryListId, countries[i].name);
    // Added after the table's entries, so its index equals count.
    AddPullDownItem(kQuickStartCountryListId, "その他");
    SetPullDownSelectionCommand(kQuickStartCountryListId, kCommandCountryChanged);
    char locale[260];
    GetLocaleCountryCode(locale);
    // Starts on "その他", which stays selected when no entry has the locale's country code.
    int selected = int(count);
    for (size_t i = 0; i < count; i++)
        if (strcmp(countries[i].code, locale) == 0) {
            selected = int(i);
            break;
        }
    SelectPullDownItem(kQuickStartCountryListId, selected);
    // Called directly, so the province list is right from the start and does not depend on the
    // selection above sending its command.
    UpdateProvinces();
}

void LQuickStartCountryPage::UpdateProvinces() {
    char name[260];
    GetPullDownText(kQuickStartCountryListId, name);
    // Goes by the text shown instead of the list index. strcmp needs a real string, so the lookup
    // must give an empty code, not null, for a name it does not know.
    PreselectProvince(*this, kQuickStartProvinceListId, strcmp(CountryCodeFromName(name), "CA") == 0);
}

void LQuickStartCountryPage::OnCommand(int id, int extraDetail) {
    if (id == kCommandCountryChanged) UpdateProvinces();
    else LQuickStartPage::OnCommand(id, extraDetail);
}

bool LQuickStartCountryPage::OnOK() {
    char name[260];
    GetPullDownText(kQuickStartCountryListId, name);
    const char* code = CountryCodeFromName(name);  // "その他" has none
    // For Canada only the "Tax" record is touched, and nothing at all while the province is blank.
    // Any other choice applies the country defaults to the options, tax, invoice and order
    // records, with an empty code for "その他".
    if (strcmp(code, "CA") == 0) ApplyProvinceTaxes(m_profile, GetPullDownSelection(kQuickStartProvinceListId));
    else ApplyBusinessCountryDefaults(m_profile, code);
    return true;
}

// --- the wizards

void ApplyBusinessCountryDefaults(LProfile& profile, const char* country) {
    // Declared before the records so that it is destroyed after them.
    LRecordTable misc;
    OpenMisc(profile, misc);
    LRecord options, tax, invoice, order;
    // Missing records are created here, which lets the defaults work on a new business. A null
    // country is passed on as an empty code.
    misc.OpenOrCreateRecord(options, "Options");
    misc.OpenOrCreateRecord(tax, "Tax");
    misc.OpenOrCreateRecord(invoice, "Invoice");
    misc.OpenOrCreateRecord(order, "Order");
    ApplyCountryDefaults(misc, country ? country : "", options, tax, invoice, order);
}

// The wizard is given only a pointer to the page, so the caller must keep the page alive for as
// long as the wizard.
void AddQuickStartCountryPage(LWizard& wizard, LQuickStartCountryPage& page) {
    wizard.AddPage(&page, Description("クイックスタート：国を選択してください", 74, LayoutCountryPage), "地域の設定",
                   "国を選択してください", true);
}

bool RunTaxResetWizard(LProfile& profile, LViewHandle parentView) {
    // The page comes before the wizard because locals are destroyed in reverse order, and the
    // wizard has to go first.
    LQuickStartCountryPage page(profile);
    LQuickStartWizard wizard(profile);
    AddQuickStartCountryPage(wizard, page);
    return wizard.DoModal(parentView, "税率をリセット");
}

// Returns whether the user finished, but the steps after the wizard run in either case, so a
// cancelled run still leaves a usable set of options. What the pages stored before a cancel is not
// undone.
bool RunQuickStartWizard(LProfile& profile, LViewHandle parentView) {
    bool finished = false;
    {
        // The pages outlive the wizard, which tears them down when it goes.
        LQuickStartCompanyPage company(profile);
        LQuickStartCurrencyPage currency(profile);
        LQuickStartDetailsPage details(profile);
        LQuickStartRegionPage region(profile);
        LQuickStartWizard wizard(profile);
        wizard.AddPage(&company, Description(kPageTitle, 130, LayoutCompanyPage), "会社名", nullptr, true);
        // Asked only when the profile had no currency symbol at the start. The region page depends
        // on the locale in the same way, so a run has between two and four pages.
        if (!profile.currencyFormat.currencySymbol[0])
            wizard.AddPage(&currency, Description(kPageTitle, 120, LayoutCurrencyPage), "通貨設定", "国を選択",
                           true);
        wizard.AddPage(&details, Description(kPageTitle, 246, LayoutDetailsPage), "会社詳細", nullptr, true);
        if (LocaleIsCanadian())
            wizard.AddPage(&region, Description("Orvanta のクイックスタートウィザード", 44, LayoutRegionPage),
                           "地域の設定", "国を選択してください", true);
        finished = wizard.DoModal(parentView, kWizardTitle);
    }
    // Reached only after the block above has destroyed the wizard and its pages.
    LRecordTable misc;
    OpenMisc(profile, misc);
    if (!finished) {
        misc.UpdateRecordWith("Company", [](LRecord& company) {
            char name[260];
            company.GetString("Name", "", name);
            // A name stored earlier, or by the company page before the cancel, is kept; only a
            // nameless business gets the default.
            if (name[0]) return false;
            company.SetString("Name", kQuickStartDefaultName);
            return true;
        });
    }
    // LOGNAME is preferred and USER is the fallback. With neither set, no sales person is added.
    const char* login = getenv("LOGNAME");
    if (!login || !*login) login = getenv("USER");
    // The login serves as the record's key, so a second run finds it and leaves an edited entry
    // alone.
    if (login && *login && profile.salesPersons && !profile.salesPersons->RecordExists(login)) {
        LRecord person;
        profile.salesPersons->BindRecord(person, login);
        profile.salesPersons->WriteRecord(person);
    }
    char country[260];
    GetLocaleCountryCode(country);
    // "JP" gives "1"; "US", "HK" and a locale without a country give "0". The same value also
    // decides whether the tax amount is shown in each row.
    const char* rateColumn = country[0] && strcmp(country, "US") != 0 && strcmp(country, "HK") != 0 ? "1" : "0";
    // These four are written on every run, over whatever the options held before.
    misc.UpdateRecordWith("Options", [&](LRecord& options) {
        options.SetString("DisplayTaxRateColumn", rateColumn);
        options.SetString("DisplayRowTaxPercentage", "1");
        options.SetString("DisplayRowTaxName", "0");
        options.SetString("DisplayRowTaxAmount", rateColumn);
        return true;
    });
    // Must stay after the last write to "Options" above, or it would run on values that are about
    // to change.
    LoadRegionalOptions(profile);
    SetCompanyValue(profile, "ActiveCurrency", profile.dataFolder);
    return finished;
}
