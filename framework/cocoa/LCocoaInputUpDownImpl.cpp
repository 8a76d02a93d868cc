#include "framework/cocoa/LCocoaInputUpDownImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaFocusMove.h"
#include "framework/cocoa/LCocoaStepperImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LDecimalInputControlNotify.h"
#include "framework/gui/LNumberValueFormatter.h"
#include "framework/gui/LSendCommandToWindow.h"
#include "framework/gui/LWindow.h"

namespace {
constexpr double kStepperWidth = 13;
constexpr double kGap = 3;
// 2 to the power -23: values this close to a bound in single precision count as in range.
constexpr float kSingleEpsilon = 1.1920929e-07f;
}  // namespace

LCocoaInputUpDownImpl::LCocoaInputUpDownImpl(GtkWidget* container, LWindow* window)
    : LCocoaControlImpl(LControlKind::UpDownInput, container), pWindow(window) {}

LCocoaInputUpDownImpl* LCocoaInputUpDownImpl::FromView(LCocoaView* view) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    return control && control->ControlKind() == LControlKind::UpDownInput ? static_cast<LCocoaInputUpDownImpl*>(control)
                                                                         : nullptr;
}

LCocoaInputUpDownImpl* LCocoaInputUpDownImpl::Create(const LControlRequest& request, LWindow* window) {
    LCocoaInputUpDownImpl* input = new LCocoaInputUpDownImpl(LCocoaViewContainerNew(), window);
    LControlRequest text = LControlRequestMake(LControlKind::TextInput, request.id + 1, "", 0, 0, request.width,
                                               request.height);
    text.edit = request.edit;
    text.edit.numberOnly = true;
    input->textField = LCocoaControlImpl::Create(text);
    // Its number formatter takes every key: the text is read whole when editing ends.
    input->SetDecimalPlaces(0);
    input->stepper = new LCocoaStepperImpl;
    input->AddSubview(input->textField);
    input->AddSubview(input->stepper);
    input->SetFocusWidget(input->textField->Widget());
    input->SetID(request.id);
    // Every change of the number reaches the window as the up/down's own id.
    input->textField->SetChangeCommand(request.id);
    GtkWidget* entry = input->textField->Widget();
    g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKeyPress), input);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), input);
    g_signal_connect(entry, "changed", G_CALLBACK(OnTextChanged), input);
    input->stepper->SetAction([input] { input->StepperAction(); });
    input->textField->SetTextQuietly("0");
    gtk_widget_show(input->Widget());
    input->SetFrame({request.x, request.y, request.width, request.height});
    return input;
}

LWindow* LCocoaInputUpDownImpl::GetWindow() const {
    return pWindow ? pWindow : LCocoaFindOwnerWindow(const_cast<LCocoaInputUpDownImpl*>(this));
}

void LCocoaInputUpDownImpl::SetID(int id) {
    SetTag(id);
    textField->SetTag(id + 1);
}

void LCocoaInputUpDownImpl::LayoutSubviews() {
    if (!textField || !stepper) return;
    const LCocoaRect& frame = Frame();
    double stepperHeight = frame.height;
    double textWidth = std::max(0.0, frame.width - (kStepperWidth + kGap));
    textField->SetFrame({0, 0, textWidth, frame.height});
    stepper->SetFrame({textWidth + kGap, (frame.height - stepperHeight) * 0.5, kStepperWidth, stepperHeight});
    gtk_widget_queue_draw(Widget());
}

void LCocoaInputUpDownImpl::SetEnabled(bool enabled) {
    LCocoaControlImpl::SetEnabled(enabled);
    textField->SetEnabled(enabled);
    stepper->SetEnabled(enabled);
}

void LCocoaInputUpDownImpl::SetReadOnly(bool readOnly) {
    gtk_editable_set_editable(GTK_EDITABLE(textField->Widget()), !readOnly);
}

void LCocoaInputUpDownImpl::SetFormatDouble(unsigned places) {
    textField->SetFormatter(new LNumberValueFormatter);
    SetDecimalPlaces(places);
}

void LCocoaInputUpDownImpl::SetDecimalPlaces(unsigned places) {
    // The formatter's decimal style refuses no key; whole numbers or decimals is how the
    // text is read when editing ends.
    if (LTextFormatter* formatter = textField->GetFormatter())
        static_cast<LNumberValueFormatter*>(formatter)->SetDecimalFormat(true);
    m_places = places;
}

void LCocoaInputUpDownImpl::SetMin(double value) { stepper->SetMinValue(value); }
void LCocoaInputUpDownImpl::SetMax(double value) { stepper->SetMaxValue(value); }
void LCocoaInputUpDownImpl::SetStep(double value) { stepper->SetIncrement(value); }
double LCocoaInputUpDownImpl::GetMin() const { return stepper->GetMinValue(); }
double LCocoaInputUpDownImpl::GetMax() const { return stepper->GetMaxValue(); }
double LCocoaInputUpDownImpl::GetStep() const { return stepper->GetIncrement(); }

bool LCocoaInputUpDownImpl::ReadValue(double& value) const {
    value = 0;
    const char* text = gtk_entry_get_text(GTK_ENTRY(textField->Widget()));
    return LNumberValueFormatter::ReadTypedNumber(text, m_places > 0, &value, m_mark);
}

