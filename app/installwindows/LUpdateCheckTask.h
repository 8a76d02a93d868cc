#pragma once
// The request for the newest version under a progress window titled
// "アップデートを確認しています": its Cancel stops the request at the next check of the
// task monitor. Main thread.
#include "app/install/UpdateCheck.h"
#include "framework/gui/LProgressTask.h"

class LUpdateCheckTask : public LProgressTask {
public:
    explicit LUpdateCheckTask(LatestVersionInfo* out) : LProgressTask("アップデートを確認しています"), out(out) {}
    // result = FetchLatestVersionInfo with this task as its monitor.
    int Run() override;

    int result = 0;
    LatestVersionInfo* out;
};
