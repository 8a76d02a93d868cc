#pragma once
// The error notices of the program log, sent by mail: reads "EmailErrors" (On, Email,
// DelayAfterError) and sends one notice per quiet period through the transport the
// process chose. Installed once at start by each process; any thread.
#include "framework/web/LBackgroundEmailThread.h"

void ErrorEmailInstall(LBackgroundEmailSend send);
