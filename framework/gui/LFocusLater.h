#pragma once
// Gives the focus to control id of window once the current event is done: a focus moved
// back from inside a focus change (a field refusing what was typed as it is left) is
// lost. Nothing happens when the window is gone or hidden by then. Main thread.
class LWindow;

void FocusControlLater(LWindow& window, int id);
