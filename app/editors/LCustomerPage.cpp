/*
 * Edits the customer's name, contact data and billing address, and creates, updates or renames the
 * record. OnInit loads the record and keeps a digest of it; OnOK checks the entries, compares the
 * stored record with that digest, moves the documents to a new name if there is one, and then has
 * WriteCustomer store the fields. Through the shared sheet state the page passes on the shipping
 * address and the final customer name, and receives the delivery method chosen on the other page.
 * Later pages open the record by that name, so this page's OnOK must succeed before theirs.
 */
#include "app/editors/LCustomerPage.h"

#include <cstdio>
#include <cstring>

#include "app/editors/CustomerSheet.h"
#include "app/records/CountryDefaults.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "app/records/RecordChanged.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/MailTransports.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kInfoIconCommand = 1001;  // the icon as a link
constexpr int kInfoIconResource = 357;
// Serves both as the e-mail field's placeholder and as the pattern quoted when OnOK refuses an
// address.
constexpr const char* kSampleAddress = "name@example.jp";

void Layout(LWindow* w, int, int, int) {
    LStaticTextStyle label;
    LEditFlags line;
    LEditFlags box;
    box.bBorder = true;
    box.bVScroll = true;
    struct Row {
        int labelId;
        const char* text;
        int inputId;
        int y;
    };
    // The gap between y 78 and 215 is filled by the address label, the shipping check box and the
    // address box, which is 95 high and ends at 205.
    const Row rows[] = {{kCustomerNameLabelId, "取引先名：", kCustomerNameId, 14},
                        {9605, "担当者：", kCustomerContactId, 46},
                        {9607, "担当者の姓：", kCustomerContactFirstId, 78},
                        {kCustomerVrnLabelId, "VAT登録番号：", kCustomerVrnId, 215},
                        {9617, "電話（主）：", kCustomerPhoneId, 247},
                        {9619, "電話（副）：", kCustomerPhone2Id, 279},
                        {9621, "Fax：", kCustomerFaxId, 311}};
    for (const Row& r : rows) {
        w->CreateStaticTextAtRect(r.labelId, r.text, label, 18, r.y + 2, 300, 21);
        w->CreateTextInputAtRect(r.inputId, line, 326, r.y, 308);
    }
    w->CreateStaticTextAtRect(kCustomerAddressLabelId, "住所：", label, 18, 110, 305, 21);
    w->CreateCheckBox(kCustomerUseForShippingId, "請求先住所を送付先住所として使う", 18, 136, 305, 21);
    w->CreateEditView(kCustomerAddressId, &box, 326, 110, 308, 95);
    w->CreateStaticTextAtRect(9623, "電子メール：", label, 18, 345, 300, 21);
    w->CreateTextInputAtRect(kCustomerEmailId, line, 326, 343, 252);
    w->CreatePushButton(kCustomerSendId, "送信", 586, 343, 48, 21);
    w->CreateStaticTextAtRect(kCustomerInfoLabelId, "追加情報：", label, 18, 375, 132, 21);
    w->CreatePushButton(kCustomerInfoIconId, "", 156, 375, 24, 21);
    w->SetButtonIcon(kCustomerInfoIconId, kInfoIconResource);
    w->CreateTextInputAtRect(kCustomerAdditionalInfoId, line, 332, 375, 302);
    w->CreateCheckBox(kCustomerActiveId, "アクティブな取引先", 18, 415, 616, 17);
}

void Trimmed(const LWindow& page, int id, char (&out)[260]) { page.GetControlTextTrimmed(id, out); }

}  // namespace

void LCustomerPage::Describe(LDialogGenData& description) {
    description.Init("取引先", kCustomerPageWidth, kCustomerPageHeight, Layout, false);
}

void LCustomerPage::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customer"); }

