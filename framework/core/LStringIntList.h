#pragma once
// Name-to-integer list: nodes {next; 260-byte name; int value}.
#include <cstdint>

#include "framework/core/LList.h"
#include "framework/core/LStringShortTemplate.h"

struct LStringIntNode {
    LStringIntNode* next = nullptr;
    LStringShortTemplate<char> name;
    int value = 0;
};

class LStringIntList : public LList<LStringIntNode> {
public:
    // Gives the first node whose name equals `name` byte-wise the value, or pushes a
    // new node {name cut to 259 bytes, value} at the head.
    void Set(const char* name, int value);
    // The same for a set of names with a one-byte flag each (received codes): the flag
    // of the named node, or a new node {name cut to 259 bytes, flag} at the head.
    void SetOrAppend(const char* name, uint8_t flag) { Set(name, flag); }
    // The first node with the name, or null.
    LStringIntNode* Find(const char* name) const;
};
