/*
 * Sends the selected documents by email or fax, driven by an LListSendKind row that names the
 * routines and says what gets reported. A single document is sent with its own prompts and may end
 * in a message box; several first go through LEmailMultiDialog, whose answers then apply to the
 * whole loop. Receipts take the same two paths but call their own routines directly.
 */
#include "app/lists/DocumentListSend.h"

#include "app/editors/LEmailMultiDialog.h"
#include "app/output/DocumentSendActions.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

const LListSendKind kInvoiceListSend{EmailInvoice, InvoiceFaxWithPrompt, LListSendReport::both, true};
const LListSendKind kOrderListSend{EmailOrderDocument, OrderFaxWithPrompt, LListSendReport::nothing, false};
const LListSendKind kQuoteListSend{EmailQuote, QuoteFaxWithPrompt, LListSendReport::failure, true};
const LListSendKind kPackingSlipListSend{EmailPackingSlip, PackingSlipFaxWithPrompt, LListSendReport::failure, true};
// The plain email and fax pointers are null here. Email works because Send tries
// emailWithInstructions first; ListFaxDocument must not be given this row, and labels are faxed by
// ListFaxShippingLabel.
const LListSendKind kShippingLabelListSend{nullptr, nullptr, LListSendReport::nothing, true, EmailShippingLabel};

namespace {

bool Send(const LListSendKind& kind, LProfile& business, const std::string& id, const char* instructions,
          const char* address, bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow& window, char* error) {
    if (kind.emailWithInstructions)
        return kind.emailWithInstructions(&business, id.c_str(), instructions, address, useOverride, alwaysAsk,
                                          askWhenInvalid, &window, error);
    return kind.email(&business, id.c_str(), address, useOverride, alwaysAsk, askWhenInvalid, &window, error);
}

}  // namespace

void ListEmailDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListSendKind& kind, const char* instructions) {
    if (ids.empty()) return;
    LViewHandle view = window.GetViewHandle();
    if (ids.size() == 1) {
        if (ids[0].empty()) return;
        char error[260] = "";
        // A single document goes to its own address, without an override, and with both asking
        // flags on.
        bool sent = Send(kind, business, ids[0], instructions, "", false, true, true, window, error);
        if (sent && kind.single == LListSendReport::both) {
            LMessageBox box(view, "電子メールが正常に送信されました。", "電子メールが送信されました");
            box.style = kMessageBoxInformational;
            // A failure with an empty error text stays silent, as does any failure of a kind that
            // reports nothing.
            box.Run();
        } else if (!sent && *error && kind.single != LListSendReport::nothing) {
            LMessageBox box(view, error, "メールでの送信に失敗しました。");
            box.style = kMessageBoxCritical;
            box.Run();
        }
        return;
    }
    LEmailMultiDialog multi;
    if (!multi.Run(view)) return;
    for (const std::string& id : ids) {
        char error[260] = "";
        // With one address for all, it overrides each document's own and nothing is asked.
        // Otherwise each document uses its own address, and askWhenInvalid follows the dialog's
        // promptWhenMissing. The error text is not shown for several documents.
        bool sent = multi.allToOne
                        ? Send(kind, business, id, instructions, multi.address, true, false, false, window, error)
                        : Send(kind, business, id, instructions, "", false, false, multi.promptWhenMissing, window, error);
        // One address for all that fails would fail for the rest as well.
        if (!sent && multi.allToOne && kind.stopOnFailureWithOneAddress) return;
    }
}

void ListFaxDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                     const LListSendKind& kind) {
    if (ids.size() != 1 || ids[0].empty()) return;
    char error[260] = "";
    // Only a failure that left an error text gets past this line.
    if (kind.fax(&business, ids[0].c_str(), &window, error) || !*error) return;
    // A failed send has offered its settings; a missing number is said here.
    if (std::string(error) != kFaxSendError) LMessageBoxOK(window.GetViewHandle(), error, "Faxの送信に失敗しました。");
}

// The result of EmailReceipt is not looked at, so a failed receipt neither shows a message here
// nor stops the ones after it.
void ListEmailReceipts(LWindow& window, LProfile& business, const std::vector<std::string>& ids, int receiptKind) {
    if (ids.empty()) return;
    if (ids.size() == 1) {
        if (!ids[0].empty()) EmailReceipt(&business, ids[0].c_str(), "", false, true, &window, receiptKind);
        return;
    }
    LEmailMultiDialog multi;
    if (!multi.Run(window.GetViewHandle())) return;
    // The prompt is switched off when one address serves all, even if promptWhenMissing is set.
    for (const std::string& id : ids)
        EmailReceipt(&business, id.c_str(), multi.allToOne ? multi.address : "", multi.allToOne,
                     !multi.allToOne && multi.promptWhenMissing, &window, receiptKind);
}

// Works on the first id whatever the number selected, whereas ListFaxDocument wants exactly one.
void ListFaxReceipt(LWindow& window, LProfile& business, const std::vector<std::string>& ids) {
    if (!ids.empty() && !ids[0].empty()) ReceiptFaxWithPrompt(&business, ids[0].c_str(), &window);
}
