#pragma once
// Name-to-text list: nodes {next; 260-byte name; long text value}. Names compare
// byte-wise and case-sensitively; a new name goes to the head of the list.
#include "framework/core/LList.h"
#include "framework/core/LNameValueNode.h"

class LNamedStringList : public LList<LNameValueNode> {
public:
    // Gives the first node with the name a copy of the text, or pushes a new node
    // {name cut to 259 bytes, copy of text} at the head. A null text stores "".
    void Set(const char* name, const char* text);
    void Put(const char* name, const char* text) { Set(name, text); }
    // The value of the first node with the name, or the caller's default.
    const char* Get(const char* name, const char* fallback) const;
    LNameValueNode* Find(const char* name) const;
};
