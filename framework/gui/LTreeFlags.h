#pragma once
// The creation flags of a tree view; other bits are accepted and ignored.
#include <cstdint>

using LTreeFlags = uint32_t;
constexpr LTreeFlags kTreeFlagEditable = 0x8;     // item texts edited in place
constexpr LTreeFlags kTreeFlagCheckBoxes = 0x100;  // items have check boxes
