/*
 * Describes the invoice list to the shared document list code: its captions, column tables and row
 * builders are gathered in kInvoiceListPageKind. The walk over invoice records goes with two
 * builders, MakeRow for recorded invoices and drafts and MakeRecurringRow for recurring ones. Each
 * adds its cells from left to right, so their order must follow the column tables. Cells that
 * carry a sort key separate from their text let dates and amounts sort by value.
 */
#include "app/webpages/LInvoiceListPage.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "app/records/DamagedListMark.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"

namespace {

// Two strings to a tab, the longer wording first: recorded, drafts, both, recurring.
const char* const kTabCaptions[] = {"記録済みを表示", "記録済み", "下書きを表示", "下書き",
                                    "記録済みと下書きの両方を表示", "全て", "定期発行を表示", "定期"};

// MakeRow fills these in the same order. The three columns marked kListColumnEditors match the
// payment, edit and delete cells that it leaves out for a view-only list, so a column moved here
// must move there too.
const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12),   ListLeft("請求書", 8),   ListLeft("注文書", 8),  ListLeft("取引先注文番号", 8),
    ListLeft("取引先", 14), ListLeft("営業担当者", 12), ListRight("金額", 12), ListRight("残高", 12),
    ListRight("状況", 12),  ListIcon("電子メール"),  ListIcon("PDF"),        ListIcon("印刷"),
    ListIcon("梱包明細書"), ListIcon("出荷ラベル"),  ListIcon("履歴"),       ListIcon("入金処理", kListColumnEditors),
    ListIcon("編集", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("請求書", 12), ListLeft("取引先", 45),
                                             ListIcon("", kListColumnEditors), {}};
const LDocumentListColumn kRecurringColumns[] = {
    ListIcon("選択"),          ListLeft("参照", 8),      ListLeft("取引先", 20),   ListLeft("金額", 12),
    ListLeft("発行頻度", 8),   ListLeft("初回発行日", 8), ListRight("最終記録", 8), ListRight("次回発行日", 8),
    ListIcon("梱包明細書"),    ListIcon("出荷ラベル"),   ListIcon("履歴"),         ListIcon("スケジュール", kListColumnEditors, 6),
    ListIcon("編集", kListColumnEditors), ListIcon("削除", kListColumnEditors), {}};
const LDocumentListColumn kPhoneRecurringColumns[] = {ListLeft("取引先", 45), ListLeft("発行頻度", 12),
                                                      ListRight("最新", 25), ListIcon("", kListColumnEditors), {}};

// Ten to the tenth: the remainder by it is a number's last ten digits, and one less is the largest
// ten-digit value. The digit loop and the buffer check in MakeRow rely on the same ten.
constexpr long long kDatedKeyNumberScale = 10000000000LL;

// A whole number as decimal text (what "%lld" writes), ended by a NUL.
void IntegerText(long long n, char* out32) { *std::to_chars(out32, out32 + 31, n).ptr = 0; }

// The packing slip, shipping label and history icons of an invoice or a recurring one.
void AddShippingAndLogIcons(LWebListRow& row, const char* id, const char* type) {
    // These three cells follow the order of the packing slip, label and history columns in both
    // full-width tables.
    DocumentListAddLinkCell(row, {"packingslipsaveaspdf?id=", id}, "packing-slip.gif", "梱包明細書を保存");
    DocumentListAddLinkCell(row, {"shiplabelinstructions?id=", id, "&type=", type}, "ship-label.gif",
                            "出荷ラベルを保存");
    DocumentListAddLinkCell(row, {"invoicelog?type=", type, "&id=", id}, "log.gif", "履歴");
}

