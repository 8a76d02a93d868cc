#pragma once
// The invoice's custom fields: names defined in "Misc"/"Invoice" ("CustomFieldsTop" shown
// above the notes, "CustomFieldsNotes" below them; comma lists with CSV quoting), each
// shown with a full-width colon, and the values an invoice stored for them. Lists are
// sorted by name without regard to case. Any thread (the records are the caller's).
#include <string>
#include <vector>

class LRecord;

struct LTextPair {
    std::string name;   // with its "："
    std::string value;
};

struct LCustomFieldLists {
    std::vector<LTextPair> top;
    std::vector<LTextPair> bottom;
};

// The defined names with empty values.
void InvoiceLoadCustomFieldDefinitions(const LRecord& invoiceSettings, LCustomFieldLists& out);
// The invoice's stored pairs, then every defined name it does not hold, empty.
void InvoiceLoadDocumentCustomFields(const LRecord& invoiceSettings, const LRecord& invoice, LCustomFieldLists& out);
// Both lists written into the invoice in their order ("CustomFieldsTopName%d" ...,
// "CustomFieldsTopCount", the same for "Bottom"), as every editor records them.
void InvoiceStoreCustomFields(const LCustomFieldLists& fields, LRecord& invoice);
