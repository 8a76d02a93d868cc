#pragma once
// File-kind filters of the open and save panels, given as Windows-style filter text:
// NUL-ended pairs (group name, patterns separated by ";") ended by an empty name, for
// example "PDF ファイル\0*.pdf\0\0". Only "*.ext" patterns are read; "*.*" means all
// files.
#include <string>
#include <vector>

#include "framework/core/LStringListTemplate.h"

// One group as the panel's filter box shows it: exactly its own extensions.
struct LFileDialogGroupTypes {
    std::vector<std::string> extensions;
    bool allFiles = false;  // one of its patterns is "*.*"
};

// Parses filter: every group name in order; every extension but "*" in order; per group
// with at least one "*." pattern the index in fileTypes of its first extension, or -1
// when that pattern is "*.*"; defaultGroup (1-based) becomes the first group holding
// defaultExtension (a leading "." ignored, any case) while it is below 1; maxWidth 0, as
// the chooser sizes its own filter box. A name followed by an empty pattern list ends the
// filter. groups, when given, gets one entry per group name. Nothing for a null or empty
// filter.
void LFileDialogParseFilter(LStringList& fileTypes, std::vector<int>* typeIndices, LStringList& groupNames,
                            const char* defaultExtension, int& defaultGroup, float& maxWidth, const char* filter,
                            std::vector<LFileDialogGroupTypes>* groups = nullptr);
