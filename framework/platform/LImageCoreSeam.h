#pragma once
// The core services the image code calls, in one place. LFileLockWithRetry is a
// stand-in until the core's file layer provides it.
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

// flock with a doubling back-off; 0 when taken, -1 otherwise.
int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs);
