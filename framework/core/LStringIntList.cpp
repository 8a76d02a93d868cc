#include "framework/core/LStringIntList.h"

#include <cstring>

LStringIntNode* LStringIntList::Find(const char* name) const {
    // Names are stored cut to 259 bytes, so the lookup compares the cut name too;
    // a longer name would otherwise never find its own node and add one per call.
    LStringShortTemplate<char> key(name);
    for (LStringIntNode* node = head; node; node = node->next)
        if (strcmp(node->name.GetText(), key.GetText()) == 0) return node;
    return nullptr;
}

void LStringIntList::Set(const char* name, int value) {
    LStringIntNode* node = Find(name);
    if (!node) {
        node = new LStringIntNode;
        node->name.Set(name);
        Push(node);
    }
    node->value = value;
}
