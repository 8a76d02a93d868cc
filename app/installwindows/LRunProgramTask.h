#pragma once
// The progress tasks that hand work to the maker's other programs: LRunProgramTask
// installs a missing program and starts it (waiting for its end when asked);
// LInstallProgramTask only installs, for the related-programs window. Main thread.
#include "app/install/RelatedPrograms.h"
#include "framework/gui/LProgressTask.h"

class LRunProgramTask : public LProgressTask {
public:
    explicit LRunProgramTask(const RelatedProgramRequest& request)
        : LProgressTask("外部プログラムを実行中"), request(request) {}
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

// Runs the program of key (installing it first when missing) under a progress window
// over owner; true when it started.
bool RunRelatedProgramWindowed(LViewHandle owner, const char* programKey, bool waitForQuit);
