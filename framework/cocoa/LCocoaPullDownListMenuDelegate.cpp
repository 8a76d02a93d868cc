/*
 * Brackets one opening of the list's menu: the selected position is noted before the menu-open
 * command runs and compared at closing, so the check mark moves only on a difference.
 */
#include "framework/cocoa/LCocoaPullDownListMenuDelegate.h"

#include "framework/cocoa/LCocoaPullDownListImpl.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"

void LCocoaPullDownListMenuDelegate::MenuWillOpen() {
    m_selectedItem = m_pdl->GetSelectedPosition();
    LCocoaSendCommandWithKey(m_pdl, LCommandKey::MenuOpen);
    m_menuOpen = true;
}

void LCocoaPullDownListMenuDelegate::MenuDidClose() {
    m_menuOpen = false;
    if (m_pdl->GetSelectedPosition() != m_selectedItem) {
        m_pdl->CheckSelection();
        m_selectedItem = kNone;
    }
    LCocoaSendCommandWithKey(m_pdl, LCommandKey::MenuClose);
}
