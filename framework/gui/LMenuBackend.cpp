/*
 * Keeps one process-wide pointer to the registered back-end, without owning it.
 */
#include "framework/gui/LMenuBackend.h"

namespace {
LMenuBackend* g_menuBackend = nullptr;
}

LMenuBackend* LMenuBackend::Get() { return g_menuBackend; }
void LMenuBackend::Set(LMenuBackend* backend) { g_menuBackend = backend; }
