#include "app/installwindows/UpdateCheckWindows.h"

#include "app/install/UpdateCheck.h"
#include "app/installwindows/LUpdateCheckTask.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LMessageBox.h"

namespace {

// The window the check's windows stand over; 0 at start-up, before the main window.
LViewHandle g_owner = 0;

int RunTask(LatestVersionInfo* out) {
    LUpdateCheckTask task(out);
    task.result = -1;
    task.Execute(g_owner);
    if (task.result != -1) return task.result;
    // No progress window could be made just now: the request runs without one.
    LPlainTaskMonitor monitor;
    return FetchLatestVersionInfo(monitor, out);
}

// The message box's 1, 2 (or closed) become the question's button index 0, 1.
int Ask(const UpdateQuestion& question) {
    LMessageBox box(g_owner, question.text, question.headline);
    LMessageBox::SetText(box.button1, question.buttons[0] ? question.buttons[0] : "OK");
    if (question.buttons[1]) LMessageBox::SetText(box.button2, question.buttons[1]);
    int answer = box.Run();
    if (!question.buttons[1]) return 0;
    return answer == 1 ? 0 : 1;
}

}  // namespace

void UpdateCheckWindowsInstall() {
    UpdateCheckHooks hooks = UpdateCheckGetHooks();
    hooks.runTask = RunTask;
    hooks.ask = Ask;
    UpdateCheckSetHooks(hooks);
}

void CheckForUpdatesFromWindow(LViewHandle owner) {
    LViewHandle previous = g_owner;
    g_owner = owner;
    CheckForUpdatesInteractive();
    g_owner = previous;
}
