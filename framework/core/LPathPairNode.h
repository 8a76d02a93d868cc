#pragma once
// List node of two 260-byte texts (a source and a target path).
#include "framework/core/LStringShortTemplate.h"

struct LPathPairNode {
    LPathPairNode* next = nullptr;
    LStringShortTemplate<char> first;
    LStringShortTemplate<char> second;
};

// Nulls next and copies both texts, each cut to 259 bytes (null reads "").
// Interface: a source and target path pair filled in one call.
inline void LPathCopyPair(LPathPairNode* node, const char* first, const char* second) {
    node->next = nullptr;
    node->first.Set(first);
    node->second.Set(second);
}
