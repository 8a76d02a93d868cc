#pragma once
// A wizard page that drives its work from window timer 100, one step per firing,
// while it pumps a modal session of its own: the rest of the application waits, the
// page's controls stay alive. Status lines and a progress bar report how far it got.
#include "framework/core/LTimerMap.h"
#include "framework/gui/LModalProgress.h"
#include "framework/gui/LWizardPage.h"

class LProgressDialog : public LWizardPage, public LModalProgress, public LTimerReceiver {
public:
    static constexpr int kStepTimer = 100;
    static constexpr int kStatusLine0Id = 23602;
    static constexpr int kProgressBarId = 23605;

    // -1 takes the default ids 23602, 23603, 23604 (status lines) and 23605 (bar).
    explicit LProgressDialog(int statusLine0 = -1, int statusLine1 = -1, int statusLine2 = -1, int progressBar = -1);
    ~LProgressDialog() override;

    // Empties and disables the three status lines.
    void OnInit() override;
    void OnDestroy() override;
    // Stops the work and lets the page be cancelled.
    bool OnCancel() override;
    bool IsProgressPage() override { return true; }
    LModalProgress* GetModalProgress() override { return this; }

    // Starts stepping on the next turn of the loop (nothing before the page is shown).
    virtual void Start();
    virtual void Stop();
    // One piece of the work.
    virtual void Step() = 0;
    void OnTimer(int id) override;
    // Test seam: the tests run the dialog's steps through it.
    // Arms the step timer again after ms.
    void ScheduleStep(unsigned ms) { m_timers.SetTimer(kStepTimer, ms); }

    void ShowMessage(const char* text) override;
    // Lines 0, 1 and 2; others are ignored.
    void SetStatusText(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void BeginIndeterminateProgress() override;
    void EndIndeterminateProgress() override;

private:
    LTimerMap m_timers;
    int m_statusIds[3];
    int m_progressBarId;
};
