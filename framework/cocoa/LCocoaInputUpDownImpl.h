#pragma once
// A numeric field with a stepper beside it: a text input (id + 1) and two small arrow
// buttons 13 points wide. The typed value is kept as typed: Up and Down step it without
// a limit while the field is edited, and only when editing ends is it checked against
// the range: a value outside (beyond single-precision rounding of a bound) stays and
// the range shows as a bubble tip at the field; a value inside is limited to the range
// and shown again. A stepper click moves the focus into the field first. Main thread.
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LUpDownInputView.h"

class LCocoaStepperImpl;
class LDecimalInputControlNotify;
class LWindow;

class LCocoaInputUpDownImpl : public LCocoaControlImpl, public LUpDownInputView {
public:
    static const char kRangeMessage[];

    // initWithRect:llibWindow: a whole-number field showing 0; its change command is id.
    static LCocoaInputUpDownImpl* Create(const LControlRequest& request, LWindow* window);
    static LCocoaInputUpDownImpl* FromView(LCocoaView* view);

    LCocoaControlImpl* GetTextField() const { return m_textField; }
    LCocoaStepperImpl* GetStepper() const { return m_stepper; }
    // The view's id; the field gets id + 1.
    void SetID(int id);
    void SetDecimalPlaces(unsigned places);
    void SetReadOnly(bool readOnly);
    // The field only, then the stepper only.
    void SetTextFieldValue(double value);
    void SetStepperValue(double value);
    void LayoutSubviews() override;
    void SetEnabled(bool enabled) override;
    // The program's text is shown without a change command, as a value is.
    void SetText(const char* utf8) override { m_textField->SetTextQuietly(utf8); }

    // LUpDownInputView
    void SetFormatDouble(unsigned places) override;
    void SetMin(double value) override;
    void SetMax(double value) override;
    void SetStep(double value) override;
    double GetMin() const override;
    double GetMax() const override;
    double GetStep() const override;
    double GetValue() const override;
    void SetValue(double value) override;
    void SetNotify(LDecimalInputControlNotify* notify) override { m_notify = notify; }

    // What the stepper's click and the end of editing do.
    void StepperAction();
    void HandleEndEditing();
    void HandleTextFieldChanged();

private:
    LCocoaInputUpDownImpl(GtkWidget* container, LWindow* window);
    LWindow* GetWindow() const;
    void ShowNumber(double value);
    void ClearPartialString();
    static int OnKeyPress(GtkWidget*, void* event, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static void OnTextChanged(GtkWidget*, void* self);

    LWindow* m_window;
    LCocoaControlImpl* m_textField = nullptr;  // owned as a subview
    LCocoaStepperImpl* m_stepper = nullptr;    // owned as a subview
    LDecimalInputControlNotify* m_notify = nullptr;
    unsigned m_places = 0;
};
