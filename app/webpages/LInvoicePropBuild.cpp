// The invoice editor's form: header controls, the item table, the totals under it and
// the scripts (the page's variables, editor.js and what runs on load).
#include <cstdio>
#include <cstring>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr int kTaxChoicesMax = 32;
const char* const kTermsCaptions[] = {"代引き", "売掛け（日数）", nullptr};
const char* const kUseCaptions[] = {"[新規請求書]", "見積書", "注文書", "下書き請求書", nullptr};
const char* const kTaxChoiceCaptions[] = {"デフォルト", "非課税", nullptr};

// The ids of a table, each HTML-escaped, joined by ";".
void TableIds(const char* dataFolder, const char* table, LStringLongTemplate<char>& out) {
    LRecordTable records;
    records.OpenFolder(dataFolder, table);
    LRecord record;
    LRecordEnumerator* walk = records.EnumerateRecords(record);
    for (bool first = true; record.IsBound(); first = false) {
        if (!first) out.AppendChar(';');
        out.AppendFormat("%H", record.GetId());
        walk->Next(record);
    }
    walk->DeleteThis();
}

// The page's script: the live totals ask for the rows' totals with the header's tax
// choices and shipping.
constexpr const char* kPageScript =
    "function testInput() {var b = document.getElementById(szDiscountPercentageButton);if (b) b.disabled = "
    "(iDiscountFixed != iNoDiscountFixedItem);disableSubmitButtons();if (!bAllowEditing) return;var d = "
    "document.getElementById(213);if (!d || !trimAll(d.value)) return;var days = document.getElementById(117);if "
    "(days && !days.disabled && !IsNumber(days.value)) return;var sc = document.getElementById(138);if (sc && "
    "!IsCurrency(sc.value)) return;if (!testListInput()) return;enableSubmitButtons();if (nPrivileges != 3) {if "
    "(!bNewInvoice) hidePayButton(); else enablePayButton();}}\n"
    "function generateRequestTax() {var t = document.getElementById(123);var sc = document.getElementById(138);var "
    "st = document.getElementById(215);cbTaxSelChange('pdltaxselchange?cbtax=' + (t ? t.selectedIndex : 0) + "
    "'&sc=' + encodeURIComponent(sc ? sc.value : '0') + '&cbshtax=' + (st ? st.selectedIndex : 0), '109');}\n";

}  // namespace

void LInvoicePropPage::WriteRenameChoices() {
    BeginRow(kInvoiceRenameTableId - 1, true, 0);
    Printf("<table border=0 id=%d class='hidden' width=\"100%%\"><tr><td><b>%H</b></td></tr>", kInvoiceRenameTableId,
           "取引先名が変更されています。以下のいずれかの作業を選択してください：");
    struct {
        int id;
        const char* script;
    } const radios[] = {{kInvoiceRenameId, "EnableCustomerPDL()"},
                        {kInvoiceNewCustomerId, "EnableCustomerPDL()"},
                        {kInvoiceKeepEditingId, "doOnClickSaveCustRadioDoNothing()"}};
    for (const auto& radio : radios)
        Printf("<tr><td><input type=radio name=rbg%d id=%d value=%d onclick=\"%s\"><label for=%d id=label%d></label>"
               "<div id=%d style='font-size:small'></div></td></tr>",
               radio.id / 100, radio.id, radio.id, radio.script, radio.id, radio.id, radio.id + 100);
    Write("</table>");
    EndRow();
}

