#pragma once
// Per-installation on/off choices drawn once at random and kept in "Software"/"SVar" as
// tokens written one after another: a four-character name as itself (on) or with its
// fourth character raised by 12 (off); any other name followed by "on" or "off". A token
// starts at each upper-case letter that follows a character that is not one. Main
// thread. rand() serves here: nothing is guarded by these choices.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

bool SwitchVariableIsOn(const char* name);
bool SwitchVariableIsOnRaw(const char* name);
// Whether text holds a token for name; value receives it.
bool SwitchVariableFind(const char* name, const char* text, bool& value);
// Draws a bit, appends name's token to text and stores text; returns the bit.
bool SwitchVariableDraw(const char* name, LStringLongTemplate<char>& text);
// A fresh value 0..2^31-1 for the bit pool.
int32_t SwitchVariableRandom();

// Test seam: the tests script the pool's draws.
// Tests script the pool's refills (null restores SwitchVariableRandom) and empty it.
using SwitchVariableRandomSource = int32_t (*)();
void SwitchVariableSetRandomSource(SwitchVariableRandomSource source);
void SwitchVariableResetPool();
