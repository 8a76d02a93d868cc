#pragma once
// The record of a file job (the unpacking of a downloadable component's archive). Only
// path is read by the unpacking; the other fields are set and cleared for it. One thread.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

struct LFileJobNode {
    LFileJobNode* next;
};

struct LFileJob {
    char firstText[kShortTextSize] = {};
    char secondText[kShortTextSize] = {};
    char thirdText[kShortTextSize] = {};
    uint16_t kind = 0;
    uint8_t flag = 0;
    uint8_t extraByte = 0;
    uint8_t option = 0;
    char path[kShortTextSize] = {};
    char folder[kShortTextSize] = {};
    // Nodes are owned by the record and freed with free().
    LFileJobNode* lists[4] = {};
};

constexpr uint16_t kFileJobResetKind = 55;

// Back to the empty state: texts and folder empty, kind 55, flag 0, every list node
// freed; the extra byte, the option and the path keep their values.
// Interface: a file job record back to its empty state, its lists freed.
void FileJobReset(LFileJob& job);