double LCocoaInputUpDownImpl::GetValue() const {
    double value = 0;
    return ReadValue(value) ? value : 0;
}

void LCocoaInputUpDownImpl::ClearPartialString() {
    // The field's formatter is a number formatter from creation on.
    if (LTextFormatter* formatter = textField->GetFormatter())
        static_cast<LNumberValueFormatter*>(formatter)->ClearPartialString();
}

void LCocoaInputUpDownImpl::ShowNumber(double value) {
    char text[64];
    LNumberValueFormatter::FormatNumber(value, m_places, m_mark, text);
    // As many fraction digits as the value needs, at most the formatter's.
    char mark = LNumberValueFormatter::ShownMark(m_mark);
    if (m_places > 0 && strchr(text, mark)) {
        size_t end = strlen(text);
        while (end > 0 && text[end - 1] == '0') text[--end] = 0;
        if (end > 0 && text[end - 1] == mark) text[--end] = 0;
    }
    if (strcmp(text, "-0") == 0) strcpy(text, "0");
    textField->SetTextQuietly(text);
}

void LCocoaInputUpDownImpl::SetTextFieldValue(double value) {
    ClearPartialString();
    ShowNumber(value);
    LSendCommandToWindow(GetWindow(), textField->Tag());
    if (pNotify) pNotify->OnValueChanged();
}

void LCocoaInputUpDownImpl::SetValue(double value) {
    SetTextFieldValue(value);
    stepper->SetDoubleValue(value);
}

void LCocoaInputUpDownImpl::SetStepperValue(double value) {
    stepper->SetDoubleValue(value);
    if (pNotify) pNotify->OnValueChanged();
}

void LCocoaInputUpDownImpl::HandleTextFieldChanged() { SetStepperValue(GetValue()); }

void LCocoaInputUpDownImpl::StepperAction() {
    GtkWidget* entry = textField->Widget();
    if (!gtk_widget_has_focus(entry)) gtk_widget_grab_focus(entry);
    SetTextFieldValue(stepper->GetDoubleValue());
    textField->SetTextChanged(true);
    int command = textField->GetChangeCommand();
    LSendCommandToWindow(GetWindow(), command != 0 ? command : -1);
}

bool LCocoaInputUpDownImpl::HandleEndEditing() {
    ClearPartialString();
    double v = 0, minimum = GetMin(), maximum = GetMax();
    bool number = ReadValue(v);
    if (!number || !(minimum <= v && v <= maximum)) {
        float fromMin = float(v) - float(minimum), fromMax = float(v) - float(maximum);
        bool nearBound = (fromMin >= -kSingleEpsilon && fromMin <= kSingleEpsilon) ||
                         (fromMax >= -kSingleEpsilon && fromMax <= kSingleEpsilon);
        if (!number || !nearBound) {
            char message[260];
            LNumberValueFormatter::RangeMessage(m_places, m_mark, minimum, maximum, message);
            if (LWindow* window = GetWindow()) window->ShowBubbleTip(textField->Tag(), message);
            return false;
        }
    }
    double c = !(v > minimum) ? minimum : std::min(v, maximum);
    // The text part's own end of editing has told the window (id + 1) already: the
    // number is shown in its final form without telling it a second time, and only a
    // number that the limits or the format changed goes out as a change.
    ShowNumber(c);
    stepper->SetDoubleValue(c);
    if (pNotify) pNotify->OnValueChanged();
    if (GetValue() != v) {
        int command = textField->GetChangeCommand();
        LSendCommandToWindow(GetWindow(), command != 0 ? command : -1);
    }
    return true;
}

int LCocoaInputUpDownImpl::OnKeyPress(GtkWidget* widget, void* event, void* self) {
    auto* input = static_cast<LCocoaInputUpDownImpl*>(self);
    const GdkEventKey* key = static_cast<const GdkEventKey*>(event);
    if ((key->state & gtk_accelerator_get_default_mod_mask()) != 0) return FALSE;
    switch (key->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        if (input->pNotify) {
            input->pNotify->OnReturnKey();
            return TRUE;
        }
        // Return ends the editing as leaving the field does: a number out of the range
        // is refused with the range at once. One that stands goes on to the window, as
        // Return from any one-line field.
        if (!input->HandleEndEditing()) return TRUE;
        return LMacWindowManager::OfferReturnToWindow(widget, static_cast<GdkEvent*>(event)) ? TRUE : FALSE;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        // No limit here: the range check at the end of editing catches it.
        input->SetValue(input->GetValue() + input->GetStep());
        return TRUE;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        input->SetValue(input->GetValue() - input->GetStep());
        return TRUE;
    default:
        return FALSE;
    }
}

int LCocoaInputUpDownImpl::OnFocusOut(GtkWidget* entry, void*, void* self) {
    if (LCocoaIsFocusMoveWithinWindow(entry)) static_cast<LCocoaInputUpDownImpl*>(self)->HandleEndEditing();
    return FALSE;
}

void LCocoaInputUpDownImpl::OnTextChanged(GtkWidget*, void* self) {
    static_cast<LCocoaInputUpDownImpl*>(self)->HandleTextFieldChanged();
}
