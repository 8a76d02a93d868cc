/*
 * Routes a control's command to its live window, or only refreshes the controls when the command
 * is negative.
 */
#include "framework/gui/LSendCommandToWindow.h"

#include "framework/gui/LWindow.h"

void LSendCommandToWindow(LWindow* window, int command) {
    if (!window || !window->IsAlive()) return;
    if (command >= 0) {
        LWindow::LWindowSendCommand(window, command, 0);
        return;
    }
    if (window->IsVisible()) window->UpdateControls();
}
