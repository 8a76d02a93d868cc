/*
 * Counts nested modal runs and touches the bar only on the steps 0 to 1 and 1 to 0, so an inner
 * run's end leaves the titles greyed.
 */
#include "framework/gui/LMainMenuModal.h"

#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMenuBackend.h"

namespace {
uint64_t g_level = 0;

void EnableBarTitles(bool enable) {
    LMenuBackend* backend = LMenuBackend::Get();
    if (backend) backend->EnableItems(LMainMenuGet(), enable);
}
}  // namespace

void LMainMenuBeginModal() {
    if (!LMainMenuGet()) return;
    if (++g_level == 1) EnableBarTitles(false);
}

void LMainMenuEndModal() {
    if (!LMainMenuGet() || g_level == 0) return;
    if (--g_level == 0) EnableBarTitles(true);
}

uint64_t LMainMenuModalLevel() { return g_level; }
