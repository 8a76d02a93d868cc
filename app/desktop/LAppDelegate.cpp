/*
 * Carries the program through its life around one main loop. Run makes the main dialog, posts the
 * start-up for the loop's first work, runs the loop and then tears everything down. The callbacks
 * at the top get the delegate as a plain pointer and lead back into its methods. The dialog
 * pointer is the shared state: it is null before the launch and after the end, and the methods
 * test it.
 */
#include "app/desktop/LAppDelegate.h"

#include "app/installwindows/InstallerStart.h"
#include "app/shell/AppleEvents.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LSettings.h"
#include "framework/platform/LLaunchAgent.h"

namespace {
void OnMainWindowClosed(void* self) {
    auto* delegate = static_cast<LAppDelegate*>(self);
    if (delegate->applicationShouldTerminateAfterLastWindowClosed()) delegate->Terminate();
}

void WillHide(void* self) { static_cast<LAppDelegate*>(self)->applicationWillHide(); }
void WillUnhide(void* self) { static_cast<LAppDelegate*>(self)->applicationWillUnhide(); }

void DidFinishOnIdle(void* data) {
    auto* delegate = static_cast<LAppDelegate*>(data);
    if (!delegate->applicationDidFinishLaunching()) delegate->Terminate();
}
}  // namespace

// After Run this finds no dialog and returns at once, so the exit steps do not run twice.
LAppDelegate::~LAppDelegate() { applicationWillTerminate(); }

bool LAppDelegate::applicationWillFinishLaunching() {
    // Before any other window (the installation's, the related programs'): the answer
    // decides whether there is a business to open at all.
    if (!MainDialogAskAboutFoldersAtStart()) return false;
    if (!MainDialogSeamsCurrent().preStart()) return false;
    pMainDialog = std::make_unique<MainDialog>();
    pMainDialog->SetClosedCallback(OnMainWindowClosed, this);
    LCocoaApplicationDelegate desktop;
    desktop.context = this;
    desktop.willHide = WillHide;
    desktop.willUnhide = WillUnhide;
    // The application keeps a plain pointer to the dialog from here on; applicationWillTerminate
    // must take it back before the dialog is destroyed.
    LCocoaSetApplicationDelegate(pMainDialog.get(), desktop);
    AppleEventsInstallSignalQuit(pMainDialog.get());
    return true;
}

bool LAppDelegate::applicationDidFinishLaunching() {
    if (!pMainDialog) return false;
    if (!pMainDialog->StartUp()) return false;
    if (!pMainDialog->CreateAndShow()) return false;
    pMainDialog->Show(true);
    LAppleEvent open;
    open.eventId = LFourCC("oapp");
    handleAppleEvent(open);
    return true;
}

void LAppDelegate::applicationWillTerminate() {
    if (!pMainDialog) return;
    // The signal and application handlers go first, since both were given the dialog that is
    // destroyed below.
    AppleEventsRemoveSignalQuit();
    LCocoaSetApplicationDelegate(nullptr, LCocoaApplicationDelegate());
    if (pMainDialog->IsAlive()) {
        // The loop ended without the orderly close (the start-up refused): nothing of
        // the close is left to record.
        pMainDialog->Destroy();
    }
    pMainDialog.reset();
    ContinueInstallAtExit();
    if (MainDialogPreferenceIsSet("Settings", "DisableLaunchAtLogin")) {
        LSettingsDeleteWithShadow("Settings", "DisableLaunchAtLogin");
        LLaunchAgentRemove();
    }
}

bool LAppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    // A window in destruction counts as gone: MainDialog reports its closing from within its own
    // teardown.
    return !pMainDialog || !pMainDialog->IsAlive() || pMainDialog->IsDestroying();
}

void LAppDelegate::applicationWillHide() {
    if (!pMainDialog) return;
    pMainDialog->HideToolTip();
    pMainDialog->OnHide();
}

void LAppDelegate::applicationWillUnhide() {
    if (pMainDialog) pMainDialog->OnUnhide();
}

int LAppDelegate::handleAppleEvent(const LAppleEvent& event) {
    return pMainDialog ? HandleAppleEvent(*pMainDialog, event) : 0;
}

void LAppDelegate::Terminate() {
    m_terminateAsked = true;
    // Quits only a running loop. Run sets the flag before entering it, so a start-up refused in
    // DidFinishOnIdle still ends the loop.
    if (m_running) LMainLoopQuit();
}

int LAppDelegate::Run(SingleInstanceListener* listener) {
    if (!applicationWillFinishLaunching()) return 0;
    pMainDialog->SetSingleInstanceListener(listener);
    LMainThreadPost(DidFinishOnIdle, this);
    m_running = true;
    LMainLoopRun();
    m_running = false;
    applicationWillTerminate();
    return 0;
}
