/*
 * Edits the customer's delivery, tax, terms, sales person, notes and group settings. OnInit fills
 * the controls from the customer record, or from the business defaults in "Misc" when there is
 * none. The shipping address lives in the shared sheet state: activating the page shows it, and
 * leaving the page writes it back unless the billing address is in use. OnOK changes a record that
 * must already exist under the state's customer name, so the customer page has to store it first.
 */
#include "app/editors/LCustomerOtherPage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorPickers.h"
#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
#include "app/records/TypedNumbers.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"

namespace {

// Sent by the payment terms list and by the delivery method list alike, since UpdateControls
// handles the effects of both.
constexpr int kTermsChangedCommand = 1001;
constexpr int kGroupListIcon = 376;
// The order gives the list positions that CustomerMethodPositionOf and CustomerMethodCodeAt
// convert from and to stored codes. The texts matter too: the customer page's OnOK compares the
// selected title with "Fax" and "電子メール", so a title changed here must be changed there.
const char* const kMethodTitles[kCustomerMethodCount] = {"デフォルト", "電子メール", "Fax", "入金", "記録", "印刷"};

void Layout(LWindow* w, int, int, int) {
    LStaticTextStyle label;
    LEditFlags line;
    LEditFlags box;
    box.bBorder = true;
    box.bVScroll = true;
    w->CreateStaticTextAtRect(10601, "", label, 18, 14, 616, 21);
    w->CreateStaticTextAtRect(10603, "送付先住所：", label, 18, 43, 308, 21);
    w->CreateEditView(kCustomerShipAddressId, &box, 326, 40, 308, 57);
    w->CreateStaticTextAtRect(10605, "請求書の送付方法：", label, 18, 109, 307, 21);
    w->CreatePullDownListAtRect(kCustomerMethodId, 326, 107, 308, 21);
    w->CreateCheckBox(kCustomerTaxExemptId, "この取引先を非課税扱いにする", 18, 137, 616, 21);
    w->CreateStaticTextAtRect(10609, "支払条件：", label, 18, 165, 307, 21);
    w->CreatePullDownListAtRect(kCustomerTermsId, 326, 163, 224, 21);
    w->CreateUpDownInputAtRect(kCustomerTermsDaysId, line, 558, 163, 76);
    w->CreateStaticTextAtRect(10613, "営業担当者：", label, 18, 197, 308, 21);
    w->CreateComboBoxAtRect(kCustomerSalesPersonId, 326, 195, 308);
    w->CreateStaticTextAtRect(10615, "取引先備考：", label, 18, 230, 308, 21);
    w->CreateEditView(kCustomerNotesId, &box, 326, 227, 308, 95);
    w->CreateStaticTextAtRect(10617, "取引先グループ：", label, 18, 334, 308, 21);
    w->CreateComboBoxAtRect(kCustomerGroupId, 326, 332, 224);
    w->CreatePushButton(kCustomerGroupButtonId, "", 558, 332, 76, 21);
    w->SetButtonIcon(kCustomerGroupButtonId, kGroupListIcon);
}

// Returns copies of the record names in the table's own order; a caller that wants them sorted
// does it itself. The list is empty when the table has no records, in which case the walk may be
// null.
std::vector<std::string> RecordIds(const char* dataFolder, const char* tableName) {
    std::vector<std::string> ids;
    LRecordTable table;
    table.OpenFolder(dataFolder, tableName);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        ids.push_back(record.GetId());
        walk->Next(record);
    }
    if (walk) walk->DeleteThis();
    return ids;
}

// Terms 1 is cash on delivery (position 0), 2 and more on account (1), 0 nothing.
int TermsPosition(int terms) { return terms <= 0 ? -1 : terms == 1 ? 0 : 1; }

}  // namespace

void LCustomerOtherPage::Describe(LDialogGenData& description) {
    description.Init("その他", kCustomerPageWidth, kCustomerOtherPageHeight, Layout, false);
}

void LCustomerOtherPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customerother"); }

