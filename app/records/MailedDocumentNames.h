#pragma once
// The name a mailed document's PDF is attached by, one per kind whichever face sends
// it (the windows, the browser, the recurring runs): "<company>-<kind>-<number>" with
// the kind as the business's customers read it (請求書, 注文書, 見積書, 貸方票),
// cleaned into a file name. Any thread.
enum class LMailedKind { Invoice, Order, Quote, CreditNote };

// out260 gets the name without ".pdf"; the company is "Name" of the business's
// "Misc"/"Company".
void MailedDocumentAttachmentName(const char* dataFolder, LMailedKind kind, const char* number, char* out260);
