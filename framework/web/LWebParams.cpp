/*
 * Looks up named values as text, flag or number, with both typed readers going through WebGetParam
 * so that absent, valueless and empty values all give the fallback.
 */
#include "framework/web/LWebParams.h"

#include <cstdlib>

#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringTreeMap.h"

const char* WebGetParam(const LStringTreeMap& map, const char* name, const char* fallback) {
    LStringTreeMap::Node* node = map.Find(name);
    return node && node->value ? node->value->GetText() : fallback;
}

bool WebGetBoolParam(const LStringTreeMap& map, const char* name, bool fallback) {
    const char* value = WebGetParam(map, name, "");
    if (!*value) return fallback;
    return value[0] == '1';
}

long LWebGetIntParam(const LStringTreeMap& map, const char* name, long fallback) {
    const char* value = WebGetParam(map, name, "");
    if (!*value) return fallback;
    // Text that is not a number gives 0 and not the fallback; "12px" gives 12.
    LStringShortTemplate<char> text(value);
    return strtol(text, nullptr, 10);
}
