/*
 * Runs a page's work as timer steps: Start clears the done state and arms the step timer, OnTimer
 * turns its firing into a Step call, and Stop or OnCancel marks the work done. Status text and
 * progress go to the controls whose ids the constructor settled. The timers are killed both in
 * OnDestroy and in the destructor.
 */
#include "framework/gui/LProgressDialog.h"

#include "framework/gui/LWindowPeer.h"

LProgressDialog::LProgressDialog(int statusLine0, int statusLine1, int statusLine2, int progressBar)
    : LModalProgress(this), m_timers(this) {
    // Each id falls back on its own, so a page may replace one control and keep the defaults for
    // the rest.
    m_statusIds[0] = statusLine0 == -1 ? kStatusLine0Id : statusLine0;
    m_statusIds[1] = statusLine1 == -1 ? kStatusLine0Id + 1 : statusLine1;
    m_statusIds[2] = statusLine2 == -1 ? kStatusLine0Id + 2 : statusLine2;
    m_progressBarId = progressBar == -1 ? kProgressBarId : progressBar;
}

LProgressDialog::~LProgressDialog() {
    m_timers.KillAllTimers();
    EndModalSession();
}

void LProgressDialog::OnInit() {
    for (int id : m_statusIds) {
        SetStaticText(id, "");
        EnableControl(id, false);
    }
}

void LProgressDialog::OnDestroy() { m_timers.KillAllTimers(); }

// The modal session is left open here; Stop and the destructor are what end it.
bool LProgressDialog::OnCancel() {
    SetDone();
    return true;
}

void LProgressDialog::Start() {
    if (!IsAlive()) return;
    ClearDone();
    m_timers.SetTimer(kStepTimer, 0);
}

void LProgressDialog::Stop() {
    SetDone();
    EndModalSession();
}

void LProgressDialog::OnTimer(int id) {
    if (id == kStepTimer) Step();
}

void LProgressDialog::ShowMessage(const char* text) { MessageBoxCritical(text); }

void LProgressDialog::SetStatusText(const char* text, int line) {
    if (line < 0 || line > 2) return;
    SetStaticText(m_statusIds[line], text ? text : "");
    EnableControl(m_statusIds[line], true);
}

void LProgressDialog::SetProgress(double fraction) {
    // When the id names no progress bar, the call is dropped and the work goes on without a bar.
    if (GetControlKind(m_progressBarId) == LControlKind::ProgressBar)
        GetWindowManager()->SetControlValue(m_progressBarId, LControlValue::Value, fraction);
}

void LProgressDialog::BeginIndeterminateProgress() {
    if (GetControlKind(m_progressBarId) == LControlKind::ProgressBar)
        GetWindowManager()->SetControlValue(m_progressBarId, LControlValue::Indeterminate, 1);
}

void LProgressDialog::EndIndeterminateProgress() {
    if (GetControlKind(m_progressBarId) == LControlKind::ProgressBar)
        GetWindowManager()->SetControlValue(m_progressBarId, LControlValue::Indeterminate, 0);
}
