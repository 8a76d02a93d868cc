#pragma once
// The state of one inventory-link client, handed to both exchanges: the business whose
// Misc/Options and tables are used, the last error, the times of the last downloads and
// the per-item totals of the push pass under way. One thread at a time.
#include <cstdint>

#include "app/records/NamedValueList.h"

class LProfile;

struct InventoryLinkState {
    LProfile* profile = nullptr;
    char message[260] = {};
    int64_t lastFullTime = 0;  // Unix seconds of the last full download; 0 none yet
    int64_t lastPullTime = 0;  // of the last download of any kind
    bool test = false;
    // One node per item code; a new code goes to the front.
    LNamedDoubleList quantities;
    // The clock of the download decisions (Unix seconds); null is the system clock.
    int64_t (*clock)() = nullptr;
};
