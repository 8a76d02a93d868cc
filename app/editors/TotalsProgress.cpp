/*
 * Runs the caller's work inside a progress window, or directly with a plain monitor if the window
 * never started it.
 */
#include "app/editors/TotalsProgress.h"

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LProgressTask.h"

namespace {

class LRecalcCustomerTask : public LProgressTask {
public:
    LRecalcCustomerTask(const char* title, const std::function<int(LTaskMonitor&)>& work)
        : LProgressTask(title), m_work(work) {}
    int Run() override {
        ran = true;
        return m_work(*this);
    }
    bool ran = false;

private:
    // A reference, not a copy: the caller's function must outlive the task.
    const std::function<int(LTaskMonitor&)>& m_work;
};

}  // namespace

int RunWithTotalsProgress(LViewHandle parent, const std::function<int(LTaskMonitor&)>& work) {
    return RunWithProgress(parent, "合計を計算しています", work);
}

int RunWithProgress(LViewHandle parent, const char* title, const std::function<int(LTaskMonitor&)>& work) {
    LRecalcCustomerTask task(title, work);
    int result = task.Execute(parent);
    // The flag, not the result, tells whether work ran, so it is never run twice.
    if (task.ran) return result;
    LPlainTaskMonitor monitor;
    return work(monitor);
}
