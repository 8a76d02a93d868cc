#include "framework/gui/LMainMenuModal.h"

// No main menu can be installed yet, so there is no bar to grey; the menu code
// replaces these with the counting versions.
void LMainMenuBeginModal() {}
void LMainMenuEndModal() {}
uint64_t LMainMenuModalLevel() { return 0; }
