#include "framework/gui/LMainMenuModal.h"

// Without a main menu there is nothing to disable; the menu code installs the real
// behaviour in place of these.
void LMainMenuBeginModal() {}
void LMainMenuEndModal() {}
