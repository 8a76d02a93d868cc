/*
 * Describes the quote list to the shared document list code through one kind table, which holds
 * its captions, columns, draft kinds, walk and row builder. MakeRow turns one quote entry into one
 * table row, in a wide or a phone layout. The cells it adds must follow the order of the column
 * table for that layout, so a change to one needs the same change in the other.
 */
#include "app/webpages/LQuoteListPage.h"

#include "app/records/LDocumentRecord.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"

namespace {

// Two captions for each choice, the wording that shows it and then its plain name, so entries are
// added or moved in pairs.
const char* const kTabCaptions[] = {"記録済みを表示", "記録済み", "下書きを表示", "下書き", "全てを表示", "全て"};

// The columns marked kListColumnEditors are the ones MakeRow fills only when viewOnly is off; the
// mark and that test have to agree or the cells shift under the wrong headings.
const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12), ListLeft("見積書", 8), ListLeft("取引先", 20), ListLeft("営業担当者", 12), ListRight("金額", 14),
    ListIcon("注文書作成", kListColumnEditors, 8), ListIcon("請求書作成", kListColumnEditors, 8), ListIcon("編集"),
    ListIcon("電子メール"), ListIcon("PDF"), ListIcon("印刷"), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("見積書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};

// A recorded quote converts into an order while open ("Status" 0) and into an invoice
// until one was made from it ("Status" 2).
LWebListRow* MakeRow(LDocumentListRowsRequest& asked, LDocumentListRows& shared, const LDocumentListEntry& quote) {
    const LRecord& record = quote.document.record;
    const char *id = quote.id, *type = asked.type;
    LWebNumericListRow* row = DocumentListStartRow(quote.date, id, quote.drafts, asked.phone, quote.edit);
    DocumentListAddCustomerCell(*row, quote.customer);
    if (!asked.phone) {
        DocumentListAddSalesCells(*row, asked.business, quote, 4, " ");
        if (!asked.viewOnly) {
            // For a recorded quote, status 0 offers both conversions, 1 only the invoice and 2
            // neither.
            int status = quote.drafts ? 0 : record.GetInt("Status", 0);
            shared.AddConversionCell(*row, !quote.drafts && status == 0, "quoteco", id, "place_order.gif",
                                     "注文書作成");
            shared.AddConversionCell(*row, !quote.drafts && status != 2, "quoteci", id, "create_invoice.gif",
                                     "請求書作成");
        }
        row->AddIconLinkCell(quote.edit, "edit.gif", "見積書編集");
        shared.AddOutputIcons(*row, 3, "見積書", "quoteprintview", id);
    }
    if (!asked.viewOnly) DocumentListAddDeleteCell(*row, "quotedelete", type, id, "見積書を削除");
    return row;
}

}  // namespace

// Opening the list drops a quote editor's working draft left behind, and an invoice
// editor's opened from it.
const LDocumentListPageKind kQuoteListPageKind = {
    "見積書一覧", "help/quoteslistweb.html", {kWebListQuotes, "quote", ""}, "Quotes",
    kTabCaptions, 3, {kWebDraftQuote, kWebDraftInvoice}, nullptr, "新規見積書を追加", nullptr,
    kColumns, kPhoneColumns, nullptr, nullptr, DocumentListWalkOf<LQuoteRecord>, MakeRow, nullptr, nullptr};

void WebHandleQuoteList(LWebRequest& request) { WebProcessDocumentList(request, kQuoteListPageKind); }
