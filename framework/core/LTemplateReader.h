#pragma once
// Scanner of text templates whose variables are names between two percent signs
// ("Dear %NAME%"). "%%" gives one '%'; a '%' with no closing '%' stays as text.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

struct LTemplateReader {
    char* data = nullptr;   // output array of limit + 1 bytes
    uint64_t length = 0;
    uint64_t limit = 0;
    const char* cursor = nullptr;
    char name[kShortTextSize] = {};
};

// Copies template text into the output up to the next variable and returns true with
// its name; at the end terminates the output and returns false.
// Interface: scanning a text for %name% variables.
bool LTemplateNextVariable(LTemplateReader& reader);
