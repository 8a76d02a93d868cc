/*
 * Lists quotes, recorded and draft, and turns selected ones into an order or an invoice; in select
 * mode it only picks a quote for the caller. The base window is configured by one of two kind
 * tables, with or without the conversion tracking columns, chosen once at construction.
 * ConversionRule reads statuses from the store and decides for toolbar, menu and command alike
 * whether a conversion is allowed. The editors are reached through hooks that may be null, and the
 * list is refilled after they return. A pick leaves its result in selectedQuoteIds, which
 * PickQuotes reads once the modal run has ended.
 */
#include "app/lists/LQuoteListWindow.h"

#include <cstring>
#include <iterator>

#include "app/lists/DocumentListOutput.h"
#include "app/lists/DocumentListSend.h"
#include "app/lists/DocumentListHooks.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LQuoteListWindow;

const LToolBarItem kListTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい見積書を追加"},
    {kToolBarItemPlain, W::kCommandCopy, 384, "コピー", "コピー", "選択した見積書をコピー"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した見積書を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "この見積書を編集"},
    {kToolBarItemPlain, W::kCommandConvertToOrder, 359, "注文書", "注文書", "注文書作成"},
    {kToolBarItemPlain, W::kCommandConvertToInvoice, 365, "請求書", "請求書", "請求書作成"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, 1014, 353, "プレビュー", "プレビュー", "選択した見積書の印刷プレビューを表示"},
    {kToolBarItemPlain, 1011, 352, "印刷", "印刷", "選択した見積書を印刷"},
    {kToolBarItemPlain, 1012, 351, "電子メール", "電子メール", "選択した見積書を電子メール送信"},
    {kToolBarItemPlain, 1013, 354, "Fax", "Fax", "選択した見積書をFaxで送信"},
    {kToolBarItemPlain, 1015, 303, "保存", "保存", "見積書を PDF ファイルで保存"},
};
const LToolBarItem kSelectTools[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この見積書を選択"},
};
// Return sends the pick command in this mode too. OnCommand collects ids only in select mode, so
// here the command goes straight on to the base class.
const LKeyToCommandMap kListKeys[] = {
    {LKey(kKeyCommand | 'E', 0), 1012},
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), 1014},
    {LKey(kKeyCommand | 'P', 0), 1011},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete},
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFindQuote},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNextQuote},
};
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFindQuote},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNextQuote},
};
// The first six columns must match kColumns in order: QuoteKind uses the same id column 1, amount
// column 5 and search positions for both tables. The two tracking columns may only follow them.
const LVColDynamicGlobal kTrackedColumns[] = {
    {"日付", 11, 0, false},  {"見積書", 8, 0, false},       {"取引先", 17, 0, true}, {"営業担当者", 14, 0, true},
    {"状況", 14, 0, true},   {"金額 ", 12, 1, false},       {"予想成約率 ", 12, 1, false},
    {"完了", 12, 0, false},  {nullptr, -1, 4, false},
};
const LVColDynamicGlobal kColumns[] = {
    {"日付", 11, 0, false}, {"見積書", 8, 0, false}, {"取引先", 17, 0, true}, {"営業担当者", 14, 0, true},
    {"状況", 14, 0, true},  {"金額 ", 12, 1, false}, {nullptr, -1, 4, false},
};
const int kNumericColumns[] = {0, 1, 5, -1};
const int kSearchColumns[] = {0, 1, 2, 3, -1};
// Ends with a null pointer instead of carrying a count, so a new title goes before it.
const char* const kKindTitles[] = {"記録済み", "下書き", "全て", nullptr};

// Takes only the columns as a parameter; everything else is shared by the tracked and the plain
// list. List and select mode each have their own toolbar, keys and settings name.
LDocumentListKindTable QuoteKind(const LVColDynamicGlobal* columns) {
    return {
        "Quote", kWebListQuotes, "見積書", W::kListId, columns, kNumericColumns, kSearchColumns,
        /*idColumn*/ 1, /*amountColumn*/ 5,
        {"見積書を検索", "見積書が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
         "「%s」に一致する見積書はこれ以上見つかりませんでした。"},
        "%d通の見積書。合計金額：%s", "%d通の見積書を選択しました。合計 %s", "見積書を選択してください",
        "表示する書類：", kKindTitles, "Quotes", "QuotesDrafts",
        kListTools, std::size(kListTools), kSelectTools, std::size(kSelectTools),
        kListKeys, std::size(kListKeys), kSelectKeys, std::size(kSelectKeys),
        "quoteslist", "quotesselectlist",
        /*customerPullDown*/ false, /*newestFirst*/ false,
    };
}
const LDocumentListKindTable kQuoteKind = QuoteKind(kColumns);
const LDocumentListKindTable kTrackedQuoteKind = QuoteKind(kTrackedColumns);

