#pragma once
// Reading request parameters, headers and session values, which are all name-to-text
// maps where a name may be present without a value. Any thread (the map is the caller's).
class LStringTreeMap;

// The value when present with a value ("" for an empty one); fallback when absent or
// valueless.
const char* WebGetParam(const LStringTreeMap& map, const char* name, const char* fallback);
// True when the value begins with "1", false for another non-empty value, fallback when
// absent or empty.
bool WebGetBoolParam(const LStringTreeMap& map, const char* name, bool fallback);
// Base-10 integer of the value's first 259 bytes, fallback when absent or empty.
long LWebGetIntParam(const LStringTreeMap& map, const char* name, long fallback);
