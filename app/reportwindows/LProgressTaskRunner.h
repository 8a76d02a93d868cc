#pragma once
// Runs a long task (a CSV import, say) under the modal progress window over a parent
// window: the task reports through the window's monitor on the main thread, so the
// window stays alive and its Cancel stops the task at its next check. Main thread.
#include "app/reports/LTaskRunner.h"
#include "framework/gui/LWindow.h"

class LProgressTaskRunner : public LTaskRunner {
public:
    // parentView 0: over the modal window, if any.
    explicit LProgressTaskRunner(LViewHandle parentView) : m_parentView(parentView) {}
    // False when the progress window cannot be made now (the task did not run).
    bool Execute(const char* title, LTaskMonitorJob& job) override;

private:
    LViewHandle m_parentView;
};