void LCustomerOtherPage::OnInit() {
    LProfile& business = *m_state.business;
    ShowControl(10601, false);
    SetPlaceholderText(kCustomerNotesId, "[社内メモを入力]");
    for (const char* title : kMethodTitles) AddPullDownItem(kCustomerMethodId, title);
    AddPullDownItem(kCustomerTermsId, "代引き");
    AddPullDownItem(kCustomerTermsId, "売掛け（日数）");
    // The stepper takes its limits from the same rule that TermsDays checks typed text against, so
    // the two cannot drift apart.
    SetUpDownRange(kCustomerTermsDaysId, int(kCustomerTermsDaysRule.low), int(kCustomerTermsDaysRule.high), 1);
    SetControlToolTip(kCustomerTaxExemptId, "この取引先との取引には課税しない場合はここにチェックを入れてください。");
    SetControlToolTip(kCustomerMethodId,
                      "請求書の送信方法を選択してください。最後に選択した送信方法がデフォルトになります");
    SetControlToolTip(kCustomerGroupButtonId, "この取引先が所属する取引先グループを選択してください。");
    // The empty entry comes first so that a customer can be set back to no sales person.
    AddComboItem(kCustomerSalesPersonId, "");
    std::vector<std::string> persons = RecordIds(business.dataFolder, "SalesPerson");
    std::sort(persons.begin(), persons.end());
    for (const std::string& person : persons) AddComboItem(kCustomerSalesPersonId, person.c_str());
    RefillCustomerGroupCombo();
    // The program supplies the group picker; without one the button is disabled, and
    // ChooseCustomerGroup returns at once.
    EnableControl(kCustomerGroupButtonId, EditorPickers().pickCustomerGroup != nullptr);

    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    if (m_state.customerName[0] && customers.OpenRecord(customer, m_state.customerName)) {
        // The address comes from the sheet state and not from the record: the customer page's
        // OnInit has already worked out whether it is the billing or a separate shipping address.
        SetControlTextLong(kCustomerShipAddressId, m_state.shippingAddress);
        SelectPullDownItem(kCustomerMethodId, CustomerMethodPositionOf(customer.GetInt("PreferredMethod", 0)));
        SetCheck(kCustomerTaxExemptId, customer.GetInt("Tax", 0) == 1);
        // Stored terms of 2 give position 1, and OnOK writes 1 + 1 = 2 back. A stored 3 also shows
        // at position 1 and is written back as 2. Terms of 0 give -1 and leave the list's
        // selection alone.
        int terms = TermsPosition(customer.GetInt("PaymentTerms", 2));
        if (terms >= 0) SelectPullDownItem(kCustomerTermsId, terms);
        SetUpDownValue(kCustomerTermsDaysId, customer.GetInt("PaymentTermsDays", 30));
        char text[260];
        customer.GetString("SalesPerson", "", text);
        SetComboText(kCustomerSalesPersonId, text);
        LStringLongTemplate<char> notes;
        customer.GetLongString("Notes", "", notes);
        SetControlTextLong(kCustomerNotesId, notes);
        customer.GetString("Group", kDefaultCustomerGroup, text);
        SetComboText(kCustomerGroupId, text);
    } else {
        // This branch serves a new customer and also a name whose record does not open. The
        // business-wide tax and invoice settings stand in for the customer's own.
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord tax, invoice;
        misc.OpenRecord(tax, "Tax");
        misc.OpenRecord(invoice, "Invoice");
        SelectPullDownItem(kCustomerMethodId, 0);
        SetCheck(kCustomerTaxExemptId, tax.GetInt("DefaultExempt", 0) == 1);
        int terms = TermsPosition(invoice.GetInt("PaymentTerms", 2));
        if (terms >= 0) SelectPullDownItem(kCustomerTermsId, terms);
        SetUpDownValue(kCustomerTermsDaysId, invoice.GetInt("PaymentTermsDays", 30));
        if (GetComboItemCount(kCustomerGroupId) > 0) SelectComboItem(kCustomerGroupId, 0);
    }
    SetPullDownSelectionCommand(kCustomerTermsId, kTermsChangedCommand);
    SetPullDownSelectionCommand(kCustomerMethodId, kTermsChangedCommand);
}

void LCustomerOtherPage::RefillCustomerGroupCombo() {
    char current[260];
    // The text is read before the items are removed and put back at the end, so a refill keeps
    // what was typed or chosen, even when no group has that name.
    GetComboText(kCustomerGroupId, current);
    DeleteAllComboBoxItems(kCustomerGroupId);
    LRecordTable groups;
    groups.OpenFolder(m_state.business->dataFolder, "CustomerGroups");
    // The default group is offered before it exists as a record. Once it does, the loop below
    // lists it, and this test keeps it from appearing twice.
    if (!groups.RecordExists(kDefaultCustomerGroup)) AddComboItem(kCustomerGroupId, kDefaultCustomerGroup);
    for (const std::string& group : RecordIds(m_state.business->dataFolder, "CustomerGroups"))
        AddComboItem(kCustomerGroupId, group.c_str());
    SetComboText(kCustomerGroupId, current);
}

void LCustomerOtherPage::ChooseCustomerGroup() {
    auto pick = EditorPickers().pickCustomerGroup;
    if (!pick) return;
    char group[260] = "";
    bool chosen = pick(GetViewHandle(), *m_state.business, group);
    // The refill runs after a cancelled pick too, so the combo's items match the store whichever
    // way the picker was closed.
    RefillCustomerGroupCombo();
    if (chosen && group[0]) SetComboText(kCustomerGroupId, group);
}

void LCustomerOtherPage::UpdateControls() {
    // The days count for position 1, on account. The enabled state set here also decides in
    // TermsDays whether a bad entry is refused or replaced.
    EnableControl(kCustomerTermsDaysId, GetPullDownSelection(kCustomerTermsId) == 1);
    // The customer page cannot see this list, so the selected title is handed to it through the
    // sheet state for its check of fax number and e-mail address.
    GetPullDownText(kCustomerMethodId, m_state.deliveryMethodText);
}

