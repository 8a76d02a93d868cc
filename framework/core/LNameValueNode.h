#pragma once
// List node {next; name (260-byte text); value (long text)}. Deleting the node frees its
// value text.
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct LNameValueNode {
    LNameValueNode* next = nullptr;
    LStringShortTemplate<char> name;
    LStringLongTemplate<char> value;
};
