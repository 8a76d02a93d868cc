// The invoice's custom fields: definitions read as a quoted comma list and sorted
// without case, and an invoice's stored values kept beside the names it lacks.
#include <gtest/gtest.h>

#include "app/records/InvoiceCustomFields.h"
#include "framework/store/LRecord.h"

namespace {

std::string Names(const std::vector<LTextPair>& list) {
    std::string out;
    for (const LTextPair& p : list) out += p.name + "=" + p.value + ";";
    return out;
}

TEST(InvoiceCustomFields, DefinitionsAreSortedAndStoredValuesKept) {
    LRecord settings;
    settings.SetString("CustomFieldsTop", "b, a  ,\"c, \"\"quoted\"\"\"");
    settings.SetString("CustomFieldsNotes", "Z,y");
    LCustomFieldLists fields;
    InvoiceLoadCustomFieldDefinitions(settings, fields);
    EXPECT_EQ(Names(fields.top), "a：=;b：=;c, \"quoted\"：=;");
    EXPECT_EQ(Names(fields.bottom), "y：=;Z：=;");

    LRecord invoice;
    invoice.SetInt("CustomFieldsTopCount", 1);
    invoice.SetString("CustomFieldsTopName1", "a：");
    invoice.SetString("CustomFieldsTopValue1", "stored");
    invoice.SetInt("CustomFieldsBottomCount", 1);
    invoice.SetString("CustomFieldsBottomName1", "old：");
    invoice.SetString("CustomFieldsBottomValue1", "kept");
    InvoiceLoadDocumentCustomFields(settings, invoice, fields);
    EXPECT_EQ(Names(fields.top), "a：=stored;b：=;c, \"quoted\"：=;");
    EXPECT_EQ(Names(fields.bottom), "old：=kept;y：=;Z：=;") << "a name no longer defined keeps its value";
    // Stored in list order and read back the same.
    LRecord copy;
    fields.top[1].value = "typed";
    InvoiceStoreCustomFields(fields, copy);
    EXPECT_EQ(copy.GetInt("CustomFieldsTopCount", 0), 3);
    LCustomFieldLists back;
    InvoiceLoadDocumentCustomFields(settings, copy, back);
    EXPECT_EQ(Names(back.top), "a：=stored;b：=typed;c, \"quoted\"：=;");
    EXPECT_EQ(Names(back.bottom), Names(fields.bottom));
}

}  // namespace
