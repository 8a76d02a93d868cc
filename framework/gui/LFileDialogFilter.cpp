/*
 * Walks the filter text pair by pair and fills the outputs in a single pass. The outer loop steps
 * over a name and its pattern string, the inner one over the "*." patterns of that group. The
 * indices count from 0 in each call, so they match positions in fileTypes only when that list
 * comes in empty.
 */
#include "framework/gui/LFileDialogFilter.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr size_t kMaxExtension = 259;

bool SameExtension(const std::string& extension, const char* defaultExtension) {
    if (!defaultExtension) return false;
    // A default given as "." alone is empty after this step and matches nothing.
    if (*defaultExtension == '.') defaultExtension++;
    return *defaultExtension && strcasecmp(extension.c_str(), defaultExtension) == 0;
}

}  // namespace

void LFileDialogParseFilter(LStringList& fileTypes, std::vector<int>* typeIndices, LStringList& groupNames,
                            const char* defaultExtension, int& defaultGroup, float& maxWidth, const char* filter,
                            std::vector<LFileDialogGroupTypes>* groups) {
    maxWidth = 0;
    if (!filter) return;
    int groupNumber = 1;
    int typeCounter = 0;
    const char* p = filter;
    while (*p) {
        const char* name = p;
        const char* patterns = name + strlen(name) + 1;
        if (!*patterns) break;
        groupNames.Add(name);
        LFileDialogGroupTypes group;
        const char* star = strstr(patterns, "*.");
        bool first = true;
        while (star) {
            const char* start = star + 2;
            const char* end = strchr(start, ';');
            size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
            std::string extension(start, length < kMaxExtension ? length : kMaxExtension);
            if (extension == "*") {
                group.allFiles = true;
                // Only the first pattern of a group adds an index: "*.txt;*.md" followed by a
                // group "*.pdf" gives 0 and 2.
                if (typeIndices && first) typeIndices->push_back(-1);
            } else {
                if (defaultGroup < 1 && SameExtension(extension, defaultExtension)) defaultGroup = groupNumber;
                fileTypes.Add(extension.c_str());
                group.extensions.push_back(extension);
                if (typeIndices && first) typeIndices->push_back(typeCounter);
                typeCounter++;
            }
            first = false;
            // Without a ";" this was the last pattern, and the null ends the inner loop.
            star = end ? strstr(end + 1, "*.") : nullptr;
        }
        if (groups) groups->push_back(group);
        groupNumber++;
        // Steps over the NUL of the patterns to the next name, or to the empty name that stops the
        // loop.
        p = patterns + strlen(patterns) + 1;
    }
}
