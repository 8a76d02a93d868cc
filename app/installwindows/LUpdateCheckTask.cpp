/*
 * Keeps the fetch's code in result, where it outlives the task's Execute call.
 */
#include "app/installwindows/LUpdateCheckTask.h"

int LUpdateCheckTask::Run() {
    result = FetchLatestVersionInfo(*this, out);
    return result;
}
