/*
 * Edits one customer, or adds a new one, on a form whose rows are divided into tabs by a browser
 * script. The "id" request parameter decides between the two: Load empties it when the record is
 * damaged or does not exist, and Build and Submit then treat the form as a new customer. For an
 * existing record Load keeps a digest, Build writes it into the form, and Submit refuses to save
 * if the record no longer matches. Submit checks the typed fields before it touches the record,
 * then saves the customer, and only after that renames its documents and moves its balance. Sales
 * people and groups typed here are passed to WebEnsureNamedRecord as well as stored in the
 * customer.
 */
#include "app/webpages/LCustomerPropPage.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/RecordNames.h"
#include "app/records/CountryDefaults.h"
#include "app/records/CountryLookup.h"
#include "app/records/Countries.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/StoredDocument.h"
#include "app/records/TypedNumbers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTextUtils.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordTable.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// The order is that of positions in the drop-down, not of stored codes. CustomerMethodPositionOf
// and CustomerMethodCodeAt translate between them, so a change of order here has to be matched
// there.
const char* const kMethodCaptions[] = {"デフォルト", "電子メール", "Fax", "入金", "記録のみ", "印刷", nullptr};
// Position 0 is stored as PaymentTerms 1 and position 1 as 2; Load, Submit and WriteControlScripts
// rely on these two positions.
const char* const kTermsCaptions[] = {"代引き", "売掛け（日数）", nullptr};

const LWebTopLink kPhoneLinks[] = {{"customerlist", "取引先", false},
                                   {"logoff", "ログオフ", false},
                                   {"help/customersmainweb.html", "ヘルプ", true},
                                   {nullptr, nullptr, false}};
const LWebTopLink kDesktopLinks[] = {{"main", "メイン", false},
                                     {"customerlist", "取引先一覧", false},
                                     {"logoff", "ログオフ", false},
                                     {"help/customersmainweb.html", "ヘルプ", true},
                                     {nullptr, nullptr, false}};

// Shows one tab at a time by walking a range of numeric control ids and hiding the table row
// around each one found; ids that are not on the page are skipped. The text is a format string
// whose two %d take the group and sales person controls, so a literal percent sign added here must
// be doubled. On load it also disables the save button when nPrivileges is 3, and reveals the page
// only after the lists and tabs are set up.
constexpr const char* kTabScript =
    "function ShowRows(first, last, show) {for (var id = first; id <= last; id++) {var e = "
    "document.getElementById(String(id));if (!e) continue;while (e && e.tagName != 'TR') e = e.parentNode;if (e) "
    "e.style.display = show ? '' : 'none';}}\n"
    "function ShowTabButtons(hidden) {var ids = [iMainOptionButton, iAdditionalOptionsButton, iOtherInfoButton];for "
    "(var i = 0; i < ids.length; i++) {var b = document.getElementById(String(ids[i]));if (b) b.style.display = "
    "ids[i] == hidden ? 'none' : '';}}\n"
    "function PointHelp(topic) {var links = document.getElementsByTagName('a');for (var i = 0; i < links.length; "
    "i++) {if (links[i].className == 'toptext' && links[i].textContent == 'ヘルプ') links[i].href = "
    "links[i].href.replace(/[^\\/?#]+\\.html/, topic);}}\n"
    "function doShowMainOptions() {ShowRows(iMainOptionStart, iMainOptionEnd, true);ShowRows(iAdditonalInfoStart, "
    "iAdditonalInfoEnd, false);ShowRows(iOtherInfoStart, iOtherInfoEnd, false);ShowTabButtons(iMainOptionButton);"
    "PointHelp('customersmainweb.html');}\n"
    "function doShowAdditionalOptions() {ShowRows(iMainOptionStart, iMainOptionEnd, false);"
    "ShowRows(iAdditonalInfoStart, iAdditonalInfoEnd, true);ShowRows(iOtherInfoStart, iOtherInfoEnd, "
    "false);ShowTabButtons(iAdditionalOptionsButton);PointHelp('customersadditionaloptionsweb.html');}\n"
    "function doShowOtherInfo() {ShowRows(iMainOptionStart, iMainOptionEnd, false);ShowRows(iAdditonalInfoStart, "
    "iAdditonalInfoEnd, false);ShowRows(iOtherInfoStart, iOtherInfoEnd, true);ShowTabButtons(iOtherInfoButton);"
    "PointHelp('customersadditionalinfoweb.html');}\n"
    "function doOnLoad() {var inputs = document.getElementsByTagName('input');for (var i = 0; i < inputs.length; "
    "i++) {if (inputs[i].value == '変更を保存') inputs[i].disabled = nPrivileges == 3;}"
    "createEditableSelect(document.getElementById('%d'));createEditableSelect(document.getElementById('%d'));var "
    "page = document.getElementById('webCustomerPage');if (page) page.className = '';doShowMainOptions();}\n"
    "LAddEventListener(window, 'load', doOnLoad);\n";

