/*
 * Puts the device-sync logic's questions, warnings, progress and sign-in on screen over one owner
 * window. At most one progress task is held at a time: BeginProgress makes it, WaitForSignal waits
 * through it, and EndProgress or the destructor takes it away. While its window is alive,
 * questions and warnings go over it instead of over the owner.
 */
#include "app/settings/DeviceSyncWindowHost.h"

#include "app/sync/LCloudStorageClient.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

int DeviceSyncLoginTask::Run() {
    result = m_client.Login(*this);
    return result;
}

DeviceSyncWindowHost::~DeviceSyncWindowHost() { EndProgress(); }

LViewHandle DeviceSyncWindowHost::Owner() const {
    // A question asked while a progress window is up belongs over it.
    if (m_progress && m_progress->GetProgressWindow().IsAlive()) return m_progress->GetProgressWindow().GetViewHandle();
    return m_owner.GetViewHandle();
}

// The answer counts from 0: a three-button result of 1 becomes 0, and with two buttons yes is 0
// and anything else 1. With fewer, only OK is shown and the answer is 0.
int DeviceSyncWindowHost::Ask(const char* informative, const char* message, const char* const* buttons, int count) {
    if (count >= 3) return LMessageBoxThreeButtons(Owner(), informative, message, buttons[0], buttons[2], buttons[1]) - 1;
    if (count == 2) return LMessageBoxYesNo(Owner(), informative, message, buttons[0], buttons[1]) ? 0 : 1;
    LMessageBoxOK(Owner(), informative, message);
    return 0;
}

void DeviceSyncWindowHost::Tell(const char* informative, const char* message) {
    LMessageBox box(Owner(), informative, message);
    box.style = kMessageBoxWarning;
    box.Run();
}

void DeviceSyncWindowHost::ShowBubbleTip(const char* text) { m_owner.ShowBubbleTip(m_tipControl, text); }

LTaskMonitor& DeviceSyncWindowHost::BeginProgress(const char* title) {
    EndProgress();
    m_progress = std::make_unique<LManualProgressTask>(title);
    m_progress->Begin(m_owner.GetViewHandle());
    return *m_progress;
}

void DeviceSyncWindowHost::EndProgress() {
    if (!m_progress) return;
    m_progress->End();
    m_progress.reset();
}

bool DeviceSyncWindowHost::WaitForSignal(const LSignalObject& signal) {
    // Without a progress there is nothing to wait through, so this fails at once.
    if (!m_progress) return false;
    return m_progress->WaitForDescriptorForever(signal) == kWaitReady;
}

int DeviceSyncWindowHost::SignIn(LCloudStorageClient& client) {
    DeviceSyncLoginTask task(client);
    task.Execute(m_owner.GetViewHandle());
    return task.result;
}
