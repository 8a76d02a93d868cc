/*
 * Builds the page that lists the items of the session's business, with a narrower table for
 * phones. One pass over the "Items" folder turns each record into a row, using LItemListReader for
 * the displayed texts and the values to sort by. Columns are declared first and cells are appended
 * in the same order, so a change to one must be made to the other for both layouts. View-only
 * users get no edit or delete icons and no button for a new item.
 */
#include "app/webpages/LItemListPage.h"

#include <cstdio>

#include "app/records/BusinessFormat.h"
#include "app/records/ItemRoutines.h"
#include "app/records/ItemListRows.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

// The entry with null pointers ends the list and must stay last.
const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/itemslistweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

}  // namespace

LItemListPage::LItemListPage(LWebRequest& request) : LWebListPage(request, "品目一覧") { AddTopLinks(kTopLinks); }

void LItemListPage::Build() {
    bool viewOnly = WebSessionPrivileges(request) == kWebPrivilegeViewOnly;
    bool phone = LWebIsMobileBrowser(request.GetHeader("User-Agent"));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LRecord settings;
    WebReadMiscRecord(profile, "Invoice", settings);
    // The business can rename these two columns in its "Invoice" settings; the Japanese texts are
    // the fallbacks.
    char codeTitle[kShortTextSize], descriptionTitle[kShortTextSize];
    settings.GetString("ItemcodeColumnTitle", "品目コード", codeTitle);
    settings.GetString("DescriptionColumnTitle", "品名", descriptionTitle);

    LWebListTable table;
    table.SetSortFromRequest(request, 0, true);
    if (phone) {
        table.AddColumn(codeTitle, 45, kWebAlignLeft, true, nullptr);
        table.AddColumn("価格", 25, kWebAlignRight, true, nullptr);
        table.AddColumn("数量", 15, kWebAlignRight, true, nullptr);
    } else {
        table.AddColumn(codeTitle, 12, kWebAlignLeft, true, nullptr);
        table.AddColumn(descriptionTitle, 15, kWebAlignLeft, true, nullptr);
        table.AddColumn("税金", 12, kWebAlignRight, true, nullptr);
        table.AddColumn("販売価格", 12, kWebAlignRight, true, nullptr);
        table.AddColumn("数量", 12, kWebAlignRight, true, nullptr);
        table.AddColumn("前回使用日", 12, kWebAlignRight, true, nullptr);
    }
    if (!viewOnly) {
        // Phones have no edit column; there the item code's link is the way to the item's page.
        if (!phone) table.AddColumn("編集", 2, kWebAlignCenter, false, nullptr);
        table.AddColumn(phone ? "" : "削除", 2, kWebAlignCenter, false, nullptr);
    }
    // Counted from zero: on a phone the code is column 0, price 1 and quantity 2. On the wide page
    // description and tax come between, so price is 3 and quantity 4. Adding a column before the
    // price means changing these numbers.
    int priceColumn = phone ? 1 : 3;

    LItemListReader reader(profile);
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    // The enumerator loads each record into item, and the loop ends when item is no longer bound.
    // An empty folder therefore gives a table without rows.
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    while (item.IsBound()) {
        LWebNumericListRow* row = new LWebNumericListRow;
        // Price and quantity are marked numeric so that 9 sorts before 10; compared as text, "10"
        // would come first.
        row->AddNumericColumn(priceColumn);
        row->AddNumericColumn(priceColumn + 1);
        const char* id = item.GetId();
        // The id is escaped for its place: %U within the address and %H for the visible text. The
        // raw id is the sort key.
        row->AddCellWithSortKey(id, "<a href=\"itemprop?id=%U\">%H</a>&nbsp;&nbsp;", id, id);
        LItemRowTexts texts;
        reader.Texts(item, texts);
        char key[kShortTextSize];
        if (!phone) {
            row->AddCell("%H", texts.description.c_str());
            row->AddCell("%H", texts.tax.c_str());
        }
        // The key is the plain number, free of currency signs and grouping: 1234.5 becomes
        // "1234.500000" however the price is displayed.
        snprintf(key, sizeof key, "%.6f", texts.priceValue);
        row->AddCellWithSortKey(key, "%H", texts.price.c_str());
        snprintf(key, sizeof key, "%.6f", texts.quantityValue);
        row->AddCellWithSortKey(key, "%H", texts.quantity.c_str());
        // Sorting uses the separate day value, since dates in display format need not sort in time
        // order.
        if (!phone) row->AddCellWithSortKey(texts.lastUsedDay.c_str(), "%H", texts.lastUsed.c_str());
        LStringLongTemplate<char> query;
        query.AppendFormat("id=%U", id);
        // The row's query names the item for the icon links, which are given just a page name. The
        // text is cut to the size of the field.
        snprintf(row->query, sizeof row->query, "%s", query.GetText());
        if (!viewOnly) {
            if (!phone) row->AddIconLinkCell("itemprop", "edit.gif", "品目を編集");
            row->AddIconLinkCell("itemdelete", "trash.gif", "品目を削除");
        }
        // The row is handed to the table here and is not used or deleted by this loop afterwards.
        table.AddRow(row);
        walk->Next(item);
    }
    // The enumerator is released through its own DeleteThis, after the last use of walk.
    walk->DeleteThis();

    // The address has no id, so the item page opens for a new item; saving and cancelling both
    // return to this list.
    if (!viewOnly)
        Printf("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
               "itemprop?onok=itemlist&oncancel=itemlist", "新規品目を追加");
    Write("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td "
          "height=\"15\">&nbsp;</td></tr></table>");
    IncludeScriptFile("table.js");
    table.Write(*this, 100, false);
    Write("<p>");
}
