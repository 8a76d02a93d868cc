/*
 * Builds JavaScript declarations as text in a buffer the caller passes in, so that the page's
 * script finds its data in global variables. One function writes the account's privileges, the
 * catalogue and the tax choices, then calls the money format writer, which can also be used alone.
 * Text values go through Quoted, which adds the quotes and the script escaping; numbers are
 * formatted directly. Everything is appended, so what the buffer already holds stays in front.
 */
#include "app/webpages/WebEditorScripts.h"

#include <cstring>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

namespace {

// Escaped for an inline script element: "</script>" or a quote in a name ends nothing.
void Quoted(LStringLongTemplate<char>& out, const char* text) {
    out.AppendChar('"');
    LWebScriptEscape(out, text);
    out.AppendChar('"');
}

}  // namespace

void WebEditorAppendScriptData(LWebDialog& page, LProfile& business, LStringLongTemplate<char>& out) {
    const LCurrencyFormat& format = business.currencyFormat;
    out.AppendFormat("var nPrivileges = %d;\nvar aItems = new Array();\nvar aItemTax = new Array();\n",
                     WebSessionPrivileges(page.request));
    LRecordTable catalogue;
    catalogue.OpenFolder(business.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = catalogue.EnumerateRecords(item);
    // An unbound item ends the walk, so an empty catalogue leaves aItems empty. i rises once per
    // record, which keeps the array without gaps.
    for (int i = 0; item.IsBound(); i++) {
        LStringLongTemplate<char> description;
        item.GetLongString("Description", "", description);
        int digits = item.GetInt("ValueDigits", -1);
        // An item without its own ValueDigits reads as -1, and its price takes the currency's
        // decimals.
        if (digits < 0) digits = format.currencyDecimals;
        char price[kShortTextSize];
        FormatMoney(format, item.GetInt64("Value", 0), price, "", digits, false, true, true);
        // The warning level counts only for an item with managed inventory and a level above 0;
        // otherwise the script gets 0.
        double warn = item.GetBool("ManageInventory", 0) && item.GetDouble("WarnQuantity") > 0
                          ? item.GetDouble("WarnQuantity")
                          : 0;
        out.AppendFormat("aItems[%d] = [", i);
        Quoted(out, item.GetId());
        out.Append(", ");
        Quoted(out, description.GetText());
        out.Append(", ");
        Quoted(out, price);
        out.AppendFormat(", %d, %f, %f];\n", item.GetInt("TaxRate", 0), warn, item.GetDouble("Quantity"));
        walk->Next(item);
    }
    walk->DeleteThis();
    LRecord tax;
    WebReadMiscRecord(business, "Tax", tax);
    int taxCount = tax.GetInt("TaxSystem", 0);
    // Numbers the entries in the order written, so a position depends on the tax count: with two
    // taxes, 0 is the default, 1 is no tax, and 2 and 3 are the taxes themselves; without taxes, 0
    // is no tax.
    int choice = 0;
    auto taxChoice = [&](const char* name) {
        out.AppendFormat("aItemTax[%d] = ", choice++);
        Quoted(out, name);
        out.Append(";");
    };
    if (taxCount >= 1) taxChoice("デフォルト");
    taxChoice(kTaxNameNone);
    for (int n = 1; n <= taxCount; n++) {
        char name[kShortTextSize];
        TaxEntryDistinctName(tax, n, name);
        taxChoice(name);
    }
    // Index 0 is the default entry when a tax exists, else the no-tax entry.
    out.AppendFormat("\nvar iTaxRatesCount = %d;\nvar iDefaultTaxRate = 0;\n", taxCount);
    WebEditorAppendMoneyFormat(format, out);
    out.AppendFormat("var bSmallScreen = %s;\n",
                     LWebIsMobileBrowser(page.request.GetHeader("User-Agent")) ? "true" : "false");
}

void WebEditorAppendMoneyFormat(const LCurrencyFormat& format, LStringLongTemplate<char>& out) {
    out.Append("var cDecimalCharacter = new String(");
    Quoted(out, format.decimalSeparator);
    out.AppendFormat(");\nvar iCurrencyDigits = %d;\nvar szCurrencySymbol = new String(", format.currencyDecimals);
    Quoted(out, format.currencySymbol);
    out.Append(");\nvar szThousandsSymbol = new String(");
    Quoted(out, format.groupSeparator);
    out.AppendFormat(");\nvar iCurrencyOrder = %d;\n", format.symbolPosition);
    out.AppendFormat("var nCurrencySymbolLength = %d;\nvar iNumberOfDigitsAfterDecimalPoint = %d;\n",
                     static_cast<int>(strlen(format.currencySymbol)), format.decimals);
}

void WebEditorAppendDeleteRowScript(const char* path, LStringLongTemplate<char>& out) {
    // The invoice wording stands for any path not matched below.
    const char* question = "選択した品目を請求書から削除します。よろしいですか？";
    if (strcmp(path, "quoteprop") == 0) question = "選択した項目を見積書から削除します。よろしいですか？";
    else if (strcmp(path, "orderprop") == 0) question = "選択した項目を注文書から削除します。よろしいですか？";
    else if (strcmp(path, "creditnoteprop") == 0) question = "選択した項目を貸方票から削除します。よろしいですか？";
    out.Append("function doDeleteRow(obj) {doDeleteRowWith(obj, ");
    Quoted(out, question);
    out.Append(");}\n");
}
