#pragma once
// The progress tasks that hand work to the maker's other programs: LRunProgramTask
// installs a missing program and starts it (waiting for its end when asked);
// LInstallProgramTask only installs, for the related-programs window. Main thread.
#include "app/install/RelatedPrograms.h"
#include "framework/gui/LProgressTask.h"

class LRunProgramTask : public LProgressTask {
public:
    explicit LRunProgramTask(const RelatedProgramRequest& request, const char* title = "外部プログラムを実行中")
        : LProgressTask(title), request(request) {}
    // result = RunOrInstallRelatedProgram with this task as its monitor.
    int Run() override;

    RelatedProgramRequest request;
    int result = 0;
};

class LInstallProgramTask : public LProgressTask {
public:
    explicit LInstallProgramTask(const char* programKey)
        : LProgressTask("プログラムをインストール"), programKey(programKey) {}
    // result = the install of {no wait, the key, no arguments, "su"}.
    int Run() override;

    const char* programKey;
    int result = 0;
};

// Runs the request's program (installing it first when missing) under a progress window
// titled title over owner; true when it started.
bool RunRelatedProgramWindowed(LViewHandle owner, const RelatedProgramRequest& request,
                               const char* title = "外部プログラムを実行中");
