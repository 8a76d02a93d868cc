/*
 * Builds the two lists of custom fields an invoice shows and writes them back. The defined names
 * come from the settings, and the pairs stored on the invoice are merged with them, so that a new
 * definition appears on old invoices and a stored field outlives its definition. Loading sorts
 * both lists, while storing keeps the order it is given.
 */
#include "app/records/InvoiceCustomFields.h"

#include <algorithm>
#include <cstdio>

#include "app/records/CustomFieldNames.h"
#include "app/records/NamedListRoutines.h"
#include "framework/store/LRecord.h"

namespace {

// Part of the name in memory and on the invoice, so stored and defined names compare equal only
// when both carry it.
constexpr const char* kColon = "：";

// Stable, so names that rank equal keep the order they were added in: stored pairs in their
// numbering, then defined names.
void Sort(std::vector<LTextPair>& list) {
    std::stable_sort(list.begin(), list.end(), [](const LTextPair& a, const LTextPair& b) {
        return NamedListNameBefore(a.name.c_str(), b.name.c_str());
    });
}

void Definitions(const LRecord& settings, const char* key, std::vector<LTextPair>& out) {
    std::vector<std::string> names;
    ReadCustomFieldNames(settings, key, names);
    for (const std::string& name : names) out.push_back({name + kColon, ""});
    Sort(out);
}

void Stored(const LRecord& invoice, const char* prefix, const std::vector<LTextPair>& defined,
            std::vector<LTextPair>& out) {
    char key[64], text[260];
    snprintf(key, sizeof key, "CustomFields%sCount", prefix);
    // Stored pairs are numbered from 1, and a missing count reads as none.
    for (int k = 1, count = invoice.GetInt(key, 0); k <= count; k++) {
        LTextPair pair;
        snprintf(key, sizeof key, "CustomFields%sName%d", prefix, k);
        invoice.GetString(key, "", text);
        pair.name = text;
        snprintf(key, sizeof key, "CustomFields%sValue%d", prefix, k);
        invoice.GetString(key, "", text);
        pair.value = text;
        out.push_back(pair);
    }
    for (const LTextPair& field : defined) {
        // Names must match exactly. With A stored and A and B defined, the list gets A with its
        // stored value and B empty.
        bool held = std::any_of(out.begin(), out.end(), [&](const LTextPair& p) { return p.name == field.name; });
        if (!held) out.push_back(field);
    }
    Sort(out);
}

}  // namespace

void InvoiceLoadCustomFieldDefinitions(const LRecord& settings, LCustomFieldLists& out) {
    out.top.clear();
    out.bottom.clear();
    Definitions(settings, "CustomFieldsTop", out.top);
    // The setting is called Notes, but on the invoice these fields are stored under Bottom.
    Definitions(settings, "CustomFieldsNotes", out.bottom);
}

void InvoiceLoadDocumentCustomFields(const LRecord& settings, const LRecord& invoice, LCustomFieldLists& out) {
    // Kept apart from out, because Stored must put the invoice's own pairs first and then fill in
    // what is missing.
    LCustomFieldLists defined;
    InvoiceLoadCustomFieldDefinitions(settings, defined);
    out.top.clear();
    out.bottom.clear();
    Stored(invoice, "Top", defined.top, out.top);
    Stored(invoice, "Bottom", defined.bottom, out.bottom);
}

// Names are written as they stand in the lists, so they must already end in the colon.
void InvoiceStoreCustomFields(const LCustomFieldLists& fields, LRecord& invoice) {
    const struct {
        const std::vector<LTextPair>& list;
        const char* prefix;
    } lists[] = {{fields.top, "Top"}, {fields.bottom, "Bottom"}};
    for (const auto& list : lists) {
        char key[64];
        for (size_t k = 0; k < list.list.size(); k++) {
            snprintf(key, sizeof key, "CustomFields%sName%d", list.prefix, static_cast<int>(k + 1));
            invoice.SetString(key, list.list[k].name.c_str());
            snprintf(key, sizeof key, "CustomFields%sValue%d", list.prefix, static_cast<int>(k + 1));
            invoice.SetString(key, list.list[k].value.c_str());
        }
        // The count bounds what Stored reads back. Pairs left from a longer earlier list keep
        // their values but lie above it, and an empty list writes 0.
        snprintf(key, sizeof key, "CustomFields%sCount", list.prefix);
        invoice.SetInt(key, static_cast<int>(list.list.size()));
    }
}
