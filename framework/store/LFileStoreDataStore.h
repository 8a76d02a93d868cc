#pragma once
// The data folder of one business; its tables are opened from this path.
#include "framework/core/LStringShortTemplate.h"

struct LFileStoreDataStore {
    char path[kShortTextSize] = {};
};