void LInvoicePropPage::WriteHeaderControls(LProfile& business, const LRecord& tax) {
    // The customer: the list of every customer and the text the form posts.
    BeginRow(kInvoiceCustomerId, false, 0);
    Printf("<label for=%d>%H</label></td><td><select id=%d name=%d %s onchange=\"onCustomerSelChange(%d)\">"
           "<option value=\"\"></option>",
           kInvoiceCustomerId, "取引先：", kInvoiceCustomerListId, kInvoiceCustomerListId, fixed ? "disabled" : "",
           kInvoiceCustomerListId);
    {
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        LRecord customer;
        LRecordEnumerator* walk = customers.EnumerateRecords(customer);
        for (int i = 1; customer.IsBound(); i++) {
            Printf("<option value=\"%d$%H\"%s>%H</option>", i, customer.GetId(),
                   strcmp(customer.GetId(), GetValue(kInvoiceCustomerId)) == 0 ? " selected" : "", customer.GetId());
            walk->Next(customer);
        }
        walk->DeleteThis();
    }
    Printf("</select> <input type=text id=%d name=%d size=24 maxlength=260 value=\"%H\" %s "
           "onchange=\"onCustomerEditChange(%d)\">",
           kInvoiceCustomerId, kInvoiceCustomerId, GetValue(kInvoiceCustomerId), fixed ? "readonly" : "",
           kInvoiceCustomerId);
    EndRow();
    bool fromSource = *request.GetParam("orderid") || *request.GetParam("quoteid") || *request.GetParam("fromdraftid");
    bool existing = *request.GetParam("origid") != 0;
    AddDropDown(kInvoiceUseId, "流用：", kUseCaptions, true,
                fromSource || existing || fixed ? "disabled" : "onchange=\"generateRequestUse();\"");
    const char* const noOptions[] = {nullptr};
    AddDropDown(kInvoiceUseNumberId, "番号：", noOptions, true,
                fromSource || existing || fixed ? "disabled" : "onchange=\"generateRequestSelect();\"");
    AddTextFieldEx(kInvoiceOrderNumberId, "注文番号：", "readonly", 24);
    AddTextFieldEx(kInvoiceDateId, "日付：", "maxlength=15 onchange=\"doChangeDate();\"", 15);
    AddDropDown(kInvoiceTermsId, "支払条件：", kTermsCaptions, true, "onchange=\"doChangePaymentTerms();\"");
    AddTextFieldEx(kInvoiceTermsDaysId, "日数：", "onblur=\"doChangeDays();\"", 24);
    LStringLongTemplate<char> choices;
    TableIds(business.dataFolder, "ShipBy", choices);
    BeginRow(kInvoiceShipById, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d size=22 value=\"%H\" selectBoxOptions=\"%s\">",
           kInvoiceShipById, "発送方法：", kInvoiceShipById, kInvoiceShipById, GetValue(kInvoiceShipById),
           choices.GetText());
    EndRow();
    AddTextFieldEx(kInvoiceShippingId, "送料：", viewOnly || oldRateView ? "readonly" : "onblur=\"doChangeShippingCost();\"",
                   24);
    char names[kTaxChoicesMax][kShortTextSize] = {};
    const char* captions[kTaxChoicesMax + 1] = {};
    int count = 0;
    captions[count++] = kTaxNameNone;
    for (int n = 1; n <= tax.GetInt("TaxSystem", 0) && count < kTaxChoicesMax; n++) {
        GetTaxName(tax, n, names[count]);
        captions[count] = names[count];
        count++;
    }
    AddDropDown(kInvoiceShippingTaxId, "送料への課税：", captions, true,
                viewOnly || oldRateView ? "disabled" : "onchange=\"doChangeShippingCost();\"");
    AddTextField(kInvoiceTrackingId, "配送伝票番号：", 24);
    AddTextField(kInvoiceCustomerPoId, "注文番号：", 24);
    choices.Empty();
    TableIds(business.dataFolder, "SalesPerson", choices);
    BeginRow(kInvoiceSalesPersonId, false, 0);
    Printf("<label for=%d>%H</label></td><td><input id=%d name=%d size=22 value=\"%H\" selectBoxOptions=\"%s\">",
           kInvoiceSalesPersonId, "営業担当者：", kInvoiceSalesPersonId, kInvoiceSalesPersonId,
           GetValue(kInvoiceSalesPersonId), choices.GetText());
    EndRow();
    AddDropDown(kInvoiceTaxId, "税金：", kTaxChoiceCaptions, true,
                fixed ? "disabled" : "onchange=\"pdlCustomerTaxSelChange();\"");
    AddTextArea(kInvoiceAddressId, "請求先：", 3, 0);
    AddTextArea(kInvoiceShipAddressId, "送付先：", 3, 0);
    AddTextArea(kInvoiceNotesId, "メモ：", 2, 0);
    AddTextArea(kInvoiceInternalNotesId, "社内メモ：", 2, 0);
    AddSpacer(1);
}

