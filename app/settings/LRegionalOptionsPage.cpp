/*
 * Builds the regional page's controls, fills them from "Misc"/"Options" and writes them back on
 * OK. The lists are read by row number: a date row indexes kFormats, a country row indexes the
 * table from CountryTableGet, and a unit row is the stored unit itself (0 mm, 1 inch), so the
 * order of filling in OnInit and of reading in OnOK must stay the same. The chosen unit also goes
 * to the dialog as a command when the page is hidden or confirmed, and that step stores nothing.
 */
#include "app/settings/LRegionalOptionsPage.h"

#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/Countries.h"
#include "app/records/LProfile.h"
#include "app/settings/LOptionsDialog.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LPullDownList.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Row order is the list's order, and OnOK takes the chosen row as the index here. Keep
// kRegionalDateFormatCount equal to the rows: with fewer rows the rest would be zero-filled and
// still be offered.
constexpr RegionalDateFormat kFormats[kRegionalDateFormatCount] = {
    {2, 0, '/'}, {2, 1, '/'}, {2, 2, '/'}, {3, 0, '/'}, {3, 1, '/'},
    {2, 0, '-'}, {2, 1, '-'}, {2, 2, '-'}, {3, 0, '-'}, {3, 1, '-'},
    {2, 0, '.'}, {2, 1, '.'}, {2, 2, '.'}, {3, 0, '.'}, {3, 1, '.'},
};

}  // namespace

void LayoutRegionalPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags flags;
    window->CreateStaticTextAtRect(10002, "国：", style, x + 18, y + 16, 403, 21);
    window->CreatePullDownListAtRect(kRegionalCountryId, x + 422, y + 14, 240, 21);
    window->CreateStaticTextAtRect(10004, "小数点記号：", style, x + 18, y + 46, 396, 21);
    window->CreateTextInputAtRect(kRegionalDecimalId, flags, x + 422, y + 44, 240);
    window->CreateStaticTextAtRect(10006, "千単位の区切り記号：", style, x + 18, y + 78, 396, 21);
    window->CreateTextInputAtRect(kRegionalThousandsId, flags, x + 422, y + 76, 240);
    window->CreateStaticTextAtRect(10008, "日付の表示形式：", style, x + 18, y + 110, 403, 21);
    window->CreatePullDownListAtRect(kRegionalDateFormatId, x + 422, y + 108, 240, 21);
    window->CreateStaticTextAtRect(10010, "長さの単位：", style, x + 18, y + 140, 403, 21);
    window->CreatePullDownListAtRect(kRegionalUnitId, x + 422, y + 138, 240, 21);
}

void LRegionalOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    size_t count = 0;
    const LCountryEntry* countries = CountryTableGet(count);
    for (size_t i = 0; i < count; i++) AddPullDownItem(kRegionalCountryId, countries[i].name);
    // Starts with no country chosen, so an empty or unknown stored code does not pass for the
    // first country.
    if (LPullDownList* list = GetPullDownList(kRegionalCountryId)) list->SelectAtIndex(-1);
    char text[260];
    options.GetString("CountryCode", "", text);
    if (const char* name = CountryNameFromCode(text); name && *name) {
        int index = FindPullDownItem(kRegionalCountryId, name);
        if (index >= 0) SelectPullDownItem(kRegionalCountryId, index);
    }
    options.GetString("DecimalSymbol", ".", text);
    SetControlText(kRegionalDecimalId, text);
    options.GetString("ThousandsSymbol", ",", text);
    SetControlText(kRegionalThousandsId, text);
    int format = options.GetInt("PrintedDateFormat", 2);
    int order = GetPrintedDateOrder(options);
    char separator = GetPrintedDateSeparator(options);
    int chosen = -1;
    for (int i = 0; i < kRegionalDateFormatCount; i++) {
        const RegionalDateFormat& f = kFormats[i];
        // The sample's day, 25, cannot be a month, so the order of the parts can be read from the
        // row's text.
        FormatDateText(f.format, f.order, f.separator, "2000-12-25", text);
        AddPullDownItem(kRegionalDateFormatId, text);
        // All three parts must match: a stored {2, 0, '-'} picks row 5, not row 0, which differs
        // only in its separator.
        if (f.format == format && f.order == order && f.separator == separator) chosen = i;
    }
    if (chosen >= 0) SelectPullDownItem(kRegionalDateFormatId, chosen);
    else if (LPullDownList* list = GetPullDownList(kRegionalDateFormatId)) list->SelectAtIndex(-1);
    AddPullDownItem(kRegionalUnitId, "ミリ");
    AddPullDownItem(kRegionalUnitId, "インチ");
    // Any stored unit but 0 shows as inches, and so does a missing one.
    SelectPullDownItem(kRegionalUnitId, options.GetInt("MeasurementUnits", 1) == 0 ? 0 : 1);
}

bool LRegionalOptionsPage::OnOK() {
    if (!business) return true;
    // Pages checked after this one read their lengths in the unit they now show.
    ApplyChosenUnit();
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    char typed[260], text[260];
    GetControlText(kRegionalDecimalId, typed);
    LTextCopyUtf8(text, typed, 260);
    TrimBlanks(text);
    // A blank decimal symbol is stored as ".", while a blank thousands symbol below is stored
    // empty, which means no default is forced on it.
    options.SetString("DecimalSymbol", text[0] ? text : ".");
    GetControlText(kRegionalThousandsId, typed);
    LTextCopyUtf8(text, typed, 260);
    TrimBlanks(text);
    options.SetString("ThousandsSymbol", text);
    // No row chosen (a stored format the list does not offer): the stored one stays.
    int row = GetPullDownSelection(kRegionalDateFormatId);
    if (row >= 0 && row < kRegionalDateFormatCount) {
        options.SetInt("PrintedDateFormat", kFormats[row].format);
        options.SetInt("PrintedDateOrder", kFormats[row].order);
        // SetString needs a terminated text, so the single character gets its own zero.
        char separator[2] = {kFormats[row].separator, 0};
        options.SetString("PrintedDateSeparator", separator);
    }
    options.SetInt("MeasurementUnits", GetPullDownSelection(kRegionalUnitId) == 0 ? 0 : 1);
    int country = GetPullDownSelection(kRegionalCountryId);
    size_t count = 0;
    const LCountryEntry* countries = CountryTableGet(count);
    // With no country chosen the row is negative and an empty code is stored; the sign is tested
    // before the cast to size_t, which would turn -1 into a huge number.
    options.SetString("CountryCode", country >= 0 && size_t(country) < count ? countries[country].code : "");
    if (options.IsDirty() && !misc.WriteRecord(options)) {
        MessageBox("地域の設定を保存できませんでした。", "エラー");
        return false;
    }
    // Reached only when the record was written or had no change, so the business is not reloaded
    // after a failed write.
    LoadRegionalOptions(*business);
    return true;
}

void LRegionalOptionsPage::OnPageHidden(int) { ApplyChosenUnit(); }

// Does nothing when the page has no parent dialog. A unit list without a selection counts as
// inches, as it does in OnOK.
void LRegionalOptionsPage::ApplyChosenUnit() {
    if (LWindow* dialog = GetParentWindowOfPage())
        LWindowSendCommand(dialog, kOptionsLengthUnit, GetPullDownSelection(kRegionalUnitId) == 0 ? 0 : 1);
}
