/*
 * Passes a page's ending on to its sheet, with Close counted as Cancel.
 */
#include "framework/gui/LPropertyPage.h"

#include "framework/gui/LPropertySheet.h"

void LPropertyPage::EndDialog(int code) {
    if (m_sheet) m_sheet->EndDialog(code);
}

void LPropertyPage::Close() {
    if (m_sheet) m_sheet->EndDialog(kCommandCancel);
}
