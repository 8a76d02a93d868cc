/*
 * Sets up the quote editor on the shared document editor and writes its form. The kind table
 * supplies the quote's lookups, digest and messages, while the constructor picks buttons and title
 * from the request. LoadFromDocument takes over the header values and then the item rows, and
 * WriteForm writes the controls before the page script.
 */
#include "app/webpages/LQuotePropPage.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/webpages/WebEditorItemTable.h"
#include "app/webpages/WebEditorItems.h"
#include "app/webpages/WebEditorScripts.h"
#include "app/webpages/WebEditorWriters.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const char* const kQuoteTypes[] = {"recorded", "draft", "all", nullptr};

const LDocumentEditorKind kQuoteEditorKind = {
    kWebDraftQuote, kKindQuote, &LProfile::draftQuotes, ProfileFindQuote, QuoteAssignDraftId,
    QuoteEditorDigest, "この見積書の編集は終了しています。もう一度開いてください。", "見積書を保存できませんでした。",
    "この見積書は見つかりません。", kQuoteTypes, nullptr, "quotelist", &kQuoteRecording};

}  // namespace

LQuotePropPage::LQuotePropPage(LWebRequest& webRequest) : LKindEditorPage(webRequest, kQuoteEditorKind) {
    // Added in reverse order of display: each goes to the head of the list.
    AddButton("下書きとして保存", listUrl);
    // With viewOnly off the buttons read, from the front, record and mail, record and print, save
    // as draft.
    if (!viewOnly) AddButton("記録して印刷", listUrl);
    if (!viewOnly)
        AddConfirmButton("記録してメール送信", listUrl, "PDF形式の見積書を電子メールにて取引先に送付します。");
    SetReturns(false);
    // An empty id means a new quote.
    SetTitle(*request.GetParam("id") ? "見積書編集" : "新規見積書を追加");
    heading.Set(title);
}

void LQuotePropPage::LoadFromDocument(LProfile& business, LDocumentRecord& document) {
    LoadCommonValues(document.record);
    LoadItemRowsFrom(business, document);
}

void LQuotePropPage::WriteForm(LProfile& business, const LRecord& tax, LRecord& draft) {
    WriteRenameChoices();
    WriteCustomerControl(business, fixed);
    WriteDateField();
    WriteIdCombo(business, kInvoiceSalesPersonId, "営業担当者：", "SalesPerson");
    WriteTaxChoice(fixed);
    WriteAddresses();
    WriteFormTail(business, tax);

    LStringLongTemplate<char> data;
    AppendScriptData(business, data);
    AppendDateRowsScript(data);
    // The brace opened here is still open when EndPageScript takes the buffer, so whole functions
    // such as the date rows script must be appended before this line.
    data.Append("function EvOnLoad() {");
    EndPageScript(data);
}

void WebHandleQuoteProp(LWebRequest& request) {
    LQuotePropPage page(request);
    page.Process();
}