void LCustomerPage::OnInit() {
    // The registration number is named as the business's country names it.
    char country[260];
    CustomerCountryCodeFor(*m_state.business, "", country);
    LCountryRegistration registration = CountryRegistration(country);
    SetControlText(kCustomerVrnLabelId, registration.label);
    const struct {
        int id;
        const char* text;
    } placeholders[] = {{kCustomerNameId, "Acme株式会社"},
                        {kCustomerContactId, "山田 太郎"},
                        {kCustomerContactFirstId, "山田様"},
                        {kCustomerAddressId, "住所を入力"},
                        {kCustomerVrnId, registration.numberSample},
                        {kCustomerPhoneId, "03 123 4567"},
                        {kCustomerPhone2Id, "03 123 6789"},
                        {kCustomerFaxId, "03 123 9876"},
                        {kCustomerEmailId, kSampleAddress},
                        {kCustomerAdditionalInfoId, registration.infoSample}};
    for (const auto& p : placeholders) SetPlaceholderText(p.id, p.text);
    SetCheck(kCustomerUseForShippingId, 1);
    // The check box and the state start out equal because OnPageDeactivate takes a difference
    // between them as a change by the user. For a customer that loads, both are set again from the
    // record below.
    m_state.useBillingForShipping = true;
    if (!m_state.customerName[0]) {
        SetCheck(kCustomerActiveId, 1);
        return;
    }
    LRecordTable customers;
    customers.OpenFolder(m_state.business->dataFolder, "Customers");
    LRecord customer;
    // Returning here leaves m_loaded false, and OnOK then refuses to store an existing customer
    // whose data was not read into the fields.
    if (!customers.OpenRecord(customer, m_state.customerName)) return;
    SetControlText(kCustomerNameId, m_state.customerName);
    const struct {
        int id;
        const char* key;
    } texts[] = {{kCustomerContactId, "Contact"}, {kCustomerContactFirstId, "ContactFirst"},
                 {kCustomerVrnId, "CustomerVRN"}, {kCustomerPhoneId, "Phone"},
                 {kCustomerPhone2Id, "Phone2"},   {kCustomerFaxId, "Fax"},
                 {kCustomerEmailId, "Email"},     {kCustomerAdditionalInfoId, "AdditionalInfo"}};
    for (const auto& t : texts) {
        LStringLongTemplate<char> value;
        customer.GetLongString(t.key, "", value);
        SetControlTextLong(t.id, value);
    }
    LStringLongTemplate<char> address;
    // The address is edited as one text, built from the separate parts where needed. WriteCustomer
    // stores it as FullAddress and does not touch the part fields.
    RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    SetControlTextLong(kCustomerAddressId, address);
    SetCheck(kCustomerActiveId, customer.GetInt("Active", 1) ? 1 : 0);
    // A record without this entry counts as having its own shipping address, although the box
    // starts ticked for a new customer.
    bool useForShipping = customer.GetInt("UseForShipping", 0) != 0;
    // The shipping text is prepared here even if the other page is never opened, because
    // WriteCustomer stores it in either case.
    m_state.shippingAddress.Empty();
    if (useForShipping) {
        m_state.shippingAddress.Append(address.GetText());
    } else {
        RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                             "FullShipAddress", m_state.shippingAddress);
    }
    SetCheck(kCustomerUseForShippingId, useForShipping ? 1 : 0);
    m_state.useBillingForShipping = useForShipping;
    // Remembers the record as it was shown. OnOK takes the digest again with the same skip list; a
    // different list in one of the places would make an unchanged record look changed.
    LRecordDigest(customer, kCustomerDigestSkip, m_loadedDigest);
    m_loaded = true;
}

void LCustomerPage::OnPageDeactivate() {
    bool on = GetCheck(kCustomerUseForShippingId);
    // Unticking the box empties the shipping text, so the other page starts with a blank field and
    // not with the old billing copy. If the box was off before and still is, the separate address
    // is kept; if it is on, the text is replaced by the current billing address.
    if (on != m_state.useBillingForShipping) m_state.shippingAddress.Empty();
    if (on) {
        m_state.shippingAddress.Empty();
        GetControlTextLong(kCustomerAddressId, m_state.shippingAddress);
    }
    m_state.useBillingForShipping = on;
}

void LCustomerPage::OnCommand(int id, int extraDetail) {
    if (id == kCustomerSendId) {
        SendEmail();
        return;
    }
    if (id == kInfoIconCommand || id == kCustomerInfoIconId) {
        ShowBubbleTip(kCustomerInfoIconId,
                      "ここに入力した内容は請求書に印刷されます。社外秘の情報などは「その他」タブの「取引先備考」欄に"
                      "入力してください。 ",
                      1);
        return;
    }
    LPropertyPage::OnCommand(id, extraDetail);
}

// Shows the reason at the field concerned and returns false, so that OnOK can refuse in a single
// statement.
bool LCustomerPage::Refuse(int id, const char* text) {
    ShowBubbleTip(id, text);
    return false;
}

void LCustomerPage::SendEmail() {
    char email[260];
    Trimmed(*this, kCustomerEmailId, email);
    // Works on the text now in the field, saved or not. The check takes a list, so more than one
    // address may be entered.
    if (!LEmailIsValidAddressList(email)) {
        ShowBubbleTip(kCustomerEmailId, "電子メールアドレスが、無効です");
        return;
    }
    // The address reaches the mail program as one argument of its own, never a shell's.
    LPlainTaskMonitor monitor;
    // A result other than 0 means the message could not be handed to the mail program.
    if (SendEmailViaAppleMail(monitor, email, "<title>", "<message>", nullptr, 0, false) != 0)
        MessageBoxWarning("メールプログラムを開始することができません。デフォルトのメールプログラムをインストールして"
                          "設定してください。");
}

