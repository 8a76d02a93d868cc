#pragma once
// URL-encoding for query texts and links (maps write themselves with
// LStringTreeMap::ToQueryString). Any thread.
#include "framework/core/LStringLongTemplate.h"

// Appends text URL-encoded: 0-9 A-Z a-z ! - . _ ~ as they are, every other byte "%XX".
void LWebUrlEncode(LStringLongTemplate<char>& out, const char* text);
