#include "app/desktop/LAppDelegate.h"

#include "app/shell/AppleEvents.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LSettings.h"

namespace {
bool IsSet(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value[0] && !(value[0] == '0' && value[1] == 0);
}

void OnMainWindowClosed(void* self) { static_cast<LAppDelegate*>(self)->Terminate(); }

void DidFinishOnIdle(void* data) {
    auto* delegate = static_cast<LAppDelegate*>(data);
    if (!delegate->DidFinishLaunching()) delegate->Terminate();
}
}  // namespace

LAppDelegate::~LAppDelegate() { WillTerminate(); }

bool LAppDelegate::WillFinishLaunching() {
    if (!MainDialogSeamsCurrent().preStart()) return false;
    m_mainDialog = std::make_unique<MainDialog>();
    m_mainDialog->SetClosedCallback(OnMainWindowClosed, this);
    AppleEventsInstallSignalQuit(m_mainDialog.get());
    return true;
}

bool LAppDelegate::DidFinishLaunching() {
    if (!m_mainDialog) return false;
    if (!m_mainDialog->StartUp()) return false;
    if (!m_mainDialog->CreateAndShow()) return false;
    m_mainDialog->Show(true);
    LAppleEvent open;
    open.eventId = LFourCC("oapp");
    HandleAppleEvent(*m_mainDialog, open);
    return true;
}

void LAppDelegate::WillTerminate() {
    if (!m_mainDialog) return;
    AppleEventsRemoveSignalQuit();
    if (m_mainDialog->IsAlive()) {
        // The loop ended without the orderly close (the start-up refused): nothing of
        // the close is left to record.
        m_mainDialog->Destroy();
    }
    m_mainDialog.reset();
    if (IsSet("Settings", "DisableLaunchAtLogin")) LSettingsDeleteWithShadow("Settings", "DisableLaunchAtLogin");
}

void LAppDelegate::Terminate() {
    m_terminateAsked = true;
    if (m_running) LMainLoopQuit();
}

int LAppDelegate::Run(SingleInstanceListener* listener) {
    if (!WillFinishLaunching()) return 0;
    m_mainDialog->SetSingleInstanceListener(listener);
    LMainThreadPost(DidFinishOnIdle, this);
    m_running = true;
    LMainLoopRun();
    m_running = false;
    WillTerminate();
    return 0;
}