// Builds one row for a recorded invoice or a draft, in a full or a phone layout. The row is
// allocated here and handed to the caller, with no pointer kept. A damaged invoice still gets its
// row, but with empty sort keys for the amounts and the damage mark as its status.
LWebListRow* MakeRow(LDocumentListRowsRequest& asked, LDocumentListRows& shared, const LDocumentListEntry& invoice) {
    const LRecord& record = invoice.document.record;
    const char *id = invoice.id, *type = asked.type;
    bool drafts = invoice.drafts, phone = asked.phone;
    char text[kShortTextSize], money[kShortTextSize], key[kShortTextSize];
    LWebNumericListRow* row = new LWebNumericListRow;
    row->AddNumericColumn(0);
    row->AddNumericColumn(1);
    // A draft's number is sorted without its first three characters. An id of three characters or
    // fewer is kept whole, so the key does not become empty.
    const char* idKey = drafts && strlen(id) > 3 ? id + 3 : id;
    // Invoices of one date follow their numbers: the number's last ten digits extend
    // the date's key (18 digits stay within the numeric key's range). Drafts of a date
    // come after its recorded invoices, as they are added after them.
    DocumentListDateKey(invoice.date, key);
    char datedKey[kShortTextSize];
    // For the date key 20240305, invoice 1234 gives 202403050000001234 and a draft gives
    // 202403059999999999, which places it last. Invoice 12345678901 keeps only 2345678901.
    long long order = drafts ? kDatedKeyNumberScale - 1
                             : static_cast<long long>(WebTextToNumber(idKey) % kDatedKeyNumberScale);
    // The date's digits, then the order as ten digits with leading zeros ("%s%010lld").
    size_t keyLength = strlen(key);
    // Eleven is the ten digits plus the closing NUL. A negative order or a long key takes the
    // slower snprintf, which cuts the text to the buffer.
    if (order >= 0 && keyLength + 11 <= sizeof datedKey) {
        memcpy(datedKey, key, keyLength);
        // Filled from the right: 1234 puts 4 in the last place, then 3, 2 and 1, and the six
        // places left become zeros. This uses up order.
        for (int digit = 9; digit >= 0; digit--, order /= 10) datedKey[keyLength + size_t(digit)] = char('0' + order % 10);
        datedKey[keyLength + 10] = 0;
    } else {
        snprintf(datedKey, sizeof datedKey, "%s%010lld", key, order);
    }
    row->AddTextCell(datedKey, invoice.date);
    if (phone) {
        row->AddCellWithSortKey(idKey, "<a href=\"%H\">%H</a>", invoice.edit, id);
    } else {
        // Cell indexes count from zero: 2 is the order number and 6 the total. They are set only
        // here because on a phone index 2 is the customer's name.
        row->AddNumericColumn(2);
        row->AddNumericColumn(6);
        row->AddTextCell(idKey, id);
        DocumentListAddValueCell(*row, record, "OrderNumber");
        DocumentListAddValueCell(*row, record, "CustomerPO");
    }
    DocumentListAddCustomerCell(*row, invoice.customer);
    if (!phone) {
        DocumentListAddValueCell(*row, record, "SalesPerson");
        int64_t total = 0;
        // The total sorts by its plain integer, not by the formatted money text. A damaged invoice
        // gets an empty key, so no figure stands in for an unreadable amount.
        bool damaged = ListedDocumentTotalOf(asked.business, record, invoice.damaged, "", money, total);
        IntegerText(total, text);
        row->AddTextCell(damaged ? "" : text, money);
        // The stored amount of the record in hand (what DocumentGetAmountPaid reads).
        int64_t paid = drafts || damaged ? 0 : record.GetInt64("AmountPaid", 0);
        int64_t balance = 0;
        // The buffer still holds the total's text. Clearing it leaves the balance cell blank when
        // the invoice is damaged or InvoiceListOpenBalance returns false.
        money[0] = 0;
        if (!damaged && InvoiceListOpenBalance(total, paid, drafts, balance))
            asked.business.currencyFormat.FormatAmount(balance, money, "", false);
        IntegerText(balance, text);
        row->AddTextCell(damaged ? "" : text, money);
        int status = drafts ? InvoicePaymentStatusOf(total, 0) : InvoicePaymentStatusOf(total, paid);
        const char* statusText = damaged ? kDamagedListMark : PaymentStatusText(status);
        // A status without a text is shown as unknown, so the cell is not left blank.
        if (!*statusText) statusText = "不明";
        row->AddTextCell(statusText, statusText);

        shared.AddOutputIcons(*row, 1, "請求書", "invoiceprintview", id);
        AddShippingAndLogIcons(*row, id, type);
        if (!asked.viewOnly) {
            // A damaged invoice takes no payment: its amounts cannot be read.
            if (!drafts && !damaged && (status == kPaymentUnpaid || status == kPaymentPartPaid)) {
                DocumentListAddLinkCell(*row,
                                        {"paymentprop?oncancel=invoicelist&onok=invoicelist&invid=", id, "&type=", type},
                                        "sell.gif", "入金を請求書に適用");
            } else {
                // The empty cell keeps the edit and delete icons under their own headings when no
                // payment can be applied.
                row->AddCell("");
            }
        }
    }
    if (!asked.viewOnly) {
        if (phone) row->AddCell("");
        row->AddIconLinkCell(invoice.edit, "edit.gif", "請求書を編集");
        DocumentListAddDeleteCell(*row, "invoicedelete", type, id, "請求書を削除");
    }
    return row;
}

LWebListRow* MakeRecurringRow(LDocumentListRowsRequest& asked, LDocumentListRows& shared,
                              const LDocumentListEntry& invoice) {
    const char *id = invoice.id, *type = asked.type;
    // The shared starter adds the leading cells of a recurring row; only the icon cells are added
    // here.
    LWebNumericListRow* row = DocumentListStartRecurringRow(asked.business, invoice, asked.phone, "");
    if (!asked.phone) {
        AddShippingAndLogIcons(*row, id, type);
        if (!asked.viewOnly) {
            DocumentListAddLinkCell(*row, {"invoiceschedule?type=", type, "&id=", id}, "edit.gif", "スケジュールを編集");
            row->AddIconLinkCell(invoice.edit, "edit.gif", "請求書を編集");
        }
    } else if (!asked.viewOnly) {
        // A phone row gets no schedule or edit icon here, only an empty cell before the delete
        // cell.
        row->AddCell("");
    }
    if (!asked.viewOnly) DocumentListAddDeleteCell(*row, "invoicedelete", type, id, "定期請求を削除");
    return row;
}

}  // namespace

// The values are matched to the fields by position, so a field added in the middle of
// LDocumentListPageKind needs its value at the same place here. The walk is instantiated for
// LInvoiceRecord, which makes the listed records open as invoices.
const LDocumentListPageKind kInvoiceListPageKind = {
    "請求書一覧", "help/invoiceslistweb.html", {kWebListInvoices, "invoice", "runrecurringinvoice"}, "Invoices",
    kTabCaptions, 4, {kWebDraftInvoice, -1}, nullptr, "新規請求書を追加", "選択した請求書を発行",
    kColumns, kPhoneColumns, kRecurringColumns, kPhoneRecurringColumns,
    DocumentListWalkOf<LInvoiceRecord>, MakeRow, MakeRecurringRow, nullptr};

void WebHandleInvoiceList(LWebRequest& request) { WebProcessDocumentList(request, kInvoiceListPageKind); }
