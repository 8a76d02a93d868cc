/*
 * Keeps one program-wide look; references from the getter see later changes.
 */
#include "framework/gui/LDateFieldLook.h"

namespace {
LDateLook g_look;
}

void LDateFieldSetLook(const LDateLook& look) { g_look = look; }

const LDateLook& LDateFieldGetLook() { return g_look; }
