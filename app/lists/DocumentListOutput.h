#pragma once
// The list windows' print, preview and save-as-PDF commands over the selected rows,
// one table row a document kind. Printing stops at the first row without a number;
// saving skips it. One row is saved through the save panel; several go into a folder
// chosen once, with one question for the files already there (its answer holds for
// every existing file of the command; new files are always written). The folder of a
// save that was not cancelled is kept per kind. Main thread.
#include <string>
#include <vector>

class LProfile;
class LWindow;
struct DocumentRef;

struct LListOutputKind {
    const char* section;  // of the "SaveFolder" preference
    const char* word;     // "<company><word> <number>.pdf"
    const char* question;
    const char* heading;
    bool (*print)(LWindow& window, LProfile& business, const char* id);
    bool (*preview)(LWindow& window, LProfile& business, const char* id);
    // Through the save panel; folder260 in and out.
    bool (*saveOne)(LProfile* business, const char* id, LWindow* parent, char* folder260);
    // "<stem> <id>.pdf" in folder, replacing a file of that name.
    bool (*saveToFolder)(LProfile& business, const char* id, const char* stem, const char* folder);
    // The folder chooser of several rows; null: the system's.
    bool (*chooseFolder)(LWindow& window, const char* title, char* folder260);
};

extern const LListOutputKind kInvoiceListOutput;
extern const LListOutputKind kOrderListOutput;
extern const LListOutputKind kQuoteListOutput;
extern const LListOutputKind kPaymentListOutput;
extern const LListOutputKind kPackingSlipListOutput;
extern const LListOutputKind kCreditNoteListOutput;

constexpr int kListCommandPrint = 1011;
constexpr int kListCommandPreview = 1014;
constexpr int kListCommandSavePdf = 1015;
constexpr int kListCommandRecordLog = 1042;
constexpr int kListCommandPreviewPackingSlip = 1050;
constexpr int kListCommandPrintPackingSlips = 1051;
constexpr int kListCommandSavePackingSlips = 1054;

// Each id in list order until one is empty.
void ListPrintDocuments(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                        const LListOutputKind& kind);
// Exactly one non-empty id; true when the preview printed it.
bool ListPreviewDocument(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                         const LListOutputKind& kind);
void ListSaveDocumentsPdf(LWindow& window, LProfile& business, const std::vector<std::string>& ids,
                          const LListOutputKind& kind);
// Exactly one non-empty id: the invoice's record log.
void ListShowInvoiceRecordLog(LWindow& window, LProfile& business, const std::vector<std::string>& ids);

// Print, preview and save of the kind for commands 1011, 1014 and 1015; false for other ids.
bool ListOutputCommand(LWindow& window, LProfile& business, int id, const std::vector<std::string>& ids,
                       const LListOutputKind& kind);
// Whether such a command takes the selection: preview exactly one row, the others any.
bool ListOutputEnabled(int id, int selected);
