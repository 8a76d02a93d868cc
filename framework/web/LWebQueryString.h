#pragma once
// Writing a name=value map as a query text (session files, links): pairs joined by
// '&' in name order, names and values URL-encoded byte by byte. Any thread.
#include "framework/core/LStringLongTemplate.h"

class LStringTreeMap;

// Appends to out.
void LStringTreeMapToQueryString(const LStringTreeMap& map, LStringLongTemplate<char>& out);
// Appends text URL-encoded: 0-9 A-Z a-z ! - . _ ~ as they are, every other byte "%XX".
void LWebUrlEncode(LStringLongTemplate<char>& out, const char* text);
