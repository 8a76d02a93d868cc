#pragma once
// One page of a wizard: built the first time it is shown, with a header (bold title,
// smaller subtitle) above it and the Back / Next / Finish buttons it asks for.
#include <string>

#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LPropertyPage.h"

class LModalProgress;
class LWizard;

class LWizardPage : public LPropertyPage {
public:
    // No wizard, Back hidden, Next shown, Finish and help hidden, no size, no
    // description.
    LWizardPage();
    ~LWizardPage() override;

    // Posts Cancel to the wizard while it is alive.
    void Close() override;

    // The page takes part in the flow (Next and Back pass over it otherwise).
    virtual bool IsPageEnabled() { return true; }
    // A page that runs a modal progress while it is shown.
    virtual bool IsProgressPage() { return false; }
    // The progress of a progress page (null for other pages).
    virtual LModalProgress* GetModalProgress() { return nullptr; }

    LWizard* GetWizard() const { return m_wizard; }
    // The wizard goes on to the next page as soon as this one has been shown.
    void SetAdvance(bool advance) { m_advance = advance; }
    bool GetAdvance() const { return m_advance; }
    bool m_showBack = false, m_showNext = true, m_showFinish = false, m_showHelp = false;

private:
    friend class LWizard;
    LWizard* m_wizard = nullptr;
    bool m_advance = false;
    int m_pageWidth = 0, m_pageHeight = 0;  // pixels
    LDialogGenData* m_description = nullptr;  // owned copy
    std::string m_title, m_subtitle;
};