// Copies through a buffer of kShortTextSize, so a control stored this way belongs in Submit's
// kShortFields, where its length is checked first.
void StoreTrimmed(LWebDialog& page, LRecord& record, const char* name, int id) {
    char text[kShortTextSize];
    page.GetValueTrimmed(id, text);
    record.SetString(name, text);
}

// A lone line feed becomes CR LF, as the windows keep addresses.
void StoreLines(LWebDialog& page, LRecord& record, const char* name, int id) {
    LStringLongTemplate<char> text;
    TextToCrLfCopy(page.GetValue(id), text);
    record.SetString(name, text.GetText());
}

// Appends the table's ids to out, separated by semicolons: A and B give "A;B". They are
// HTML-escaped here, so callers insert the result into a quoted attribute with plain %s; escaping
// it once more would garble names holding & or quotes.
void JoinIds(const char* folder, const char* tableName, LStringLongTemplate<char>& out) {
    LRecordTable table;
    table.OpenFolder(folder, tableName);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        if (!out.IsEmpty()) out.AppendChar(';');
        out.AppendFormat("%H", record.GetId());
        walk->Next(record);
    }
    walk->DeleteThis();
}

}  // namespace

LCustomerPropPage::LCustomerPropPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    bool existing = *request.GetParam("id") != 0;
    SetTitle(existing ? "取引先を編集" : "新規取引先を追加");
    heading.Set(title);
    SetDefaultOkUrl("customerlist");
    SetDefaultCancelUrl("customerlist");
    okCaption = "変更を保存";
    if (!existing) request.parameters.SetText("id", "");
    phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    privileges = WebSessionPrivileges(request);
    if (phone) {
        LStringLongTemplate<char> url;
        url.AppendFormat("customstatement?id=%U", request.GetParam("id"));
        LStringShortTemplate<char> cut(url.GetText());
        AddButton("明細書", cut);
        AddTopLinks(kPhoneLinks);
    } else {
        AddTopLinks(kDesktopLinks);
    }
    // Gives the tab script its ranges: name to registration number, shipping address to group, and
    // opening balance to latest invoice. A control whose id lies outside its tab's range would
    // never be hidden or shown with that tab.
    AppendScriptFormat("var nPrivileges = %d;\nvar iMainOptionButton = %d;\nvar iAdditionalOptionsButton = %d;\nvar "
                       "iOtherInfoButton = %d;\nvar iMainOptionStart = %d;\nvar iMainOptionEnd = %d;\nvar "
                       "iAdditonalInfoStart = %d;\nvar iAdditonalInfoEnd = %d;\nvar iOtherInfoStart = %d;\nvar "
                       "iOtherInfoEnd = %d;\n",
                       privileges, kCustomerMainTabId, kCustomerOtherTabId, kCustomerInfoTabId, kCustomerNameId,
                       kCustomerVrnId, kCustomerShipAddressId, kCustomerGroupId, kCustomerOpeningId,
                       kCustomerLastInvoiceId);
    AppendScriptFormat(kTabScript, kCustomerGroupId, kCustomerSalesPersonId);
}

// The stylesheet serves the "hidden" class Build puts on the form's body. It goes into the head so
// that the rows do not appear all at once before the script has arranged the tabs.
void LCustomerPropPage::WriteHead() {
    LWebRecordEditorPage::WriteHead();
    Write("<link href=hidden.css type=\"text/css\" rel=stylesheet>");
}

