/*
 * Keeps a decimal field's range, step and command beside its view, so the limits still apply when
 * the view is null; Attach pushes the stored settings to the view, and later changes go to both.
 */
#include "framework/gui/LUpDownInput.h"

#include <algorithm>

#include "framework/gui/LUpDownInputView.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LUpDownInput::Attach(LWindow* w, int id) {
    window = w;
    controlId = id;
    view = w && w->GetWindowManager() ? w->GetWindowManager()->GetUpDownInputView(id) : nullptr;
    if (!view) return;
    view->SetFormatDouble(decimals);
    view->SetMin(minimum);
    view->SetMax(maximum);
    view->SetStep(step);
}

double LUpDownInput::GetValue() const {
    if (controlId == 0) return minimum;
    double value = view ? view->GetValue() : minimum;
    // The negated comparison also sends a NaN from the view to the minimum.
    if (!(value > minimum)) return minimum;
    return std::min(value, maximum);
}

void LUpDownInput::SetValue(LWindow* w, double value) {
    if (controlId == 0) return;
    if (view) {
        view->SetValue(value);
        view->UpdateConstraints();
    }
    // The command goes out even without a view, so an observer of the command hears of every
    // attached SetValue that names a window.
    if (command >= 0 && w) w->SendCommandToSelf(command);
}

void LUpDownInput::SetMin(double value) {
    if (controlId == 0) return;
    minimum = value;
    if (view) view->SetMin(value);
}

void LUpDownInput::SetMax(double value) {
    if (controlId == 0) return;
    maximum = value;
    if (view) view->SetMax(value);
}

void LUpDownInput::SetCommand(LWindow* w, int c) {
    if (controlId == 0) return;
    command = c;
    if (w) w->SetTextChangeCommand(controlId + 1, c);
}
