#pragma once
// Text made of name=value pairs joined by '&' (query texts, form bodies, session
// files, notice rules) into a map. Names and values are URL-decoded ('+' a blank, %XX a
// byte). Any thread.
class LStringTreeMap;

// Adds one node per pair, equal names after the existing ones; a pair with an empty
// name adds nothing; a name without '=' gets an empty value. The caller frees the map.
void LWebParseQueryString(LStringTreeMap* map, const char* text);
