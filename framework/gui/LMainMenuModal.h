#pragma once
// While any modal run is open (a dialog, a message box, a progress window, a file
// chooser) the titles of the main menu bar are greyed. Each run calls
// LMainMenuBeginModal before it runs and LMainMenuEndModal once when it ends; the bar
// comes back when the outermost run ends. Without an installed main menu both do
// nothing. Main thread only.
#include <cstdint>

void LMainMenuBeginModal();
// Nothing when the level is already 0.
void LMainMenuEndModal();
// The current nesting level (0: the bar is enabled).
uint64_t LMainMenuModalLevel();
