/*
 * Fills the layout page from the options record and writes it back once the lengths pass their
 * checks. Lengths are held in inches and turned into the profile's units only for display. The
 * kLengths table ties each length field to its record key and default, and loading, unit
 * conversion and the saving of the address positions all run over it. Each of the two check boxes
 * switches a block of controls, and on saving it also decides whether that block's lengths are
 * read at all.
 */
#include "app/settings/LInvoiceLayoutOptionsPage.h"

#include <cstdio>

#include "app/records/CountryDefaults.h"
#include "app/records/LProfile.h"
#include "app/settings/DocumentOptionsPage.h"
#include "app/settings/LOptionsDialog.h"
#include "app/settings/LReceiptOptionsPage.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// OnOK refers to these rows by position: 2 to 5 are the customer address lengths and 6 to 7 the
// company ones. Moving or inserting a row means changing its groups table too.
const struct {
    int id;
    const char* key;
    double defaultInches;
} kLengths[] = {
    {kLayoutMarginTopBottomId, "MarginTopBottom", 0.75},   {kLayoutMarginSidesId, "MarginSides", 0.75},
    {kLayoutBillingTopId, "CustomerAddressMarginTop", 2.25}, {kLayoutBillingLeftId, "CustomerAddressMarginLeft", 1},
    {kLayoutShippingTopId, "CustomerShippingMarginTop", 2.25},
    {kLayoutShippingLeftId, "CustomerShippingMarginLeft", 5.5},
    {kLayoutCompanyTopId, "CompanyInfoMarginTop", 0.75},   {kLayoutCompanyLeftId, "CompanyInfoMarginLeft", 0.75},
};

// The paper list's items and the sizes they store; a stored 24 or 25 adds its own
// item, so saving keeps the user's paper.
const struct {
    const char* name;
    int size;
} kPapers[] = {{"A4", 0}, {"レター", 1}, {"リーガル", 2}, {"A5", 24}, {"A6", 25}};

// Opens the stored record afresh for each caller, so OnOK changes what is stored at that moment
// and not something kept since OnInit. Nothing is written here; the caller must call WriteRecord.
void OpenOptions(const LProfile* business, LRecordTable& misc, LRecord& options) {
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(options, "Options");
}

}  // namespace

// The control ids matter as much as the places: EnableSwitched works on the runs 10011 to 10020
// and 10023 to 10027, so a control added to one of the switched boxes needs an id inside its run.
void LayoutInvoiceLayoutPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreatePullDownListAtRect(kLayoutPaperId, x + 462, y + 14, 200, 21);
    window->CreateStaticTextAtRect(10002, "用紙サイズ：", style, x + 18, y + 16, 443, 21);
    window->CreateGroupBoxAtRect(10003, "余白", x + 18, y + 44, 644, 94);
    window->CreateStaticTextAtRect(10005, "上下：", style, x + 30, y + 72, 410, 21);
    window->CreateTextInputAtRect(kLayoutMarginTopBottomId, line, x + 448, y + 70, 200);
    window->CreateStaticTextAtRect(10007, "左右：", style, x + 30, y + 104, 410, 21);
    window->CreateTextInputAtRect(kLayoutMarginSidesId, line, x + 448, y + 102, 200);
    window->CreateGroupBoxAtRect(10008, "窓付封筒", x + 18, y + 148, 644, 290);
    window->CreateCheckBox(kLayoutAddressSwitchId, "住所の表示位置を変更", x + 30, y + 174, 618, 21);
    window->CreateGroupBoxAtRect(10011, "請求先住所の割付位置", x + 30, y + 200, 306, 94);
    window->CreateStaticTextAtRect(10013, "上部割付位置：", style, x + 42, y + 228, 192, 21);
    window->CreateTextInputAtRect(kLayoutBillingTopId, line, x + 242, y + 226, 80);
    window->CreateStaticTextAtRect(10015, "左側割付位置：", style, x + 42, y + 260, 192, 21);
    window->CreateTextInputAtRect(kLayoutBillingLeftId, line, x + 242, y + 258, 80);
    window->CreateGroupBoxAtRect(10016, "送付住所の割付位置", x + 342, y + 200, 306, 94);
    window->CreateStaticTextAtRect(10018, "上部割付位置：", style, x + 354, y + 228, 192, 21);
    window->CreateTextInputAtRect(kLayoutShippingTopId, line, x + 554, y + 226, 80);
    window->CreateStaticTextAtRect(10020, "左側割付位置：", style, x + 354, y + 260, 192, 21);
    window->CreateTextInputAtRect(kLayoutShippingLeftId, line, x + 554, y + 258, 80);
    window->CreateCheckBox(kLayoutCompanySwitchId, "会社情報の表示位置を変更", x + 30, y + 304, 618, 21);
    window->CreateGroupBoxAtRect(10023, "会社住所の割付位置", x + 30, y + 330, 618, 94);
    window->CreateStaticTextAtRect(10025, "上部割付位置：", style, x + 42, y + 358, 504, 21);
    window->CreateTextInputAtRect(kLayoutCompanyTopId, line, x + 554, y + 356, 80);
    window->CreateStaticTextAtRect(10027, "左側割付位置：", style, x + 42, y + 390, 504, 21);
    window->CreateTextInputAtRect(kLayoutCompanyLeftId, line, x + 554, y + 388, 80);
    window->CreatePushButton(kLayoutPreviewId, "レイアウトをプレビュー", x + 340, y + 448, 322, 21);
}

void LInvoiceLayoutOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    LRecord options;
    OpenOptions(business, misc, options);
    int paper = GetPaperSize(options);
    for (const auto& p : kPapers) {
        // Sizes 0 to 2 are offered to everyone, the others only when already stored. With 24
        // stored the list holds A4, レター, リーガル and A5; with 1 stored it holds just the first three.
        if (p.size > 2 && p.size != paper) continue;
        int item = AddPullDownItem(kLayoutPaperId, p.name);
        // The size travels as item data because the place in the list does not give it: A6 comes
        // fourth when it is offered, yet stores 25.
        SetPullDownItemData(kLayoutPaperId, item, p.size);
    }
    SelectPullDownItem(kLayoutPaperId, FindPullDownItemByData(kLayoutPaperId, paper));
    for (const auto& length : kLengths) {
        char text[260];
        ShowPageLength(*business, options.GetDoubleOr(length.key, length.defaultInches), text);
        SetControlText(length.id, text);
    }
    SetCheck(kLayoutAddressSwitchId, options.GetBool("AddressPositioningEnabled", 0));
    SetCheck(kLayoutCompanySwitchId, options.GetBool("CompanyInfoPositioningEnabled", 0));
    // Has to follow the two SetCheck calls, since it reads the boxes to decide what is enabled.
    EnableSwitched();
}

// Works on the text in the fields and not on the record, so lengths typed but not yet saved are
// converted too.
void LInvoiceLayoutOptionsPage::ShowLengthsIn(int oldUnits) {
    if (!business) return;
    for (const auto& length : kLengths) ConvertPageLengthField(this, *business, length.id, oldUnits);
}

void LInvoiceLayoutOptionsPage::EnableSwitched() {
    bool address = GetCheck(kLayoutAddressSwitchId);
    // Covers the billing and shipping boxes with their labels and fields. The check box itself,
    // 10009, lies outside the run and so stays usable when the block is off; the same goes for
    // 10022 and the company run below.
    for (int id = 10011; id <= 10020; id++) EnableControl(id, address);
    bool company = GetCheck(kLayoutCompanySwitchId);
    for (int id = 10023; id <= 10027; id++) EnableControl(id, company);
}

void LInvoiceLayoutOptionsPage::OnCommand(int id, int extraDetail) {
    if (id == kLayoutAddressSwitchId || id == kLayoutCompanySwitchId) {
        // The message, that positions set here override those of the template design, appears only
        // when a box is switched on, not when it is cleared.
        if (GetCheck(id))
            LMessageBoxOK(GetViewHandle(),
                          "住所の表示位置は「レイアウト」で行った設定が「デザイン」の設定に優先されます。"
                          "現在設定されているテンプレートを確認し、全てが正しく表示されていることをご確認ください。",
                          "住所の表示位置変更をオンにする");
        EnableSwitched();
    } else if (id == kLayoutPreviewId) {
        if (ConfirmSaveForPreview(business, this)) PostCommandToTarget(kOptionsSampleInvoice);
    } else {
        LOptionsPage::OnCommand(id, extraDetail);
    }
}

