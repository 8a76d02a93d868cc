/*
 * Frees the page's description copy and window, and turns Close into the wizard's Cancel.
 */
#include "framework/gui/LWizardPage.h"

#include "framework/gui/LWizard.h"

LWizardPage::LWizardPage() = default;

LWizardPage::~LWizardPage() {
    delete m_description;
    if (GetWindowManager()) Destroy();
}

void LWizardPage::Close() {
    if (m_wizard && m_wizard->IsAlive()) m_wizard->PostCommand(kCommandCancel);
}
