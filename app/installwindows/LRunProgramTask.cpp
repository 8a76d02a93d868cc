/*
 * Runs an install or a launch inside a progress task: Run stores the outcome in result, which
 * callers read after Execute returns, 0 meaning success.
 */
#include "app/installwindows/LRunProgramTask.h"

#include "app/install/RunRelatedProgram.h"

int LRunProgramTask::Run() {
    result = RunOrInstallRelatedProgram(*this, request);
    return result;
}

int LInstallProgramTask::Run() {
    result = RunRelatedInstall(*this, RelatedProgramRequestFor(programKey, "su"));
    return result;
}

bool RunRelatedProgramWindowed(LViewHandle owner, const RelatedProgramRequest& request, const char* title) {
    LRunProgramTask task(request, title);
    task.Execute(owner);
    return task.result == 0;
}
