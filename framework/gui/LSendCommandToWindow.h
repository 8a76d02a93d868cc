#pragma once
class LWindow;

// What a control sends its window: command at once (OnCommand, then UpdateControls while
// the window is visible); a negative command only refreshes a visible window's controls.
// Nothing for a null or dead window.
void LSendCommandToWindow(LWindow* window, int command);
