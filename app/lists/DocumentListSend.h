#pragma once
// The list windows' e-mail and fax commands over the selected rows: one row is sent
// with the recipient dialog every time; several first ask once how to address them all
// ("複数にメールを送信") and then send row by row. One table row a document kind.
// Main thread.
#include <string>
#include <vector>

class LProfile;
class LWindow;

// What a single send reports: nothing, only a failure with its reason, or both outcomes.
enum class LListSendReport { nothing, failure, both };

struct LListSendKind {
    bool (*email)(LProfile* business, const char* id, const char* address, bool useOverride, bool alwaysAsk,
                  bool askWhenInvalid, LWindow* parent, char* errorOut);
    bool (*fax)(LProfile* business, const char* id, LWindow* parent, char* errorOut);
    LListSendReport single;
    bool stopOnFailureWithOneAddress;
    // In place of email for shipping labels, with the instructions typed once.
    bool (*emailWithInstructions)(LProfile* business, const char* id, const char* instructions, const char* address,
                                  bool useOverride, bool alwaysAsk, bool askWhenInvalid, LWindow* parent,
                                  char* errorOut) = nullptr;
};

extern const LListSendKind kInvoiceListSend;
extern const LListSendKind kOrderListSend;
extern const LListSendKind kQuoteListSend;
extern const LListSendKind kPackingSlipListSend;
extern const LListSendKind kShippingLabelListSend;

constexpr int kListCommandEmail = 1012;
constexpr int kListCommandFax = 1013;
constexpr int kListCommandEmailPackingSlips = 1052;
constexpr int kListCommandFaxPackingSlip = 1053;

// The ids in list order; nothing happens without one. instructions go with each
// shipping label.
void ListEmailDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListSendKind& kind, const char* instructions = "");
// Exactly one id: its fax with the number prompt.
void ListFaxDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                     const LListSendKind& kind);

// The payment list's: receipts of payments (kind 0) or refunds (1), one row with the
// recipient dialog when its address is unusable, several asked once; no report.
void ListEmailReceipts(LWindow& window, LProfile& business, const std::vector<std::string>& ids, int receiptKind);
// The first selected row's receipt by fax.
void ListFaxReceipt(LWindow& window, LProfile& business, const std::vector<std::string>& ids);
