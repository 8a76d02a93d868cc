// The invoice editor's form: header controls, the item table, the totals under it and
// the scripts (the page's variables, editor.js and what runs on load).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/records/InvoiceCustomFields.h"
#include "app/webpages/LInvoicePropPage.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Counts the "no tax" entry too, so at most 31 named taxes are offered.
constexpr int kTaxChoicesMax = 32;
// The position matters: the script run on load enables the days field only for index 1, the terms
// with a number of days.
const char* const kTermsCaptions[] = {"代引き", "売掛け（日数）", nullptr};
const char* const kUseCaptions[] = {"[新規請求書]", "見積書", "注文書", "下書き請求書", nullptr};

// The page's script: the live totals ask for the rows' totals with the header's tax
// choices and shipping.
constexpr const char* kPageScript =
    "function testInput() {var b = document.getElementById(szDiscountPercentageButton);if (b) b.disabled = "
    "(iDiscountFixed != iNoDiscountFixedItem);disableSubmitButtons();if (!bAllowEditing) return;var d = "
    "document.getElementById(213);if (!d || !trimAll(d.value)) return;var days = document.getElementById(117);if "
    "(days && !days.disabled && !IsNumber(days.value)) return;var sc = document.getElementById(138);if (sc && "
    "LShippingRefusal(sc.value)) return;if (!testListInput()) return;enableSubmitButtons();if (nPrivileges != 3) {if "
    "(!bNewInvoice) hidePayButton(); else enablePayButton();}}\n"
    "function generateRequestTax() {var t = document.getElementById(123);var sc = document.getElementById(138);var "
    "st = document.getElementById(215);cbTaxSelChange('pdltaxselchange?cbtax=' + (t ? t.selectedIndex : 0) + "
    "'&sc=' + encodeURIComponent(sc ? sc.value : '0') + '&cbshtax=' + (st ? st.selectedIndex : 0), '109');}\n";

// One list of custom fields: one field is a labelled input; several a drop-down of the
// names beside one input, which the page's script keeps in step with the hidden inputs.
void WriteCustomFields(LWebDialog& page, const std::vector<LTextPair>& fields, int listId, int inputId,
                       const char* which) {
    // An empty list must leave before BeginRow, both to avoid an empty row and because fields[0]
    // is read below.
    if (fields.empty()) return;
    page.BeginRow(inputId, false, 0);
    if (fields.size() == 1) {
        page.Printf("<label for=%d id=label%d>%H</label></td><td>", inputId, inputId, fields[0].name.c_str());
    } else {
        // The suffix completes the handler's name: "Top" calls doOnChangeCustomFieldsPullDownTop,
        // so each list has its own pair of functions.
        page.Printf("</td><td><select id=%d name=%d onchange=\"doOnChangeCustomFieldsPullDown%s();\" "
                    "onblur=\"doOnChangeCustomFieldsPullDown%s();\">",
                    listId, listId, which, which);
        // An option's value joins index and name, such as "0$Color", so two fields with the same
        // name still have different values.
        for (size_t k = 0; k < fields.size(); k++)
            page.Printf("<option value=\"%d$%H\"%s>%H</option>", static_cast<int>(k), fields[k].name.c_str(),
                        k == 0 ? " selected" : "", fields[k].name.c_str());
        page.Write("</select> ");
    }
    // Starts with the first field's value, matching the option preselected above.
    page.Printf("<input id=%d name=%d type=text size=24 value=\"%H\" onblur=\"doOnChangeCustomFieldsEdit%s();\">",
                inputId, inputId, fields[0].value.c_str(), which);
    page.EndRow();
}

// The visible input shows one field at a time, so every field also gets a hidden input that
// carries its value in the post.
void WriteCustomFieldInputs(LWebDialog& page, const std::vector<LTextPair>& fields, char list) {
    for (size_t k = 0; k < fields.size(); k++) {
        std::string input = InvoiceCustomFieldInput(list, fields[k], k);
        page.Printf("<tr><td style='padding:0px'><input name=\"%H\" id=\"%H\" type=hidden value=\"%H\"></td></tr>",
                    input.c_str(), input.c_str(), fields[k].value.c_str());
    }
}

// Writes a script array: fields Color and Size give var aFieldNamesTop = ["Color", "Size"]; and an
// empty list gives []. The names are escaped so that a quote in one cannot end its string early.
void AppendNames(LStringLongTemplate<char>& out, const char* variable, const std::vector<LTextPair>& fields) {
    out.AppendFormat("var %s = [", variable);
    for (size_t k = 0; k < fields.size(); k++) {
        out.Append(k ? ", \"" : "\"");
        LWebScriptEscape(out, fields[k].name.c_str());
        out.Append("\"");
    }
    out.Append("];\n");
}

}  // namespace

