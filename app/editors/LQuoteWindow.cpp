/*
 * Turns the order editor into the quote editor by data alone: kQuoteWindowKind gathers the texts,
 * command ids, menus and record functions, and the LQuoteWindow constructor passes it to the order
 * window. The two open functions share one path: they refuse a damaged quote first, then build the
 * window on the stack and run it through RunOrderQuoteWindow. They differ in what they hand back,
 * an answer alone or the answer with the quote's id.
 */
#include "app/editors/LQuoteWindow.h"

#include "app/editors/EditorRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"

namespace {

// Addressed by position from kQuoteTips, so a text inserted in the middle shifts the tips after
// it.
const char* const kQuoteTipTexts[] = {
    "取引先名を入力してください。",
    "取引先一覧を開く。",
    "取引先情報を編集。",
    "見積書の日付を入力してください。",
    "営業担当者は、売り上げ報告書の作成時に使用され、見積書に印刷されます。",
    "消費税のオプションを選択してください。",
    "見積書の送付先住所を入力してください。",
    "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。",
    "これらのメモは見積書の下に印刷されます。",
    "これらのメモは社内での使用に限られます　－　見積書に印刷されません。",
    "見積書を記録または保存します。プルダウンメニューから作業を選択してください。",
};
// Pairs a control with an index into kQuoteTipTexts: kCommandOK takes 10, the last text. The zero
// pair ends the table.
const int kQuoteTips[][2] = {{kOrderCustomerId, 0},     {kOrderCustomerListId, 1}, {kOrderCustomerEditId, 2},
                             {kOrderDateId, 3},         {kOrderSalesPersonId, 4},  {kOrderTaxId, 5},
                             {kOrderBillToId, 6},       {kOrderShipToId, 7},       {kOrderNotesId, 8},
                             {kOrderInternalNotesId, 9}, {kCommandOK, 10},          {0, 0}};

// Actions 3 (fax) and 6 are not offered for quotes: they caption as a plain recording.
const char* const kQuoteCaptions[] = {"記録",           "記録して印刷", "記録してメール送信",
                                      "記録",           "記録",         "下書きとして保存",
                                      "記録",           "記録してPDF保存", "記録してプレビュー表示"};
// Each command less 2000 is a position in kQuoteCaptions: 2007 leads to entry 7, the PDF caption.
// The zeros part the groups and -1 ends the menu.
const int kQuoteMenu[] = {2004, 2002, 2001, 2007, 0, 2005, 0, 2008, -1};
const LChoiceButton kQuoteChooser[] = {{2004, "記録", nullptr},
                                       {2002, "電子メールアドレスに見積書を送信", nullptr},
                                       {2001, "プリンタで印刷", nullptr},
                                       {2007, "記録してPDF保存", nullptr},
                                       {2005, "下書きとして保存", nullptr},
                                       {2008, "記録してプレビュー表示", nullptr},
                                       {0, nullptr, nullptr}};

// A method without a quote action falls back to 0, the plain recording.
int QuoteActionForMethod(int method) {
    switch (method) {
    case 1: case 2: case 4: return method;
    case 10: return kOrderActionPdf;
    default: return 0;
    }
}

// Not a full inverse of QuoteActionForMethod: 10 becomes the PDF action and returns as 10, but
// method 3 becomes action 0, and that gives -1, no method.
int QuoteMethodForAction(int action) {
    switch (action) {
    case 1: case 2: case 4: return action;
    case kOrderActionPdf: return 10;
    default: return -1;
    }
}

}  // namespace

// Filled by position, so the values must keep the field order of LOrderQuoteKind; two swapped
// texts would still compile. The extern declaration in the header makes this const object visible
// to other sources.
const LOrderQuoteKind kQuoteWindowKind = {
    true, kKindQuote, "見積書", "Quote", "QuoteWindow", 127, 35, 123, 35, "新規見積書", "見積書編集 [%s]",
    "見積先：", "メモ：", "社内メモ：", "[見積書メモを入力]",
    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。見積書を記録すると、取引先情報が作成されます。",
    "quotemain", kQuoteConvertId, kQuoteCustomerPickedCommand, kQuoteCustomerTypedCommand, kQuoteTaxCommand,
    kQuoteTips, kQuoteTipTexts, "有効な見積書発行日を入力してください。",
    "未入力の見積書は保存することができません。最低限の入力をしてください。", "未入力の見積書",
    "見積書の文字が長すぎます。", "この見積書を下書きとして保存しますか？", nullptr, kQuoteCaptions, kQuoteMenu,
    kQuoteChooser, QuoteActionForMethod, QuoteMethodForAction, QuoteMethodForAction, ProfileFindQuote,
    [](LProfile& b, LDocumentRecord& d) { return QuoteAssignDraftId(b, d); },
    QuoteRecordDraft, QuoteEditorDigest, QuoteHasOldTaxRates, QuoteSetDefaultTax, QuoteRecalculateTotals,
    &LProfile::draftQuotes, &LProfile::recordedQuotes, "QuoteNumber", "Quote"};

bool OpenQuoteWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer, bool copyFromQuote,
                     bool fromPreview) {
    if (EditorRefusesDamaged(parent, business, ProfileFindQuote, id, "見積書")) return false;
    LQuoteWindow window(&business, id, customer, copyFromQuote, fromPreview);
    return RunOrderQuoteWindow(window, parent, business, fromPreview);
}

bool OpenQuoteWindowFor(LViewHandle parent, LProfile& business, const char* id, char* finalId260) {
    if (EditorRefusesDamaged(parent, business, ProfileFindQuote, id, "見積書")) return false;
    LQuoteWindow window(&business, id, nullptr, false, true);
    // finalId260 is written only after an OK, so on false the caller's buffer is untouched. It
    // must hold 260 bytes.
    if (!RunOrderQuoteWindow(window, parent, business, true)) return false;
    LTextCopyUtf8(finalId260, window.orderId, 260);
    return true;
}