constexpr int kColumnCustomer = 2;

}  // namespace

// The settings are read once for the base, which needs its kind table before any member exists,
// and again for the member. conversionTracking is initialised from conversion, so conversion must
// stay declared ahead of it: members are initialised in declaration order, not in the order
// written here.
LQuoteListWindow::LQuoteListWindow(LProfile& profile, const LDocumentListMode& mode, bool hideOrderedQuotes,
                                   bool hideInvoicedQuotes)
    : LDocumentListWindow(profile, QuoteConversionSettings(profile).tracking ? kTrackedQuoteKind : kQuoteKind, mode),
      hideOrdered(hideOrderedQuotes),
      hideInvoiced(hideInvoicedQuotes),
      conversion(QuoteConversionSettings(profile)),
      conversionTracking(conversion.tracking) {}

// Runs on one table at a time, named by the caller. Status and filters are tested before any text
// is formatted, so hidden quotes cost little.
void LQuoteListWindow::AddRowsFromTable(const char* tableName, bool) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    char search[260];
    GetSearchText(search);
    LQuoteConversion settings = QuoteConversionSettings(profile);
    // Taken once before the walk, so every row's expected rate is worked out against the same
    // moment.
    time_t present = Now();
    LQuoteRecord quote;
    LRecordEnumerator* walk = table.EnumerateRecords(quote.record);
    char date[260], customer[260], person[260], amount[260], rate[260];
    for (; walk && quote.record.IsBound(); walk->Next(quote.record)) {
        int status = quote.record.GetInt("Status", 0);
        // Status 1 is hidden by hideOrdered and status 2 by hideInvoiced; other values are not
        // hidden here. With both flags set, as PickQuotes does, quotes with status 0 remain.
        if ((status == 1 && hideOrdered) || (status == 2 && hideInvoiced)) continue;
        if (!PassesFilter(quote.record) || !QuoteListMatchesSearch(quote, search)) continue;
        quote.record.GetString("Date", "", date);
        quote.record.GetString("Customer", "", customer);
        quote.record.GetString("SalesPerson", "", person);
        int64_t total = 0;
        ListedDocumentTotal(profile, quote.record, "", amount, total);
        strncat(amount, " ", sizeof amount - strlen(amount) - 1);
        // Cleared for each row, because the buffer is written only when a rate exists; otherwise
        // the previous quote's percentage would show again.
        rate[0] = 0;
        double value = 0;
        if (QuoteExpectedConversionRate(settings, date, value, present)) FormatPercent(profile, rate, value);
        const char* texts[] = {date,   quote.record.GetId(), customer, person, QuoteStateText(status),
                               amount, rate,                 "Open"};
        // The array holds eight texts, but a list without tracking takes the first six. The count
        // comes from conversionTracking, fixed at construction, and not from the settings just
        // read, so it fits the columns even if tracking is switched while the window is open.
        AddDocumentRow(texts, conversionTracking ? 8 : 6, total);
    }
    if (walk) walk->DeleteThis();
}

// Both answers start as true for a non-empty selection and each quote can only take them away.
// Status 0 allows both, 1 allows only the invoice, 2 allows neither. Statuses 0 and 1 together
// thus give no order but an invoice. An empty selection gives false for both.
void LQuoteListWindow::ConversionRule(bool& toOrder, bool& toInvoice) const {
    std::vector<std::string> numbers = SelectedIds();
    toOrder = toInvoice = !numbers.empty();
    LRecordTable quotes;
    quotes.OpenFolder(profile.dataFolder, "Quotes");
    for (const std::string& number : numbers) {
        if (!toOrder && !toInvoice) break;
        LRecord quote;
        // Only the Quotes table is asked, so a number found solely in QuotesDrafts blocks both
        // conversions, as does a quote removed since the list was filled.
        if (!quotes.OpenRecord(quote, number.c_str())) {
            toOrder = toInvoice = false;
            break;
        }
        int status = quote.GetInt("Status", 0);
        if (status != 0) toOrder = false;
        if (status == 2) toInvoice = false;
    }
}

