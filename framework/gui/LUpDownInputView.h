#pragma once
// What the window layer drives of an up/down input (LCocoaInputUpDownImpl): a number
// field with a stepper, a range and a step. Values are doubles.
class LDecimalInputControlNotify;

class LUpDownInputView {
public:
    virtual ~LUpDownInputView() = default;
    // Decimal mode with at most places fraction digits (0: whole numbers).
    virtual void SetFormatDouble(unsigned places) = 0;
    // The decimal mark the field reads and shows (the business's, where a business owns
    // the field); 0, as made, is the locale's.
    virtual void SetDecimalMark(char mark) = 0;
    virtual void SetMin(double value) = 0;
    virtual void SetMax(double value) = 0;
    virtual void SetStep(double value) = 0;
    virtual double GetMin() const = 0;
    virtual double GetMax() const = 0;
    virtual double GetStep() const = 0;
    // The field's number as typed (not limited to the range).
    virtual double GetValue() const = 0;
    // Shows value in the field and the stepper; the text part sends its id.
    virtual void SetValue(double value) = 0;
    virtual void SetNotify(LDecimalInputControlNotify* notify) = 0;
    // Layout hook of the platform's constraint pass; nothing to do here.
    virtual void UpdateConstraints() {}
};
