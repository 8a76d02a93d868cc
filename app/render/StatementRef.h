#pragma once
// Names the statement of account a renderer draws: the customer and the period. Its
// first fields follow DocumentRef so the shared page helpers read both alike. The
// renderer never frees anything in it.
#include <ctime>

#include "app/render/DocumentRef.h"

class LProfile;
class StatementLedgerIndex;

struct StatementRef {
    LProfile* business = nullptr;
    bool documentFlag = false;  // passed on to the company block
    bool smallPaper = false;    // paper variant of the paper-size setting
    const char* id = nullptr;   // not used
    const char* customer = nullptr;  // record name in "Customers"
    int periodMode = 0;              // 0: the automatic period; else periodStart..periodEnd
    time_t periodStart = 0;
    time_t periodEnd = 0;
    bool sortByDate = false;
    bool ascending = false;  // with sortByDate: oldest first, else newest first
    // Several statements of one run may share one pass over the documents; null walks
    // the tables for this statement alone, with the same result.
    const StatementLedgerIndex* index = nullptr;

    // The DocumentRef view (the customer in place of a template name) for the paper size.
    DocumentRef AsDocument() const {
        DocumentRef ref;
        ref.business = business;
        ref.smallFormat = documentFlag;
        ref.landscape = smallPaper;
        ref.id = id;
        return ref;
    }
};