// Reads the selected quotes from the store through ConversionRule on each call, so the cost grows
// with the selection until both answers are false.
void LQuoteListWindow::UpdateKindControls(int selected) {
    const LDocumentListHooks& hooks = DocumentListHooks();
    bool toOrder = false, toInvoice = false;
    ConversionRule(toOrder, toInvoice);
    EnableItem(kCommandNew, hooks.openQuote != nullptr);
    EnableItem(kCommandCopy, hooks.openQuote != nullptr && selected == 1);
    EnableItem(kCommandEdit, hooks.openQuote != nullptr && selected == 1);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandConvertToOrder, hooks.openOrderFromQuotes != nullptr && toOrder);
    EnableItem(kCommandConvertToInvoice, hooks.openInvoiceFromQuotes != nullptr && toInvoice);
    EnableItem(kListCommandEmail, !IsSelectMode() && SelectedCount() > 0);
    // Fax takes exactly one quote, while email accepts several; both are off in select mode.
    EnableItem(kListCommandFax, !IsSelectMode() && SelectedCount() == 1);
    for (int command : {kListCommandPrint, kListCommandPreview, kListCommandSavePdf})
        EnableItem(command, !IsSelectMode() && ListOutputEnabled(command, SelectedCount()));
}

// Builds one of three menus: select mode offers only the pick and the finds, an empty selection
// offers New and the import, and a selection offers the editing, conversion and output commands.
void LQuoteListWindow::ShowMenu() {
    const LDocumentListHooks& hooks = DocumentListHooks();
    int selected = SelectedCount();
    bool rows = GetListViewRowCount(kListId) > 0;
    bool toOrder = false, toInvoice = false;
    ConversionRule(toOrder, toInvoice);
    std::vector<LListMenuEntry> entries;
    if (IsSelectMode()) {
        entries = {{kCommandPick, "見積書を選択", selected == 1}, {0, nullptr, true}};
    } else if (selected == 0) {
        entries = {{kCommandNew, "新規見積書", hooks.openQuote != nullptr}, {0, nullptr, true}};
    } else {
        // This branch implies at least one selected row, so Delete is enabled without a test. Copy
        // and Edit still need exactly one.
        entries = {{kCommandNew, "新規見積書", hooks.openQuote != nullptr},
                   {kCommandCopy, "見積書をコピー", hooks.openQuote != nullptr && selected == 1},
                   {kCommandDelete, "見積書を削除", true},
                   {kCommandEdit, "見積書編集", hooks.openQuote != nullptr && selected == 1},
                   {kCommandConvertToOrder, "注文書作成", hooks.openOrderFromQuotes != nullptr && toOrder},
                   {kCommandConvertToInvoice, "請求書作成", hooks.openInvoiceFromQuotes != nullptr && toInvoice},
                   {0, nullptr, true}};
    }
    entries.push_back({kCommandFindQuote, "見積書検索", rows});
    entries.push_back({kCommandFindNextQuote, "次の見積書を検索", rows && findText[0]});
    if (!IsSelectMode() && selected == 0) {
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandImportCsv, "CSVから見積書をインポート", DocumentListHooks().importCsv != nullptr});
    } else if (!IsSelectMode()) {
        entries.push_back({0, nullptr, true});
        for (auto [id, title] : {std::pair{1011, "見積書を印刷"}, {1014, "印刷プレビュー"}, {1012, "見積書をメールで送信"},
                                 {1013, "見積書をFaxで送信"}, {1015, "PDFで保存"}})
            entries.push_back({id, title, id == kListCommandFax ? selected == 1 : ListOutputEnabled(id, selected)});
    }
    ShowContextMenu(entries.data(), entries.size());
}