void LInvoicePropPage::WriteTotalsBlock(const LRecord& tax) {
    auto cell = [&](const char* id) {
        Printf("<tr><td colspan=\"6\"><div id=\"%s\" style=\"visibility:hidden\" align=\"right\"><b></b></div></td></tr>",
               id);
    };
    BeginRow(kWebNoControl, true, 0);
    Write("<table width=\"100%\">");
    cell("textst");
    cell("textsc");
    for (int n = 1; n <= tax.GetInt("TaxSystem", 0) || n == 1; n++) {
        char id[32];
        snprintf(id, sizeof id, "text%d", n);
        cell(id);
    }
    cell("textt");
    Write("</table>");
    EndRow();
}

void LInvoicePropPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LRecord tax, options;
    WebReadMiscRecord(business, "Tax", tax);
    WebReadMiscRecord(business, "Options", options);
    bool hideDiscount = options.GetBool("DontShowDiscountColumn", 1);
    const char* id = request.GetParam("id");
    LInvoiceRecord draft;
    int rows = 0, discountRow = -2;
    if (*id && WebIsSafeDocumentId(id) && business.draftInvoices->OpenRecord(draft.record, id)) {
        rows = draft.GetItemCount();
        int fixedLine = draft.GetFixedPercentageDiscountItem();
        if (fixedLine >= 0) discountRow = fixedLine + 1;
    }

    Write("<style> table.hidden { display: none } </style>");
    IncludeScriptFile("combobox.js");
    IncludeScriptFile("editor.js");
    AddHiddenField("profile", request.session.GetValue("profile", ""));
    AddHiddenField("type", type);
    AddHiddenField("id", id);
    AddHiddenField("origid", request.GetParam("origid"));
    if (oldRateView) AddHiddenField("oldrate", "true");
    WriteRenameChoices();
    WriteHeaderControls(business, tax);
    WebEditorWriteItemTable(*this, business, rows, hideDiscount, fixed);
    if (!fixed) {
        BeginRow(kWebNoControl, true, 0);
        Printf("<button id=148 name=148 type=button onclick=\"doAddRow(0);\">%H</button> "
               "<button id=235 name=235 type=button onclick=\"doAddRow(1);\">%H</button> "
               "<button id=236 name=236 type=button onclick=\"doAddRow(2);\">%H</button> "
               "<button id=237 name=237 type=button onclick=\"showDiscountColumn();\">%H</button>",
               "品目を追加", "定額割引", "低率割引", "品目ごとに割引き");
        EndRow();
    }
    WriteTotalsBlock(tax);
    AddHiddenIntField("iDiscountFixed", discountRow);

    LStringLongTemplate<char> data;
    WebEditorAppendScriptData(*this, business, data);
    WebEditorAppendDeleteRowScript(request.path, data);
    data.AppendFormat("var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n", -2, 236);
    data.AppendFormat("var bNewInvoice = %d;\nvar bAllowEditing = %s;\n", *request.GetParam("origid") ? 0 : 1,
                      oldRateView ? "false" : "true");
    data.AppendFormat("var bDontShowDiscountColumn = %s;\nvar iDiscountFixed = %d;\nvar szDiscountText = '%V';\n",
                      hideDiscount ? "true" : "false", discountRow, kWebDiscountCode);
    data.Append(kPageScript);
    data.AppendFormat("function EvOnLoad() {createEditableSelect(document.getElementById(%d));"
                      "createEditableSelect(document.getElementById(%d));"
                      "document.getElementById(%d).disabled = (document.getElementById(%d).selectedIndex != 1);",
                      kInvoiceSalesPersonId, kInvoiceShipById, kInvoiceTermsDaysId, kInvoiceTermsId);
    for (int r = 0; r < rows && !fixed; r++)
        data.AppendFormat("createEditableSelect(document.getElementById(%d));"
                          "createEditableSelect(document.getElementById(%d));",
                          kWebItemRowBase + kWebItemRowIds * r + 1, kWebItemRowBase + kWebItemRowIds * r + 2);
    data.Append("testInput();generateRequestTax();}\n");
    AppendScriptFormat("%s", data.GetText());
}
