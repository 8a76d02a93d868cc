#pragma once
// The list windows' print, preview and save-as-PDF commands over the selected rows,
// one table row a document kind. Printing stops at the first row without a number;
// saving skips it. One row is saved through the save panel; several go into a folder
// chosen once, with one question for the files already there (its answer holds for
// every existing file of the command; new files are always written; the packing slip's
// writer asks for each file itself). Files are named by the company (SaveAsPdf.h). The
// folder of a save that was not cancelled is kept per kind. Main thread.
#include <string>
#include <vector>

class LDocumentRecord;
class LProfile;
class LWindow;
struct DocumentRef;

// The document is the reference's business and id; a shipping label's instructions
// ride in its templateName.
struct LListOutputKind {
    const char* section;  // of the "SaveFolder" preference
    const char* word;     // "<company><word> <number>.pdf", the name the question looks for
    const char* question;  // null: the kind's writer asks itself
    const char* heading;
    bool (*print)(LWindow& window, const DocumentRef& document);
    bool (*preview)(LWindow& window, const DocumentRef& document);
    // Through the save panel under the company's name; folder260 in and out.
    bool (*saveOne)(LWindow& window, const DocumentRef& document, char* folder260);
    // Under the same name in folder, replacing a file of that name.
    bool (*saveToFolder)(LWindow& window, const DocumentRef& document, const char* folder);
    // The folder chooser of several rows; null: the system's.
    bool (*chooseFolder)(LWindow& window, const char* title, char* folder260);
    // Shipping labels: the instructions are asked once before any row is read.
    bool asksInstructions;
    // The lookup of the kind's stored document: one that reads as damaged is refused
    // with the damaged message instead of printed, previewed or saved. Null for kinds
    // that show no document's rows.
    bool (*find)(LProfile& business, LDocumentRecord& document, const char* id) = nullptr;
};

extern const LListOutputKind kInvoiceListOutput;
extern const LListOutputKind kOrderListOutput;
extern const LListOutputKind kQuoteListOutput;
extern const LListOutputKind kPaymentListOutput;
extern const LListOutputKind kPackingSlipListOutput;
extern const LListOutputKind kCreditNoteListOutput;
extern const LListOutputKind kShippingLabelListOutput;

constexpr int kListCommandPrint = 1011;
constexpr int kListCommandPreview = 1014;
constexpr int kListCommandSavePdf = 1015;
constexpr int kListCommandRecordLog = 1042;
constexpr int kListCommandPreviewPackingSlip = 1050;
constexpr int kListCommandPrintPackingSlips = 1051;
constexpr int kListCommandSavePackingSlips = 1054;
constexpr int kListCommandPreviewShippingLabel = 1060;
constexpr int kListCommandPrintShippingLabels = 1061;
constexpr int kListCommandEmailShippingLabel = 1062;
constexpr int kListCommandFaxShippingLabel = 1063;
constexpr int kListCommandSaveShippingLabels = 1064;

// Asks for a shipping label's instructions over window ("" to start); false: cancelled.
bool ListAskShippingInstructions(LWindow& window, char* instructions260);

// Each id in list order until one is empty.
void ListPrintDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListOutputKind& kind);
// Exactly one non-empty id; true when the preview printed it.
bool ListPreviewDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                         const LListOutputKind& kind);
void ListSaveDocumentsPdf(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                          const LListOutputKind& kind);
// The shipping label of exactly one row (preview: the number first, then the
// instructions), by fax asking the instructions first.
void ListFaxShippingLabel(LWindow& window, LProfile& business, const std::vector<std::string>& ids);
// Exactly one non-empty id: the invoice's record log.
void ListShowInvoiceRecordLog(LWindow& window, LProfile& business, const std::vector<std::string>& ids);

// Print, preview and save of the kind for commands 1011, 1014 and 1015; false for other ids.
bool ListOutputCommand(LWindow& window, LProfile& business, int id, const std::vector<std::string>& ids,
                       const LListOutputKind& kind);
// Whether such a command takes the selection: preview exactly one row, the others any.
bool ListOutputEnabled(int id, int selected);
