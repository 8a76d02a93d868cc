#pragma once
// A numeric field with a stepper beside it: a text input (id + 1) and two small arrow
// buttons 13 points wide. The typed text is kept as typed: no key is refused while the
// field is edited (a key dropped would turn "12a0" into 120 and "1.5" into 15), Up and
// Down step it without a limit, and only when editing ends is the whole text read and
// checked against the range: a text that is no number, or a value outside (beyond
// single-precision rounding of a bound), stays and the range shows as a bubble tip at
// the field; a value inside is limited to the range and shown again. A stepper click
// moves the focus into the field first. Main thread.
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LUpDownInputView.h"

class LCocoaStepperImpl;
class LDecimalInputControlNotify;
class LWindow;

class LCocoaInputUpDownImpl : public LCocoaControlImpl, public LUpDownInputView {
public:
    // initWithRect:llibWindow: a whole-number field showing 0; its change command is id.
    static LCocoaInputUpDownImpl* Create(const LControlRequest& request, LWindow* window);
    static LCocoaInputUpDownImpl* FromView(LCocoaView* view);

    LCocoaControlImpl* GetTextField() const { return textField; }
    // Test seam: the tests reach the stepper's buttons through it.
    LCocoaStepperImpl* GetStepper() const { return stepper; }
    // The view's id; the field gets id + 1.
    void SetID(int id);
    // Fraction digits read and shown (0: whole numbers only).
    void SetDecimalPlaces(unsigned places);
    unsigned DecimalPlaces() const { return m_places; }
    void SetReadOnly(bool readOnly);
    // The field only, then the stepper only.
    void SetTextFieldValue(double value);
    void SetStepperValue(double value);
    void LayoutSubviews() override;
    void SetEnabled(bool enabled) override;
    // The program's text is shown without a change command, as a value is.
    void SetText(const char* utf8) override { textField->SetTextQuietly(utf8); }

    // LUpDownInputView
    void SetFormatDouble(unsigned places) override;
    void SetDecimalMark(char mark) override { m_mark = mark; }
    void SetMin(double value) override;
    void SetMax(double value) override;
    void SetStep(double value) override;
    double GetMin() const override;
    double GetMax() const override;
    double GetStep() const override;
    double GetValue() const override;
    // The field's whole text as a number (full-width digits read); false when it is none.
    bool ReadValue(double& value) const;
    void SetValue(double value) override;
    // Interface: the owner told of each step (LDecimalInputControlNotify).
    void SetNotify(LDecimalInputControlNotify* notify) override { pNotify = notify; }

    // What the stepper's click and the end of editing do.
    void StepperAction();
    // False when the text is refused (not a number, or out of the range): the range
    // shows at the field.
    bool HandleEndEditing();
    void HandleTextFieldChanged();

private:
    LCocoaInputUpDownImpl(GtkWidget* container, LWindow* window);
    LWindow* GetWindow() const;
    void ShowNumber(double value);
    void ClearPartialString();
    static int OnKeyPress(GtkWidget*, void* event, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static void OnTextChanged(GtkWidget*, void* self);

    LWindow* pWindow;
    LCocoaControlImpl* textField = nullptr;  // owned as a subview
    LCocoaStepperImpl* stepper = nullptr;    // owned as a subview
    LDecimalInputControlNotify* pNotify = nullptr;
    unsigned m_places = 0;
    char m_mark = 0;  // 0: the locale's
};
