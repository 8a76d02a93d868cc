/*
 * Turns quit signals and application events into calls on the main window's target. A signal
 * picked up by the GLib main loop becomes a quit event in AppleEventForSignal and then takes the
 * same path through HandleAppleEvent as any other event. The target and the signal sources are
 * globals, set and cleared together by the install and remove calls.
 */
#include "app/shell/AppleEvents.h"

#include <glib-unix.h>
#include <signal.h>

#include "framework/core/LSettings.h"
#include "framework/platform/LSessionState.h"

namespace {

LAppleEventTarget* g_signalTarget = nullptr;
guint g_signalSources[3] = {};
constexpr int kQuitSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// GLib calls this from the main loop, not inside the signal handler, so it may work with windows.
// The source is kept, so a quit that was refused can be requested by a later signal.
gboolean OnQuitSignal(gpointer data) {
    if (g_signalTarget) HandleAppleEvent(*g_signalTarget, AppleEventForSignal(GPOINTER_TO_INT(data)));
    return G_SOURCE_CONTINUE;
}

bool ShouldShowAtOpen(LAppleEventTarget& target) {
    char shown[260];
    LUserSettingsGetString("Settings", "MainWindowShownAtStartup", "", shown);
    // Only a value starting with '0' turns showing off; a missing or empty setting shows the
    // window. Turned off, only an existing, miniaturized window is brought back.
    if (shown[0] != '0') return true;
    return target.MainWindowExists() && target.MainWindowIsMiniaturized();
}

}  // namespace

bool AppleEventIsSessionEndReason(uint32_t reason) {
    return reason == LFourCC("quia") || reason == LFourCC("rest") || reason == LFourCC("rlgo") ||
           reason == LFourCC("shut");
}

bool AppleEventIsSystemQuitReason(uint32_t reason) {
    return reason == kQuitReasonSignal || AppleEventIsSessionEndReason(reason);
}

int HandleAppleEvent(LAppleEventTarget& target, const LAppleEvent& event) {
    if (!event.idReadable) return 0;
    if (event.eventId == LFourCC("oapp") || event.eventId == LFourCC("rapp")) {
        if (ShouldShowAtOpen(target)) target.ShowAndRaiseMainWindow();
        if (event.propertiesError == kAppleEventParameterMissing) return 0;
        if (event.propertiesError != 0) return event.propertiesError;
        if (event.properties && event.properties[0]) target.SetPendingLaunchText(event.properties);
        return 0;
    }
    if (event.eventId == LFourCC("quit")) {
        // Both marks are set before RequestQuit so they already hold while the target decides:
        // 'rlgo' sets both, kQuitReasonSignal only the first, 0 neither. A refusal clears them, or
        // the next ordinary quit would pass for a system one.
        target.SetSystemExit(AppleEventIsSystemQuitReason(event.quitReason));
        target.SetSessionEnd(AppleEventIsSessionEndReason(event.quitReason));
        target.ShowAndRaiseMainWindow();
        if (!target.RequestQuit()) {
            target.SetSystemExit(false);
            target.SetSessionEnd(false);
            return kAppleEventUserCanceled;
        }
        return 0;
    }
    return 0;
}

LAppleEvent AppleEventForSignal(int signalNumber) {
    LAppleEvent event;
    event.eventId = LFourCC("quit");
    // Every signal of the three ends the program; only the session manager knows
    // whether it comes with the session's end.
    (void)signalNumber;
    event.quitReason = LSessionIsEnding() ? LFourCC("rlgo") : kQuitReasonSignal;
    return event;
}

void AppleEventsInstallSignalQuit(LAppleEventTarget* target) {
    // Without this, a second install would lose the old source ids and each signal would be
    // handled twice.
    AppleEventsRemoveSignalQuit();
    g_signalTarget = target;
    for (int i = 0; i < 3; i++)
        g_signalSources[i] = g_unix_signal_add(kQuitSignals[i], OnQuitSignal, GINT_TO_POINTER(kQuitSignals[i]));
}

void AppleEventsRemoveSignalQuit() {
    for (guint& source : g_signalSources) {
        if (source) g_source_remove(source);
        source = 0;
    }
    g_signalTarget = nullptr;
}
