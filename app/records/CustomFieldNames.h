#pragma once
// The names of the invoice's custom fields, kept in "Misc"/"Invoice" as comma lists
// ("CustomFieldsTop" above the notes, "CustomFieldsNotes" below them) with CSV quoting:
// one reader and one writer for the web editor, the invoice window and the Options
// page. Any thread (the record is the caller's).
#include <string>
#include <vector>

class LRecord;

// The names in stored order, trailing blanks cut, empty ones left out.
void ReadCustomFieldNames(const LRecord& invoiceSettings, const char* key, std::vector<std::string>& names);
// Writes the list so that it reads back as given: a name that begins with a double
// quote or holds a comma is quoted.
void WriteCustomFieldNames(LRecord& invoiceSettings, const char* key, const std::vector<std::string>& names);
