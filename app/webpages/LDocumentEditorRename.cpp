// The document editors' customer-rename question and the rename it leads to. Apart from
// the page because the rename and the draft numbering name their document kinds alike.
#include <cstdio>
#include <cstring>

#include "app/records/DocumentCustomers.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/LDocumentEditorPage.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebRequest.h"

bool LDocumentEditorPage::CheckCustomerRename(LProfile& business, const char* stored) {
    char posted[kShortTextSize];
    GetValueTrimmed(kInvoiceCustomerId, posted);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    if (!*stored || strcmp(stored, posted) == 0 || customers.RecordExists(posted)) return true;
    if (IsRadioChecked(kInvoiceRenameId)) {
        // The rename rewrites the edited document too: that is this session's own change,
        // so the digest follows it unless someone else had changed the document before.
        LStringShortTemplate<char> edited(request.session.GetValue("oldid", ""));
        bool followDigest = false;
        char digest[33];
        LReadDocument document;
        if (!edited.IsEmpty() && kind.find(business, document, edited)) {
            kind.digest(document.record, digest);
            followDigest = strcmp(digest, request.session.GetValue("olddigest", "")) == 0;
            document.record.Close();
        }
        // The customer takes the new name everywhere: its record, documents and payments.
        if (!CustomerRenameFromEditor(business, stored, posted)) {
            ShowErrorScript("取引先情報の変更中にエラーが発生しました");
            return false;
        }
        if (followDigest && kind.find(business, document, edited)) {
            kind.digest(document.record, digest);
            request.session.SetValue("olddigest", digest);
        }
        createCustomer = false;
        return true;
    }
    if (IsRadioChecked(kInvoiceNewCustomerId)) {
        createCustomer = true;
        return true;
    }
    LStringLongTemplate<char> script;
    auto option = [&](int labelId, const char* labelText, int hintId, const char* hintText) {
        script.AppendFormat("UpdateCustSaveRadioOption(%d, '", labelId);
        LWebScriptEscape(script, labelText);
        script.AppendFormat("', %d, '", hintId);
        LWebScriptEscape(script, hintText);
        script.Append("');\n");
    };
    LStringLongTemplate<char> first, firstHint, second, secondHint;
    first.Format("取引先名を「%s」から「%s」に変更", stored, posted);
    firstHint.Format("取引先名「%s」を「%s」に変更します。（デスクトップ版のみ）", stored, posted);
    second.Format("「%s」を新しい取引先として作成し「%s」はそのまま残す", posted, stored);
    secondHint.Format("「%s」を新規取引先として作成します。", posted);
    option(kInvoiceRenameId, first.GetText(), kInvoiceRenameId + 100, firstHint.GetText());
    option(kInvoiceNewCustomerId, second.GetText(), kInvoiceNewCustomerId + 100, secondHint.GetText());
    option(kInvoiceKeepEditingId, "何もしない", kInvoiceKeepEditingId + 100, "取引先情報を保存せずこのまま編集を続けます。");
    script.Append("ShowCustomerSaveOptions();\nwindow.scroll(0,0);\n");
    Write(script.GetText());
    return false;
}

