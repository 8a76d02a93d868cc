#include "app/installwindows/LRunProgramTask.h"

#include <cstdio>

#include "app/install/RunRelatedProgram.h"

int LRunProgramTask::Run() {
    result = RunOrInstallRelatedProgram(*this, request);
    return result;
}

int LInstallProgramTask::Run() {
    RelatedProgramRequest request;
    snprintf(request.programKey, sizeof request.programKey, "%s", programKey ? programKey : "");
    snprintf(request.installedByTag, sizeof request.installedByTag, "su");
    result = RunRelatedInstall(*this, request);
    return result;
}

bool RunRelatedProgramWindowed(LViewHandle owner, const char* programKey, bool waitForQuit) {
    RelatedProgramRequest request;
    request.waitForQuit = waitForQuit;
    snprintf(request.programKey, sizeof request.programKey, "%s", programKey ? programKey : "");
    LRunProgramTask task(request);
    task.Execute(owner);
    return task.result == 0;
}
