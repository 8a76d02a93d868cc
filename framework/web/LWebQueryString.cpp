#include "framework/web/LWebQueryString.h"

#include "framework/core/LStringTreeMap.h"
#include "framework/core/LTextEscape.h"

void LWebUrlEncode(LStringLongTemplate<char>& out, const char* text) {
    if (!text) return;
    for (const char* p = text; *p; p++) LStringAppendUrlEncodedChar(out, (unsigned char)*p);
    out.Terminate();
}

void LStringTreeMapToQueryString(const LStringTreeMap& map, LStringLongTemplate<char>& out) {
    bool first = true;
    for (LStringTreeMap::Node* node = map.First(); node; node = LStringTreeMap::Next(node)) {
        if (!first) out.AppendChar('&');
        first = false;
        LWebUrlEncode(out, node->name.GetText());
        out.AppendChar('=');
        LWebUrlEncode(out, node->value ? node->value->GetText() : "");
    }
    out.Terminate();
}
