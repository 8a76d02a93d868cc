#pragma once
// Invoices and orders created from an XML file that a script or another program names
// on the command line: every top-level "invoice" (or "order") element becomes a draft
// that is recorded, takes its stock and is opened in its window. Main thread.
#include <cstddef>
#include <cstdint>
#include <ctime>

class LProfile;

enum class XmlDocumentKind { Invoice, Order };

// What the import needs of the application around it.
class XmlImportHost {
public:
    virtual ~XmlImportHost() = default;
    // A message box with an OK button over the main window.
    virtual void ShowImportMessage(const char* caption, const char* text) = 0;
    // The document window on a document that was just recorded.
    virtual void OpenRecordedDocument(XmlDocumentKind kind, const char* id) = 0;
    // Today, for an absent "date" and the items' "LastUsed".
    virtual time_t Now() { return time(nullptr); }
};

// What one file may hold: far more than a real hand-over, far less than would bury the
// user in windows or the business in text. A file beyond them is refused whole.
constexpr int kXmlImportMaxDocuments = 200;
constexpr size_t kXmlImportMaxTextBytes = 64 * 1024;
constexpr uint64_t kXmlImportMaxFileBytes = 32ull << 20;
constexpr const char* kXmlImportTooManyDocuments = "1つのファイルに含められる書類は200件までです";
constexpr const char* kXmlImportTextTooLong = "64KBを超える項目があります";

// True only when the file was read and every document in it was recorded; any failure
// has been shown through the host by then. Only the first recorded document is opened
// in its window.
bool ImportInvoicesFromXml(const char* path, LProfile& profile, XmlImportHost& host);
bool ImportOrdersFromXml(const char* path, LProfile& profile, XmlImportHost& host);