void LQuoteListWindow::OnCommand(int id, int extraDetail) {
    if (id == kCommandImportCsv) {
        ImportCsv(1504);
        return;
    }
    // In select mode the output commands are not offered to the helper and, having no case below,
    // end in the base class.
    if (!IsSelectMode() && ListOutputCommand(*this, profile, id, SelectedIds(), kQuoteListOutput)) return;
    if ((id == kListCommandEmail || id == kListCommandFax) && !IsSelectMode()) {
        if (id == kListCommandEmail) ListEmailDocuments(*this, profile, SelectedIds(), kQuoteListSend);
        else ListFaxDocument(*this, profile, SelectedIds(), kQuoteListSend);
        return;
    }
    const LDocumentListHooks& hooks = DocumentListHooks();
    bool toOrder = false, toInvoice = false;
    switch (id) {
    case kCommandFindQuote:
        Find(kind.searchColumns, kind.findTexts);
        return;
    case kCommandFindNextQuote:
        FindNext(kind.searchColumns, kind.findTexts);
        return;
    case kCommandNew:
        // The list is refilled whatever happened in the editor, because nothing here tells whether
        // a quote was saved.
        if (!IsSelectMode() && hooks.openQuote) {
            hooks.openQuote(*this, profile, "", "", false);
            FillList();
        }
        return;
    case kCommandCopy: {
        char number[260], customer[260];
        // The customer is read without a check right after, which relies on this call having
        // succeeded on the same selection. The final true distinguishes a copy from an edit, which
        // passes false and an empty customer.
        if (IsSelectMode() || !hooks.openQuote || !OneSelected(kind.idColumn, number)) return;
        OneSelected(kColumnCustomer, customer);
        hooks.openQuote(*this, profile, number, customer, true);
        FillList();
        return;
    }
    case kCommandEdit:
        if (!IsSelectMode()) EditSelected();
        return;
    // A conversion the rule forbids does nothing, whether it comes from the toolbar, the
    // menu or a posted command.
    case kCommandConvertToOrder:
        // Asked again at the moment of the command, because a status may have changed in the store
        // since the button was enabled.
        ConversionRule(toOrder, toInvoice);
        if (!IsSelectMode() && toOrder)
            ConvertSelection(kColumnCustomer, "選択した見積書から注文書を作成しますか？", "注文書作成", nullptr,
                             hooks.openOrderFromQuotes);
        return;
    case kCommandConvertToInvoice:
        ConversionRule(toOrder, toInvoice);
        // Unlike the order case, this one supplies a message for quotes of different customers.
        if (!IsSelectMode() && toInvoice)
            ConvertSelection(kColumnCustomer, "選択した見積書から請求書を作成しますか？", "請求書作成",
                             "請求書の作成に、別の取引先の見積書が選択されました。", hooks.openInvoiceFromQuotes);
        return;
    case kCommandPick:
    case kCommandDoubleClick:
        // The ids must be stored before the base handles the command, since the caller reads them
        // after the window has closed. Without exactly one selected row they keep their earlier
        // value, which is empty at first.
        if (IsSelectMode() && SelectedCount() == 1) {
            selectedQuoteIds.clear();
            for (const std::string& number : SelectedIds())
                selectedQuoteIds += (selectedQuoteIds.empty() ? "" : ",") + number;
        }
        LDocumentListWindow::OnCommand(id, extraDetail);
        return;
    default:
        LDocumentListWindow::OnCommand(id, extraDetail);
    }
}

// Does nothing without the hook or without a single selected row. It doesn't test for select mode;
// OnCommand does that before calling.
void LQuoteListWindow::EditSelected() {
    auto open = DocumentListHooks().openQuote;
    char number[260];
    if (!open || !OneSelected(kind.idColumn, number)) return;
    open(*this, profile, number, "", false);
    FillList();
}

// Asks once for the whole selection, with the count in the text when there are several. Quotes are
// then deleted one by one, and one that stays doesn't stop the rest.
void LQuoteListWindow::DeleteQuotes() {
    std::vector<std::string> numbers = SelectedIds();
    if (numbers.empty()) return;
    char detail[260];
    if (numbers.size() == 1) snprintf(detail, sizeof detail, "選択した見積書を削除します。よろしいですか？");
    else snprintf(detail, sizeof detail, "選択した%d通の見積書を削除します。よろしいですか？", int(numbers.size()));
    if (!LMessageBoxYesNo(GetViewHandle(), detail, "見積書を削除", "削除", "キャンセル")) return;
    std::vector<std::string> left;
    for (const std::string& number : numbers) {
        ProfileDeleteQuote(profile, number.c_str());
        // Both tables are opened after each deletion and both are checked, since the list mixes
        // recorded quotes and drafts. A number still present in either counts as not deleted.
        LRecordTable quotes;
        quotes.OpenFolder(profile.dataFolder, "Quotes");
        LRecordTable drafts;
        drafts.OpenFolder(profile.dataFolder, "QuotesDrafts");
        if (quotes.RecordExists(number.c_str()) || drafts.RecordExists(number.c_str())) left.push_back(number);
    }
    ReportNotDeleted(left, "見積書を削除できませんでした");
    FillList();
}

// Plain list mode with neither flag set, so ordered and invoiced quotes are listed as well.
void RunQuoteList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                  int minHeight) {
    LQuoteListWindow window(profile, LDocumentListMode(), false, false);
    window.CreateAndRunModal(owner.GetViewHandle(), windowKey, width, height, minWidth, minHeight);
}

// ids260 must hold 260 bytes, the limit given to the copy. It is written only when true is
// returned; closing without a pick leaves the string empty and the buffer untouched.
bool PickQuotes(LViewHandle owner, LProfile& profile, char* ids260) {
    LDocumentListMode mode;
    mode.selectMode = true;
    // Only open quotes may become an order.
    LQuoteListWindow window(profile, mode, true, true);
    window.CreateAndRunModal(owner, "QuoteList", 140, 30, 140, 15);
    if (window.selectedQuoteIds.empty()) return false;
    LTextCopyUtf8(ids260, window.selectedQuoteIds.c_str(), 260);
    return true;
}