void LCustomerOtherPage::OnCommand(int id, int extraDetail) {
    if (id == kTermsChangedCommand) {
        UpdateControls();
        return;
    }
    if (id == kCustomerGroupButtonId) {
        ChooseCustomerGroup();
        return;
    }
    LPropertyPage::OnCommand(id, extraDetail);
}

void LCustomerOtherPage::OnPageActivate() {
    // The customer page may have changed the address or the choice since this page was last shown,
    // so both are taken from the state again. With the billing address in use the field is for
    // display.
    EnableControl(kCustomerShipAddressId, !m_state.useBillingForShipping);
    SetControlTextLong(kCustomerShipAddressId, m_state.shippingAddress);
}

void LCustomerOtherPage::OnPageDeactivate() {
    // While the billing address is used, the customer page owns the shared text, and the copy
    // displayed here must not overwrite it.
    if (m_state.useBillingForShipping) return;
    m_state.shippingAddress.Empty();
    GetControlTextLong(kCustomerShipAddressId, m_state.shippingAddress);
}

LCustomerOtherPage::LCustomerOtherPage(LCustomerSheetState& state)
    : m_state(state), m_typed(*this, state.business->currencyFormat) {}

bool LCustomerOtherPage::TermsDays(int& days) {
    LTypedValue typed;
    if (IsControlEnabled(kCustomerTermsDaysId)) {
        if (!m_typed.Take(kCustomerTermsDaysId, kCustomerTermsDaysRule, typed)) return false;
        days = int(typed.number);
        return true;
    }
    // Not in use: what the field holds is kept when it reads, else the stepper's value.
    char text[260], message[260];
    GetControlText(kCustomerTermsDaysId, text);
    long value = TypedFieldRead(m_state.business->currencyFormat, kCustomerTermsDaysRule, text, typed, message)
                     ? long(typed.number)
                     : GetUpDownValue(kCustomerTermsDaysId);
    // A field that is not in use must not block OK, so nothing is refused here. The clamp holds
    // for either source: 400 from the stepper would become 365, the top of the range.
    days = int(std::clamp<long>(value, long(kCustomerTermsDaysRule.low), long(kCustomerTermsDaysRule.high)));
    return true;
}

bool LCustomerOtherPage::OnOK() {
    LRecordRefusalScope refusals;
    LProfile& business = *m_state.business;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    if (!customers.OpenRecord(customer, m_state.customerName)) return true;
    int days = 0;
    // Read before anything is stored, so a refused number of days leaves the customer, sales
    // person and group records as they were.
    if (!TermsDays(days)) return false;
    if (!m_state.useBillingForShipping) {
        // OK can come while this page is still showing and has not been deactivated, so the field
        // is brought into the state first. With the billing address in use, FullShipAddress stays
        // as the customer page wrote it.
        OnPageDeactivate();
        customer.SetString("FullShipAddress", m_state.shippingAddress.GetText());
    }
    customer.SetInt("PreferredMethod", CustomerMethodCodeAt(GetPullDownSelection(kCustomerMethodId)));
    customer.SetInt("Tax", GetCheck(kCustomerTaxExemptId) ? 1 : 0);
    customer.SetInt("PaymentTerms", GetPullDownSelection(kCustomerTermsId) + 1);
    customer.SetInt("PaymentTermsDays", days);
    char text[260];
    GetComboText(kCustomerSalesPersonId, text);
    // The combo's own text; blanks at either end are no part of a name.
    char person[260];
    {
        // Trims blanks from a copy: for "  AB " s moves to the A, strlen gives 3 and n drops to 2,
        // so person becomes "AB". A text of blanks alone becomes empty. The result cannot outgrow
        // person, which is as large as text.
        const char* s = text;
        while (*s == ' ') s++;
        size_t n = strlen(s);
        while (n && s[n - 1] == ' ') n--;
        memcpy(person, s, n);
        person[n] = 0;
    }
    // The combo accepts names that are not in its list. A record under the trimmed name goes with
    // the customer's reference, so blanks at the ends do not make a second sales person.
    EnsureNamedRecord(business.dataFolder, "SalesPerson", person);
    customer.SetString("SalesPerson", person);
    LStringLongTemplate<char> notes;
    GetControlTextLong(kCustomerNotesId, notes);
    customer.SetString("Notes", notes.GetText());
    GetComboText(kCustomerGroupId, text);
    EnsureNamedRecord(business.dataFolder, "CustomerGroups", text);
    customer.SetString("Group", text);
    if (!customers.WriteRecord(customer)) {
        MessageBox(LRecordNotSavedText("取引先を保存できませんでした。").GetText(), "取引先");
        return false;
    }
    return true;
}
