/*
 * Brings the windowed application up in a fixed order: settle which instance runs, initialise
 * Cocoa, install the process-wide callbacks, then hand control to LAppDelegate. The callbacks
 * supply monitor frames, help topics, mail sending and the address and fax prompts to code that
 * reaches them through shared tables or setters. They are installed before delegate.Run because
 * that call does not return until the application ends.
 */
#include "app/desktop/WindowedStart.h"

#include <cstdio>
#include <vector>

#include "app/desktop/LAppDelegate.h"
#include "app/install/MakerLinks.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/settings/MailClientSetup.h"
#include "app/settings/MailPrompts.h"
#include "app/shell/ScreenFrame.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/WindowedApplication.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/cocoa/LCocoaScreens.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LEmailMessage.h"
#include "framework/web/ErrorEmailSender.h"
#include "framework/web/LBackgroundEmailThread.h"

namespace {

// The platform call fills plain rectangles while the caller wants LScreenInfo, so the frames pass
// through a temporary array. Just the frame member of the first n entries is written; the rest of
// out stays as the caller left it.
size_t ListMonitors(LScreenInfo* out, size_t capacity) {
    std::vector<LRectangle> frames(capacity);
    size_t n = LCocoaGetMonitorFrames(frames.data(), capacity);
    for (size_t i = 0; i < n; i++) out[i].frame = frames[i];
    return n;
}

// Every send asks its recipient through the checked prompts (tests script their own).
bool AskAddress(LWindow* parent, char* address260, LStringLongTemplate<char>* message) {
    // This form has nowhere to return the remember choice, so it passes an empty save title and
    // drops the flag afterwards.
    bool remember = false;
    LStringLongTemplate<char> comment;
    if (!LEmailPromptAddress(parent, address260, remember, comment, "")) return false;
    if (message) *message = comment;
    return true;
}
// save is both input and output: its value presets the remember choice and receives the answer. A
// null save means unset and no save title. When the prompt is refused, *save and *message keep
// their old values.
bool AskAddressSaving(LWindow* parent, char* address260, bool* save, LStringLongTemplate<char>* message,
                      const char* saveTitle) {
    bool remember = save && *save;
    LStringLongTemplate<char> comment;
    if (!LEmailPromptAddress(parent, address260, remember, comment, save ? saveTitle : "")) return false;
    if (save) *save = remember;
    if (message) *message = comment;
    return true;
}
bool AskFaxNumber(LWindow* parent, char* number260) {
    bool remember = false;
    return LFaxPromptNumber(parent, number260, remember, "");
}
bool AskFaxNumberSaving(LWindow* parent, char* number260, bool* save, const char* saveTitle) {
    // Same contract as AskAddressSaving: a null save is allowed, and *save changes after an
    // accepted prompt alone.
    bool remember = save && *save;
    if (!LFaxPromptNumber(parent, number260, remember, save ? saveTitle : "")) return false;
    if (save) *save = remember;
    return true;
}

void InstallSendPrompts() {
    PreviewSeams& seams = GetPreviewSeams();
    seams.promptEmailAddress = AskAddress;
    seams.promptEmailAddressSaving = AskAddressSaving;
    seams.promptFaxNumber = AskFaxNumber;
    seams.promptFaxNumberSaving = AskFaxNumberSaving;
}

}  // namespace

int RunWindowedStart(int count, char** args) {
    // lock and listener are locals of this function so that they last as long as delegate.Run,
    // which takes the listener; moving them into a narrower scope would end them before the event
    // loop.
    SingleInstanceLock lock;
    SingleInstanceListener listener;
    char socketPath[260];
    SingleInstanceSocketPath(socketPath);
    switch (SingleInstanceStartUp(lock, listener, socketPath, count, args)) {
    case SingleInstanceStart::HandedOver:
        return 0;
    case SingleInstanceStart::Failed:
        fprintf(stderr, "orvanta: neither the running instance nor its socket %s answers\n", socketPath);
        return 1;
    case SingleInstanceStart::First:
        break;
    }
    // Comes after the instance check, so a second start that hands its arguments over exits with 0
    // without needing a display.
    if (!LCocoaInitialize()) {
        fprintf(stderr, "orvanta: the windowed application needs a display\n");
        return 1;
    }
    ScreenFrameSetLister(ListMonitors);
    // A window's help opens its topic in the browser; a window without one of its own
    // opens the help's start page.
    LSetOpenHelpTopic([](LViewHandle, const char* topic) { OpenHelpTopic(nullptr, topic && *topic ? topic : "index"); });
    char entry[260];
    // Without a resolved entry path the agent's program source is left as it was.
    if (EntryProgramPath(entry)) AgentSetProgramSource(entry);
    // Mail sent without a window (queued messages, error notices) goes the user's way.
    BackgroundEmailInstall(SendEmail);
    ErrorEmailInstall(SendEmail);
    MailClientInstall();
    InstallSendPrompts();
    LAppDelegate delegate;
    return delegate.Run(&listener);
}
