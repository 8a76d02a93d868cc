/*
 * Holds the process's single table of windows that editors can open, and runs a PDF save under a
 * title made of the company name and a document word.
 */
#include "app/editors/EditorPickers.h"

#include <cstdio>

#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"

LEditorPickers& EditorPickers() {
    static LEditorPickers pickers;
    return pickers;
}

bool SavePdfWithCompanyTitle(LEditorPdfSave save, LProfile& business, const char* id, LWindow& parent,
                             const char* word, char* folder260) {
    // An unfilled table entry arrives here as null.
    if (!save) return false;
    char company[260], title[400];
    BusinessGetCompanyName(business.dataFolder, company);
    snprintf(title, sizeof title, "%s%s", company, word);
    return save(parent, business, id, title, folder260);
}
