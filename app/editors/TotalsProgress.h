#pragma once
// A progress window over work the editors do in one piece: "合計を計算しています" over work
// that ends by working a customer's figures out again (the oldest due date after a
// payment, a refund or an applied credit note), others titled by the caller. The work
// reports through the monitor it is given; Cancel stops it at its next report. Main
// thread.
#include <functional>

#include "framework/core/LTaskMonitor.h"
#include "framework/gui/LWindow.h"

// Runs work under the window over parent and answers its result. When no window can be
// made now (the parent is being refitted to its screen) the work runs all the same,
// without one: a payment is never dropped for want of a progress window.
int RunWithTotalsProgress(LViewHandle parent, const std::function<int(LTaskMonitor&)>& work);
// The same under a window of another title.
int RunWithProgress(LViewHandle parent, const char* title, const std::function<int(LTaskMonitor&)>& work);