// Ends with either an existing customer's values or the defaults for a new one. A missing id, a
// damaged record and an unknown name all lead to the defaults, and the request's id is emptied
// along the way because Build reads it again to decide which fields, buttons and digest to write.
void LCustomerPropPage::Load() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    const char* id = request.GetParam("id");
    if (const char* damaged = EditedRecordDamagedMessage(profile, LEditedRecord::kCustomer, id)) {
        // Nothing of it is shown, and the form is no editor of it.
        errorText.SetText(damaged);
        request.parameters.SetText("id", "");
        id = "";
    }
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    if (*id && !customers.OpenRecord(customer, id)) {
        // No such customer: the form adds it under the name asked for.
        SetValue(kCustomerNameId, id);
        request.parameters.SetText("id", "");
        id = "";
    }
    char text[kShortTextSize];
    if (!*id) {
        SetValue(kCustomerActiveId, "1");
        SetIntValue(kCustomerMethodId, 0);
        // A new customer starts from the business's own tax and invoice settings: whether it is
        // exempt by default, the payment terms and the days of credit.
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord tax, invoice;
        misc.OpenRecord(tax, "Tax");
        misc.OpenRecord(invoice, "Invoice");
        SetValue(kCustomerTaxId, tax.GetInt("DefaultExempt", 0) == 1 ? "1" : "");
        int terms = invoice.GetInt("PaymentTerms", 2);
        // Turns stored terms into a drop-down position: 1 gives 0 (cash on delivery), while 2 or
        // more gives 1 (on credit).
        SetIntValue(kCustomerTermsId, terms < 2 ? terms - 1 : 1);
        SetIntValue(kCustomerTermsDaysId, invoice.GetInt("PaymentTermsDays", 30));
        SetValue(kCustomerGroupId, "デフォルト");
        return;
    }
    SetValue(kCustomerNameId, id);
    struct {
        int control;
        const char* name;
    } const texts[] = {{kCustomerContactId, "Contact"}, {kCustomerContactFirstId, "ContactFirst"},
                       {kCustomerVrnId, "CustomerVRN"}, {kCustomerPhoneId, "Phone"},
                       {kCustomerPhone2Id, "Phone2"},   {kCustomerFaxId, "Fax"},
                       {kCustomerEmailId, "Email"},     {kCustomerInfoId, "AdditionalInfo"},
                       {kCustomerNotesId, "Notes"},     {kCustomerSalesPersonId, "SalesPerson"},
                       {kCustomerOldestDueId, "OldestDue"}, {kCustomerLastInvoiceId, "LastInvoice"}};
    // Read as long strings, since notes and similar texts may exceed the short buffer used for the
    // group and the amounts.
    for (const auto& entry : texts) {
        LStringLongTemplate<char> value;
        customer.GetLongString(entry.name, "", value);
        SetValue(entry.control, value.GetText());
    }
    LStringLongTemplate<char> address;
    // The call is given the separate address parts as well as the full text, while Submit writes
    // only the full text back.
    RecordGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country", "FullAddress", address);
    SetValue(kCustomerAddressId, address.GetText());
    address.Empty();
    RecordGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
                         "FullShipAddress", address);
    SetValue(kCustomerShipAddressId, address.GetText());
    SetValue(kCustomerActiveId, customer.GetInt("Active", 1) ? "1" : "");
    int method = customer.GetInt("PreferredMethod", 0);
    SetIntValue(kCustomerMethodId, CustomerMethodPositionOf(method));
    SetValue(kCustomerTaxId, customer.GetInt("Tax", 0) == 1 ? "1" : "");
    int terms = customer.GetInt("PaymentTerms", 2);
    SetIntValue(kCustomerTermsId, terms < 2 ? terms - 1 : 1);
    SetIntValue(kCustomerTermsDaysId, customer.GetInt("PaymentTermsDays", 30));
    customer.GetString("Group", "デフォルト", text);
    SetValue(kCustomerGroupId, text);
    profile.currencyFormat.FormatAmount(customer.GetInt64("OpeningBalance", 0), text, " ", false);
    SetValue(kCustomerOpeningId, text);
    profile.currencyFormat.FormatAmount(customer.GetInt64("Balance", 0), text, " ", false);
    SetValue(kCustomerBalanceId, text);
    // Submit must compare with the same skip list, or an untouched record would look changed. New
    // customers return earlier and have no digest.
    KeepRecordDigest(customer, kCustomerDigestSkip);
}