bool LCustomerPage::OnOK() {
    LRecordRefusalScope refusals;
    LProfile& business = *m_state.business;
    char name[260], oldName[260];
    // The old name is needed after the state has moved on: for the question, for the digest check
    // and for moving documents back when the write fails.
    snprintf(oldName, sizeof oldName, "%s", m_state.customerName);
    // A name longer than a record text is too long, never cut.
    LStringLongTemplate<char> typed;
    GetControlTextLong(kCustomerNameId, typed);
    const char* start = typed.GetText();
    while (*start == ' ') start++;
    size_t length = strlen(start);
    while (length && start[length - 1] == ' ') length--;
    // The length is counted in bytes after trimming. 259 bytes and the ending zero fill name, so
    // 86 kana at three UTF-8 bytes (258) still fit and 87 (261) are refused.
    if (length >= sizeof name) return Refuse(kCustomerNameId, "取引先名が長すぎます");
    memcpy(name, start, length);
    name[length] = 0;
    if (!name[0]) return Refuse(kCustomerNameId, "取引先名を入力してください。");
    if (CustomerNameTooLong(business, name)) return Refuse(kCustomerNameId, "取引先名が長すぎます");
    // The comparison is exact, so a change of letter case alone is a rename too. A new customer
    // has no old name and skips the rename steps.
    bool rename = oldName[0] && strcmp(oldName, name) != 0;
    if (rename) {
        // Four names of up to 259 bytes take 1036, which leaves 364 for the fixed wording and the
        // ending zero.
        char question[1400];
        snprintf(question, sizeof question,
                 "取引先名を「%s」から「%s」に変更します。\n変換後は「%s」の取引先情報が全て「%s」の取引先情報として記録"
                 "されます。\n変換してもよろしいですか？",
                 oldName, name, oldName, name);
        if (!LMessageBoxYesNo(GetViewHandle(), question, "取引先名を変更", "続行", "キャンセル")) return false;
    }
    char fax[260], email[260];
    Trimmed(*this, kCustomerFaxId, fax);
    // The method text comes from the other page's list. Fax delivery needs some entry here; the
    // form of the number is not checked.
    if (!fax[0] && strcmp(m_state.deliveryMethodText, "Fax") == 0)
        return Refuse(kCustomerFaxId, "その他のタブの送信方法はFaxに設定されています。有効なFax番号を入力してください。");
    Trimmed(*this, kCustomerEmailId, email);
    // A filled-in address must be valid whatever the delivery method, while an empty one is
    // refused only when e-mail is the method.
    if (email[0] && !LEmailIsValidAddressList(email)) {
        char text[600];
        snprintf(text, sizeof text, "電子メールアドレスが、無効です。電子メールアドレスは、%s の形式でなければなりません。",
                 kSampleAddress);
        return Refuse(kCustomerEmailId, text);
    }
    if (!email[0] && strcmp(m_state.deliveryMethodText, "電子メール") == 0)
        return Refuse(kCustomerEmailId, "その他のタブの送信方法は電子メールに設定されています。正しい電子メールアドレスを入力して"
                                        "ください。");
    // The last of the checks on the entries. Up to this point nothing has been stored, so each
    // refusal above leaves records and documents untouched.
    if (const char* refusal = CustomerNameRefusal(business, oldName, name)) return Refuse(kCustomerNameId, refusal);

    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    if (oldName[0]) {
        LRecord stored;
        char digest[33] = {};
        if (customers.OpenRecord(stored, oldName)) LRecordDigest(stored, kCustomerDigestSkip, digest);
        // Guards against overwriting a change made elsewhere while the sheet was open. A record
        // that no longer opens under the old name is refused in the same way, as is one that
        // OnInit could not load.
        if (!m_loaded || strcmp(digest, m_loadedDigest) != 0) {
            MessageBox(kRecordChangedMessage, "取引先");
            return false;
        }
    }
    if (rename) {
        // The documents move first; the record follows only once all of them did, so a
        // stopped task leaves record and documents under one name.
        LCustomerRenameTask task(business, oldName, name);
        task.Execute(GetViewHandle());
        // A stopped or failed task ends OK with the state's name unchanged, so the customer record
        // is not renamed.
        if (!task.Completed()) return false;
    }
    if (!WriteCustomer(name)) {
        // The documents already carry the new name here, but the record could not be stored under
        // it. Running the same rename with the two names exchanged moves the documents back to the
        // old one.
        if (rename) {
            LPlainTaskMonitor monitor;
            LCustomerRenameArgs back;
            back.profile = &business;
            snprintf(back.oldId, sizeof back.oldId, "%s", name);
            snprintf(back.newId, sizeof back.newId, "%s", oldName);
            RenameCustomerEverywhere(monitor, back);
        }
        MessageBox(LRecordNotSavedText("取引先を保存できませんでした。").GetText(), "取引先");
        return false;
    }
    // The state must keep the old name until now, because WriteCustomer uses it to find the record
    // it renames. From here on the later pages open the record by the new name.
    snprintf(m_state.customerName, sizeof m_state.customerName, "%s", name);
    // A second OK (a later page refused) starts from what is stored now.
    LRecord saved;
    // The write has changed the stored record, so comparing it with the digest from OnInit would
    // refuse the next OK as a change made elsewhere.
    if (customers.OpenRecord(saved, name)) LRecordDigest(saved, kCustomerDigestSkip, m_loadedDigest);
    // A customer just created now has a name in the state and counts as loaded, so another OK
    // updates this record and does not try to create a second.
    m_loaded = true;
    return true;
}

