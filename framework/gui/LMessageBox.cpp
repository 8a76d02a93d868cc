/*
 * Shows a modal message box from a filled descriptor and reduces the answer to 1, 2 or 3. The free
 * functions and the LWindow methods build an LMessageBox on the stack, set its style or button
 * titles where needed and call Run. Run finds the parent window, brings it forward if necessary
 * and hands the descriptor to the window back-end, with the main menu in its modal state for as
 * long as that call lasts.
 */
#include "framework/gui/LMessageBox.h"

#include "framework/core/LUtf.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LWindowBackend.h"

LMessageBox::LMessageBox(LViewHandle ownerView, const char* detail, const char* headingText) : owner(ownerView) {
    if (detail) LMakeValidUtf8(detailText, detail);
    SetText(heading, headingText);
}

void LMessageBox::SetText(char (&field)[260], const char* text) {
    // Clearing first makes a null text an empty field, which for button2 and button3 means no such
    // button.
    field[0] = 0;
    if (text) LTextCopyUtf8(field, text, sizeof field);
}

int LMessageBox::Run() {
    LWindowPeer* parent = nullptr;
    // When no window is found for the owner, parent stays null and the box stands free.
    if (LWindow* window = LWindow::FromViewHandle(owner)) {
        LWindow* top = window->GetTopLevelWindow();
        if (!top) top = window;
        // The box belongs to the window: a hidden or inactive owner comes forward first.
        if (!top->IsActive() || !top->IsVisible()) top->Show(true);
        parent = top->GetWindowManager();
    }
    // A state preset without a visible check box is cleared here, ahead of the back-end test, so
    // it reads false even when no box can be shown.
    checkBoxState = showCheckBox && checkBoxState;
    LWindowBackend* backend = LWindowBackend::Get();
    if (!backend) return 2;
    LMainMenuBeginModal();
    int answer = backend->RunMessageBox(*this, parent);
    LMainMenuEndModal();
    // Whatever is not 1 or 3 counts as 2, so an unexpected value can't pass for the first button.
    return answer == 1 || answer == 3 ? answer : 2;
}

void LMessageBoxOK(LViewHandle ownerView, const char* detail, const char* heading) {
    LMessageBox box(ownerView, detail, heading);
    box.Run();
}

void LMessageBoxOKNoOwner(const char* detail, const char* heading) {
    LMessageBox box(0, detail, heading);
    box.style = kMessageBoxCritical;
    box.Run();
}

bool LMessageBoxYesNo(LViewHandle ownerView, const char* detail, const char* heading, const char* firstTitle,
                      const char* secondTitle) {
    LMessageBox box(ownerView, detail, heading);
    LMessageBox::SetText(box.button1, firstTitle);
    LMessageBox::SetText(box.button2, secondTitle);
    return box.Run() == 1;
}

// The titles arrive as first, third, second, but the result follows the fields: 3 stands for
// thirdTitle although it comes before secondTitle.
int LMessageBoxThreeButtons(LViewHandle ownerView, const char* detail, const char* heading, const char* firstTitle,
                            const char* thirdTitle, const char* secondTitle) {
    LMessageBox box(ownerView, detail, heading);
    LMessageBox::SetText(box.button1, firstTitle);
    LMessageBox::SetText(box.button2, secondTitle);
    LMessageBox::SetText(box.button3, thirdTitle);
    return box.Run();
}

void LWindow::MessageBox(const char* text, const char* title) {
    LMessageBox box(GetViewHandle(), text, title);
    box.style = kMessageBoxCritical;
    box.Run();
}

void LWindow::MessageBoxWarning(const char* text) {
    LMessageBox box(GetViewHandle(), text, "Orvanta");
    box.style = kMessageBoxWarning;
    box.Run();
}

void LWindow::MessageBoxInfo(const char* text, const char* title) {
    LMessageBox box(GetViewHandle(), text, title);
    box.style = kMessageBoxInformational;
    box.Run();
}
