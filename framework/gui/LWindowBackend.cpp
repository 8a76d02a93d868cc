/*
 * Keeps the process-wide back-end pointer, null until Set is called.
 */
#include "framework/gui/LWindowBackend.h"

namespace {
LWindowBackend* g_backend = nullptr;  // main thread
}

LWindowBackend* LWindowBackend::Get() { return g_backend; }
void LWindowBackend::Set(LWindowBackend* backend) { g_backend = backend; }
