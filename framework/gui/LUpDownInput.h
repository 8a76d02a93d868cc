#pragma once
// A decimal value on an up/down input of a window, for the controls that edit decimals
// (a logo height in millimetres, say). The owner fills the fields, then attaches it.
// Every operation but Attach and GetValue does nothing while it is not attached.
#include <cstdint>

class LUpDownInputView;
class LWindow;

struct LUpDownInput {
    uint8_t decimals = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    LWindow* window = nullptr;
    int controlId = 0;                  // 0: not attached
    LUpDownInputView* view = nullptr;   // null when the id named no up/down input
    int command = -1;                   // negative: none

    // Looks id up in window; an up/down input gets the decimals, then the minimum,
    // maximum and step. Another id keeps a null view (the id stays stored).
    void Attach(LWindow* window, int id);
    // Unattached: the minimum; else the field's number limited to minimum..maximum.
    double GetValue() const;
    // The view shows value; then the command, when there is one, goes to window.
    void SetValue(LWindow* window, double value);
    void SetMin(double value);
    void SetMax(double value);
    // The command becomes the text-change command of the text part (id + 1), so that
    // typing and the stepper send it.
    void SetCommand(LWindow* window, int command);
};