// Gives the field's value in inches, or shows a tip at the field and returns false, so callers
// need no message of their own. It uses the profile without a check; OnOK has already returned
// when there is none.
bool LInvoiceLayoutOptionsPage::ReadLength(int id, double& inches) {
    char text[260];
    GetControlText(id, text);
    if (ReadPageLength(*business, text, inches)) return true;
    ShowBubbleTip(id, "正数を入力してください。");
    return false;
}

bool LInvoiceLayoutOptionsPage::OnOK() {
    if (!business) return true;
    LRecordTable misc;
    LRecord options;
    OpenOptions(business, misc, options);
    bool inches = business->measurementUnits != 0;
    const char* unit = inches ? "インチ" : "ミリ";
    // Every exit writes what was accepted so far.
    auto stop = [&] {
        // A refusal still saves: with sides of 1 inch accepted and a top and bottom margin of 4
        // refused, MarginSides is written as 1 and OnOK returns false.
        if (options.IsDirty()) misc.WriteRecord(options);
        return false;
    };
    // Returns true when the value is refused, the opposite sense of ReadLength. The limit itself
    // passes: for a limit of 2 inches, 2 is accepted and 2.1 is not. The format must take two
    // strings, the limit in the user's units and then the unit's name.
    auto refuseAbove = [&](int id, double value, double limit, const char* format) {
        if (value <= limit) return false;
        char shown[260], message[520];
        ShowPageLength(*business, limit, shown);
        snprintf(message, sizeof message, format, shown, unit);
        ShowBubbleTip(id, message);
        return true;
    };
    double sides = 0, topBottom = 0;
    // The order of the two tests matters: refuseAbove looks at sides only after ReadLength has
    // filled it.
    if (!ReadLength(kLayoutMarginSidesId, sides) ||
        refuseAbove(kLayoutMarginSidesId, sides, 2, "左右の余白は%s%s以下なければなりません。"))
        return stop();
    options.SetDouble("MarginSides", sides);
    if (!ReadLength(kLayoutMarginTopBottomId, topBottom) ||
        refuseAbove(kLayoutMarginTopBottomId, topBottom, 3, "上下の余白は%s%s以下なければなりません。"))
        return stop();
    // Only a warning: a margin under half an inch is stored all the same, and exactly 0.5 brings
    // no message.
    if (topBottom < 0.5)
        LMessageBoxOK(GetViewHandle(), "余白の位置が用紙の端に近すぎる為、画面の端が切れる可能性があります。", "上下の余白");
    options.SetDouble("MarginTopBottom", topBottom);

    const struct {
        int switchId;
        const char* switchKey;
        int first, last;  // positions in kLengths
    } groups[] = {{kLayoutAddressSwitchId, "AddressPositioningEnabled", 2, 5},
                  {kLayoutCompanySwitchId, "CompanyInfoPositioningEnabled", 6, 7}};
    for (const auto& group : groups) {
        // A block that is off stores just its switch. Its fields are neither checked nor saved, so
        // bad text in them cannot stop OnOK, and the lengths stored earlier remain for when it is
        // switched on again.
        if (!GetCheck(group.switchId)) {
            options.SetBool(group.switchKey, false);
            continue;
        }
        // All lengths of the block are read before any is set, so one refused field leaves the
        // whole block in the record as it was. Four places fit the larger block; the company top,
        // row 6, goes to values[0].
        double values[4] = {};
        for (int i = group.first; i <= group.last; i++)
            if (!ReadLength(kLengths[i].id, values[i - group.first])) return stop();
        options.SetBool(group.switchKey, true);
        for (int i = group.first; i <= group.last; i++) options.SetDouble(kLengths[i].key, values[i - group.first]);
    }
    int item = GetPullDownSelection(kLayoutPaperId);
    // With no item selected 5 is stored, a size that no row of kPapers has. The paper comes last,
    // so a refused length above leaves the stored paper unchanged.
    options.SetInt("PaperSize", item >= 0 ? int(GetPullDownItemData(kLayoutPaperId, item)) : 5);
    if (options.IsDirty()) misc.WriteRecord(options);
    return true;
}