// A text field that on phones is followed by a dialling link. Typing a new number updates the
// link's target at once; on a desktop there is no such link, which is why the handler tests for it
// first.
void LCustomerPropPage::AddPhoneField(int id, const char* label, int size) {
    BeginRow(id, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' size=%d title='%H' "
           "onchange='var x=document.getElementById(\"TEL%d\");if (x) x.href=\"tel://\" + "
           "encodeURIComponent(this.value);'>",
           id, label, id, id, GetValue(id), size, GetControlTitle(id), id);
    if (phone)
        Printf("<a id=TEL%d name=TEL%d href='tel://%H'><img src='Call.gif' alt='%H' /></a>", id, id, GetValue(id),
               "通話");
    EndRow();
}

// Runs after Load, so an empty id here also covers a damaged or unknown customer. The digest, the
// account figures and the third tab button are written for an existing customer only.
void LCustomerPropPage::Build() {
    bool existing = *request.GetParam("id") != 0;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    IncludeScriptFile("combobox.js");
    // Starts hidden and is revealed by doOnLoad, so the form stays invisible if that script does
    // not run to its end.
    Write("<tbody id='webCustomerPage' class='hidden'>");
    AddHiddenField("id", request.GetParam("id"));
    WebAddBusinessNameField(*this);
    if (existing) WriteDigestField();
    AddTextField(kCustomerNameId, phone ? "お名前：" : "取引先名：", 24);
    AddTextField(kCustomerContactId, phone ? "問い合わせ先：" : "担当者：", 24);
    AddTextField(kCustomerContactFirstId, phone ? "名：" : "担当者の姓：", 24);
    AddTextArea(kCustomerAddressId, "住所：", 4, 0);
    // Named as the business's country names it, as in the window's customer editor.
    char country[260];
    // The address is left empty, so the label follows the business's country and not the one in
    // this customer's address.
    CustomerCountryCodeFor(profile, "", country);
    AddTextField(kCustomerVrnId, CountryRegistration(country).label, 24);
    AddPhoneField(kCustomerPhoneId, phone ? "電話１：" : "電話（主）：", 24);
    AddPhoneField(kCustomerPhone2Id, phone ? "電話2：" : "電話（副）：", 24);
    AddTextField(kCustomerFaxId, "Fax：", 24);
    AddTextField(kCustomerEmailId, "電子メール：", 24);
    AddTextField(kCustomerInfoId, "追加情報：", 24);
    AddCheckBox(kCustomerActiveId, "アクティブな取引先", false);
    AddTextArea(kCustomerShipAddressId, "送付先住所：", 4, 0);
    AddDropDown(kCustomerMethodId, "帳票の処理方法：", kMethodCaptions, true, "");
    AddCheckBox(kCustomerTaxId, "この取引先を非課税扱いにする", false);
    AddDropDown(kCustomerTermsId, "支払条件：", kTermsCaptions, true, "onchange=\"enablectls();\"");
    AddTextField(kCustomerTermsDaysId, "支払期日（日数）：", 24);
    LStringLongTemplate<char> options, attributes;
    JoinIds(profile.dataFolder, "SalesPerson", options);
    attributes.AppendFormat("selectBoxOptions=\"%s\"", options.GetText());
    AddTextFieldEx(kCustomerSalesPersonId, "営業担当者：", attributes.GetText(), 22);
    AddTextArea(kCustomerNotesId, "取引先備考：", 3, 0);
    // Both buffers are appended to, so without emptying them the group list would begin with the
    // sales people.
    options.Empty();
    attributes.Empty();
    JoinIds(profile.dataFolder, "CustomerGroups", options);
    attributes.AppendFormat("selectBoxOptions=\"%s\"", options.GetText());
    AddTextFieldEx(kCustomerGroupId, "取引先グループ：", attributes.GetText(), 22);
    // Only the opening balance can be typed; the other three are shown for information, and Submit
    // does not read them.
    if (existing) {
        AddTextField(kCustomerOpeningId, "繰越金：", 24);
        AddReadOnlyField(kCustomerBalanceId, "残高：", 24);
        AddReadOnlyField(kCustomerOldestDueId, "最も古い支払日：", 24);
        AddReadOnlyField(kCustomerLastInvoiceId, "直近の請求書：", 24);
    }
    BeginRow(kWebNoControl, true, 0);
    // type=button keeps a click on a tab from submitting the form.
    Printf("<button id=%d name=%d value='%H' type=button %s title='%H'>%H</button>", kCustomerMainTabId,
           kCustomerMainTabId, "取引先", "onclick=\"doShowMainOptions();\"", "取引先", "取引先");
    Printf("<button id=%d name=%d value='%H' type=button %s title='%H'>%H</button>", kCustomerOtherTabId,
           kCustomerOtherTabId, "その他", "onclick=\"doShowAdditionalOptions();\"", "その他", "その他");
    if (existing)
        Printf("<button id=%d name=%d value='%H' type=button %s title='%H'>%H</button>", kCustomerInfoTabId,
               kCustomerInfoTabId, "情報", "onclick=\"doShowOtherInfo();\"", "情報", "情報");
    EndRow();
    // Closes the body that starts hidden and opens another, so rows written after this method are
    // not hidden with it.
    Write("</tbody><tbody>");
}

