/*
 * Walks the text once, decoding each name up to "=" or "&" and each value up to "&", and inserts
 * the pairs in text order.
 */
#include "framework/net/LWebParseQueryString.h"

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/core/LTextEscape.h"

void LWebParseQueryString(LStringTreeMap* map, const char* text) {
    if (!map || !text) return;
    LStringLongTemplate<char> name;
    name.Reserve(8192);
    const char* p = text;
    while (*p) {
        name.Empty();
        p += LUrlDecodeUntilAny(name, p, "=&");
        if (*p == '=') p++;
        // Allocated per pair because the pointer is handed to the map; only a pair with an empty
        // name is freed here.
        LStringLongTemplate<char>* value = new LStringLongTemplate<char>();
        p += LUrlDecodeUntil(*value, p, '&');
        if (*p == '&') p++;
        if (name.IsEmpty()) {
            delete value;
            continue;
        }
        map->InsertNew(name.GetText(), value);
    }
}
