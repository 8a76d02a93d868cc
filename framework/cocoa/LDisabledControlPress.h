#pragma once
// GTK hands no press to an insensitive control, nor to anything under it. A window that
// explains why a control is disabled hears of such presses through a gesture on its
// native window in the capture phase, which sees every press before the controls: a
// left press whose target is insensitive goes to the mouse handler of the window's
// content view as a left button down, at its point in the content view's device pixels.
// Main thread.
class LWindow;

// Once per window, after it was created; nothing for a window without a native side.
void LForwardPressesOnDisabledControls(LWindow* window);