// The days of credit can be typed only while the terms stand at position 1, on credit; at position
// 0 the field is disabled.
void LCustomerPropPage::WriteControlScripts() {
    static const int enableAt[] = {1, -1};
    static const int disableAt[] = {0, -1};
    ScriptEnableBySelection(kCustomerTermsDaysId, kCustomerTermsId, enableAt, disableAt);
}

// The checks on typed fields come first and return before the first store, so a form refused by
// them leaves the customer, the name lists and the documents as they were.
bool LCustomerPropPage::Submit() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    char name[kShortTextSize], email[kShortTextSize];
    GetValueTrimmed(kCustomerNameId, name);
    const char* refusal = CustomerNameRefusal(profile, request.GetParam("id"), name);
    if (refusal) {
        SetError(kCustomerNameId, refusal);
        return false;
    }
    if (RecordNameHasControlCharacter(name)) {
        SetError(kCustomerNameId, kRecordNameControlMessage);
        return false;
    }
    // These fields are later copied through buffers of kShortTextSize characters, so their length
    // is checked here, before any copy is stored.
    static const int kShortFields[] = {kCustomerContactId, kCustomerContactFirstId, kCustomerPhoneId,
                                       kCustomerPhone2Id,  kCustomerFaxId,          kCustomerEmailId,
                                       kCustomerInfoId,    kCustomerVrnId,          kCustomerSalesPersonId};
    if (!WebCheckShortFields(*this, kShortFields)) return false;
    GetValueTrimmed(kCustomerEmailId, email);
    // An empty address is accepted; otherwise the whole field is checked as a list, so several
    // addresses may be given.
    if (*email && !LEmailIsValidAddressList(email)) {
        SetError(kCustomerEmailId, "電子メールアドレスが、無効です。電子メールアドレスは、name@example.jp "
                                   "の形式でなければなりません。");
        return false;
    }
    bool daysOnCredit = GetIntValue(kCustomerTermsId) == 1;
    char days[kShortTextSize];
    GetValueTrimmed(kCustomerTermsDaysId, days);
    char plainDays[kShortTextSize];
    // Converted to half width first, so that a minus sign typed in full width is caught by the
    // same test as a plain one. The days themselves are read from the original text below.
    TypedTextToHalfWidth(days, plainDays);
    if (daysOnCredit && strchr(plainDays, '-')) {
        SetError(kCustomerTermsDaysId, "負の数字は入力できません。正数を入力してください。");
        return false;
    }
    long dayCount = 0;
    char message[kShortTextSize];
    // Read only for credit terms: with cash on delivery the field is disabled, and whatever it
    // holds must not block the save.
    if (daysOnCredit && !PaymentTermsDaysRead(profile.currencyFormat, days, dayCount, message)) {
        SetError(kCustomerTermsDaysId, message);
        return false;
    }
    // A balance brought forward that does not read must not become 0 or wrap the balance.
    int64_t opening = 0;
    if (!TypedMoneyFieldRead(profile.currencyFormat, GetValue(kCustomerOpeningId), "繰越金", opening, message)) {
        SetError(kCustomerOpeningId, message);
        return false;
    }

    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LStringShortTemplate<char> oldId(request.GetParam("id"));
    bool existing = !oldId.IsEmpty();
    bool renamed = false;
    if (existing) {
        // The customer was there when the form was shown; if it has since been deleted or renamed,
        // the save stops instead of creating it again.
        if (!customers.OpenRecord(customer, oldId)) {
            ShowErrorScript(kWebRecordChangedMessage);
            return false;
        }
        // Compares the record with the digest kept by Load, so a change saved meanwhile is not
        // overwritten by this older form.
        if (!RecordUnchanged(customer, kCustomerDigestSkip)) return false;
        // An exact comparison, so changing only upper or lower case counts as a rename too. The
        // new id is set on the opened record, which keeps the fields this form does not store.
        if (strcmp(name, oldId) != 0) {
            if (!customer.SetId(name)) {
                SetError(kCustomerNameId, "取引先名が長すぎます");
                return false;
            }
            renamed = true;
        }
    } else {
        customers.BindRecord(customer, name);
    }

    StoreTrimmed(*this, customer, "Contact", kCustomerContactId);
    StoreTrimmed(*this, customer, "ContactFirst", kCustomerContactFirstId);
    char code[kShortTextSize];
    // Unlike the label in Build, the stored country code takes the typed address into account.
    CustomerCountryCodeFor(profile, GetValue(kCustomerAddressId), code);
    customer.SetString("CustomerCountryCode", code);
    StoreTrimmed(*this, customer, "CustomerVRN", kCustomerVrnId);
    StoreLines(*this, customer, "FullAddress", kCustomerAddressId);
    StoreTrimmed(*this, customer, "Phone", kCustomerPhoneId);
    StoreTrimmed(*this, customer, "Phone2", kCustomerPhone2Id);
    StoreTrimmed(*this, customer, "Fax", kCustomerFaxId);
    customer.SetString("Email", email);
    StoreTrimmed(*this, customer, "AdditionalInfo", kCustomerInfoId);
    customer.SetString("Active", *GetValue(kCustomerActiveId) ? "1" : "0");
    StoreLines(*this, customer, "FullShipAddress", kCustomerShipAddressId);
    long method = GetIntValue(kCustomerMethodId);
    customer.SetInt("PreferredMethod", CustomerMethodCodeAt(int(method)));
    customer.SetInt("Tax", *GetValue(kCustomerTaxId) ? 1 : 0);
    // The reverse of Load's mapping: position 1 is stored as 2 and position 0 as 1.
    customer.SetInt("PaymentTerms", daysOnCredit ? 2 : 1);
    // With cash on delivery the stored days stay as they are, so a customer who had 30 days gets
    // 30 offered again when switched back to credit.
    if (daysOnCredit) customer.SetInt("PaymentTermsDays", static_cast<int>(dayCount));

    char salesPerson[kShortTextSize];
    GetValueTrimmed(kCustomerSalesPersonId, salesPerson);
    // Done so that a name typed for the first time joins the table from which Build fills the list
    // of choices.
    WebEnsureNamedRecord(profile.dataFolder, "SalesPerson", salesPerson);
    customer.SetString("SalesPerson", salesPerson);
    StoreLines(*this, customer, "Notes", kCustomerNotesId);
    char group[kShortTextSize];
    GetValueCopy(kCustomerGroupId, group);
    WebEnsureNamedRecord(profile.dataFolder, "CustomerGroups", group);
    customer.SetString("Group", group);

    // The balance moves under the customer's lock after the save, so a payment recorded
    // meanwhile is not lost.
    bool updateBalance = existing && CustomerBalanceNeedsUpdate(profile, customer, opening, nullptr);
    // Whether the balance must move was settled before this save. If the save fails, the method
    // leaves before the rename and the balance change, so documents do not point to a name that
    // was never stored.
    if (!customers.WriteRecord(customer)) {
        ShowErrorScript(LRecordNotSavedText("取引先を保存できませんでした。").GetText());
        return false;
    }
    if (renamed) {
        // Documents and payments name their customer; they follow the new name as in
        // the windows' invoice editor.
        LPlainTaskMonitor monitor;
        // Carries both names, because documents and payments are still filed under the old one
        // while the customer's record already has the new one.
        LCustomerRenameArgs args;
        args.profile = &profile;
        snprintf(args.oldId, sizeof args.oldId, "%s", oldId.GetText());
        snprintf(args.newId, sizeof args.newId, "%s", name);
        RenameCustomerEverywhere(monitor, args);
    }
    // Comes last and uses the new name, since after a rename the customer is found only under that
    // name.
    if (updateBalance) CustomerStoreOpeningBalance(profile, name, opening);
    return true;
}
