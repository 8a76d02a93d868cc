/*
 * Runs nothing: both functions answer failed at once and touch only the status argument.
 */
#include "framework/platform/LAuthorization.h"

int LRunAsAdministrator(void*, const char*, bool) { return kAuthorizationFailed; }

int LAuthorizationExecute(void*, void*, const char*, const char* const*, bool, const char*, int& status) {
    status = -1;
    return kAuthorizationFailed;
}
