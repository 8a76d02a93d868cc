#include "framework/core/LNamedStringList.h"

#include <cstring>

LNameValueNode* LNamedStringList::Find(const char* name) const {
    // Names are stored cut to 259 bytes, so the lookup compares the cut name too;
    // a longer name would otherwise never find its own node and add one per call.
    LStringShortTemplate<char> key(name);
    for (LNameValueNode* node = head; node; node = node->next)
        if (strcmp(node->name.GetText(), key.GetText()) == 0) return node;
    return nullptr;
}

void LNamedStringList::Set(const char* name, const char* text) {
    LNameValueNode* node = Find(name);
    if (!node) {
        node = new LNameValueNode;
        node->name.Set(name);
        Push(node);
    }
    node->value.SetText(text);
}

const char* LNamedStringList::Get(const char* name, const char* fallback) const {
    LNameValueNode* node = Find(name);
    return node ? node->value.GetText() : fallback;
}