void LInvoicePropPage::WriteHeaderControls(LProfile& business, const LRecord& tax, const LCustomFieldLists& fields) {
    WriteCustomerControl(business, fixed);
    // A source document named in the request, an existing invoice or a fixed form settles what the
    // invoice is made from, so both drop-downs for it are then disabled.
    bool fromSource = *request.GetParam("orderid") || *request.GetParam("quoteid") || *request.GetParam("fromdraftid");
    bool existing = *request.GetParam("origid") != 0;
    AddDropDown(kInvoiceUseId, "流用：", kUseCaptions, true,
                fromSource || existing || fixed ? "disabled" : "onchange=\"generateRequestUse();\"");
    const char* const noOptions[] = {nullptr};
    // Both name the document the invoice is made from, the customer's own order number
    // is a field of its own: the labels say which is which.
    AddDropDown(kInvoiceUseNumberId, "流用元の番号：", noOptions, true,
                fromSource || existing || fixed ? "disabled" : "onchange=\"generateRequestSelect();\"");
    WebWriteTextField(*this, kInvoiceOrderNumberId, "流用元の注文番号：", "readonly", 24, true);
    WriteDateField();
    AddDropDown(kInvoiceTermsId, "支払条件：", kTermsCaptions, true, "onchange=\"doChangePaymentTerms();\"");
    WebWriteTextField(*this, kInvoiceTermsDaysId, "日数：", "onblur=\"doChangeDays();\"", 24, true);
    WriteIdCombo(business, kInvoiceShipById, "発送方法：", "ShipBy");
    // Shipping and its tax choice feed the live totals, so both are locked together when the page
    // is view-only or shows old rates.
    WebWriteTextField(*this, kInvoiceShippingId, "送料：",
                      viewOnly || oldRateView ? "readonly" : "onblur=\"doChangeShippingCost();\"", 24, true);
    // The captions point into names, so both arrays must stay alive until the drop-down has been
    // added. The extra caption keeps a closing null even when the list is full.
    char names[kTaxChoicesMax][kShortTextSize] = {};
    const char* captions[kTaxChoicesMax + 1] = {};
    int count = 0;
    captions[count++] = kTaxNameNone;
    // The position in the drop-down equals the tax number, with 0 for none. A TaxSystem of 2 gives
    // three choices; one of 40 stops after tax 31, when count reaches 32.
    for (int n = 1; n <= tax.GetInt("TaxSystem", 0) && count < kTaxChoicesMax; n++) {
        GetTaxName(tax, n, names[count]);
        captions[count] = names[count];
        count++;
    }
    AddDropDown(kInvoiceShippingTaxId, "送料への課税：", captions, true,
                viewOnly || oldRateView ? "disabled" : "onchange=\"doChangeShippingCost();\"");
    WebWriteTextField(*this, kInvoiceTrackingId, "配送伝票番号：", "", 24, true);
    WebWriteTextField(*this, kInvoiceCustomerPoId, "取引先の注文番号：", "", 24, true);
    WriteIdCombo(business, kInvoiceSalesPersonId, "営業担当者：", "SalesPerson");
    WriteTaxChoice(fixed);
    WriteAddresses();
    // The ids are the drop-down's and then the input's; the bottom list uses its own pair, since
    // both lists can be on the page at once.
    WriteCustomFields(*this, fields.top, 510, 511, "Top");
    WriteNotes();
    WriteCustomFields(*this, fields.bottom, 512, 513, "Bottom");
    AddSpacer(1);
}

// The custom fields are loaded once and then used for the visible controls, the hidden inputs and
// the script's counts and names. All of these go by position, so they must come from the same
// lists in the same order.
void LInvoicePropPage::WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) {
    LRecord settings;
    WebReadMiscRecord(business, "Invoice", settings);
    LCustomFieldLists fields;
    InvoiceLoadDocumentCustomFields(settings, draft, fields);
    WriteRenameChoices();
    WriteHeaderControls(business, tax, fields);
    WriteItemsAndTotals(business, tax, fixed, true);
    // The letters keep the inputs of the two lists apart when a field of the same name stands at
    // the same position in both.
    WriteCustomFieldInputs(*this, fields.top, 'T');
    WriteCustomFieldInputs(*this, fields.bottom, 'B');

    LStringLongTemplate<char> data;
    AppendScriptData(business, data);
    // Without an "origid" the invoice counts as new; testInput reads this variable when it sets
    // the pay button.
    data.AppendFormat("var bNewInvoice = %d;\n", *request.GetParam("origid") ? 0 : 1);
    data.AppendFormat("var iFieldsCountTop = %d;\nvar iFieldsCountBottom = %d;\n", static_cast<int>(fields.top.size()),
                      static_cast<int>(fields.bottom.size()));
    AppendNames(data, "aFieldNamesTop", fields.top);
    AppendNames(data, "aFieldNamesBottom", fields.bottom);
    data.Append(kPageScript);
    // The body of EvOnLoad is left open here, with no closing brace, when the text goes to
    // EndPageScript. Anything appended in between becomes part of that function.
    data.AppendFormat("function EvOnLoad() {createEditableSelect(document.getElementById(%d));"
                      "document.getElementById(%d).disabled = (document.getElementById(%d).selectedIndex != 1);",
                      kInvoiceShipById, kInvoiceTermsDaysId, kInvoiceTermsId);
    EndPageScript(data);
}

// List 'T', field Color and position 0 give "TColor0". The position keeps equal names within a
// list distinct, so code that looks up a posted value must count the fields in the same order as
// the form did.
std::string InvoiceCustomFieldInput(char list, const LTextPair& field, size_t k) {
    return std::string(1, list) + field.name + std::to_string(k);
}