// Expects a name already trimmed and checked, and documents already moved. An existing record is
// opened and changed in place, which keeps the entries belonging to the other pages; false means
// that opening, renaming or writing failed.
bool LCustomerPage::WriteCustomer(const char* name) {
    LProfile& business = *m_state.business;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord customer;
    const char* oldName = m_state.customerName;
    if (oldName[0]) {
        if (!customers.OpenRecord(customer, oldName)) return false;
        // The record gets its new id before the fields are set, so the single write at the end
        // stores both together.
        if (strcmp(oldName, name) != 0 && !customer.SetId(name)) return false;
    } else {
        customers.BindRecord(customer, name);
    }
    const struct {
        int id;
        const char* key;
    } texts[] = {{kCustomerContactId, "Contact"}, {kCustomerContactFirstId, "ContactFirst"},
                 {kCustomerVrnId, "CustomerVRN"}, {kCustomerPhoneId, "Phone"},
                 {kCustomerPhone2Id, "Phone2"},   {kCustomerFaxId, "Fax"},
                 {kCustomerEmailId, "Email"},     {kCustomerAdditionalInfoId, "AdditionalInfo"}};
    for (const auto& t : texts) {
        char text[260];
        Trimmed(*this, t.id, text);
        customer.SetString(t.key, text);
    }
    LStringLongTemplate<char> address;
    GetControlTextLong(kCustomerAddressId, address);
    customer.SetString("FullAddress", address.GetText());
    char code[260];
    // The country code is worked out from the address as typed now, so it follows an edited
    // address at each save.
    CustomerCountryCodeFor(business, address.GetText(), code);
    customer.SetString("CustomerCountryCode", code);
    bool useForShipping = GetCheck(kCustomerUseForShippingId);
    customer.SetString("UseForShipping", useForShipping ? "1" : "0");
    // Both address texts are stored whichever pages the user opened: the shipping text as
    // the other page shows it (composed from the parts when the record had none).
    const char* shipping = m_state.shippingAddress.GetText();
    // With the box ticked the billing text comes straight from the field, because the state's copy
    // is refreshed when the page is left and may be older. A null shipping text is stored as an
    // empty one.
    customer.SetString("FullShipAddress", useForShipping ? address.GetText() : shipping ? shipping : "");
    customer.SetString("Active", GetCheck(kCustomerActiveId) ? "1" : "0");
    return customers.WriteRecord(customer);
}

// The names are copied into the task's own buffers, while the business is held by reference and
// must outlive the task.
LCustomerRenameTask::LCustomerRenameTask(LProfile& business, const char* oldName, const char* newName)
    : LProgressTask(kTitle), m_business(business) {
    LTextCopyUtf8(m_oldName, oldName, sizeof m_oldName);
    LTextCopyUtf8(m_newName, newName, sizeof m_newName);
}

int LCustomerRenameTask::Run() {
    SetStatusText(kTitle, 0);
    BeginIndeterminateProgress();
    // A stop seen here returns before any document is touched and leaves the task not completed.
    if (IsStopRequested()) return 1;
    LCustomerRenameArgs args;
    args.profile = &m_business;
    snprintf(args.oldId, sizeof args.oldId, "%s", m_oldName);
    snprintf(args.newId, sizeof args.newId, "%s", m_newName);
    // The task passes itself as the monitor, so progress and stop requests of the rename go
    // through its own window.
    int result = RenameCustomerEverywhere(*this, args);
    // Set for a result of 0 alone. OnOK asks Completed() after Execute and goes on to the customer
    // record only if this is true.
    m_completed = result == 0;
    return result;
}
