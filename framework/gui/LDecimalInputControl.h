#pragma once
// One decimal value between a minimum and a maximum, edited in a number field with
// arrows (7002, its text part 7003) beside a slider (7001, 0..100). The control lives
// as an embedded page of its parent and tells the parent about a changed value with
// its change command. Main thread.
#include <cstdint>

#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LWindowBackgroundPainter.h"

// The text is a decimal number under the decimal separator mark (0: the process
// locale's): an optional leading '-', then digits with at most one separator. "" fails,
// "-" passes.
bool LIsDecimalNumberText(const char* text, char mark = 0);

class LDecimalInputControl : public LEmbeddedWindow, public LWindowBackgroundPainter {
public:
    enum : int {
        kSliderId = 7001,
        kInputId = 7002,
        kInputTextId = 7003,
        kSliderMoved = 7004,
        kTextEdited = 7007,
        kStepperChanged = 7009,
    };

    // decimals 0 means 3; without decimalMode whole numbers are shown.
    LDecimalInputControl(int changeCommand, double minimum, double maximum, uint8_t decimals = 0,
                         bool decimalMode = true);
    ~LDecimalInputControl() override;
    // Attaching the control means embedding it; the painter attaches itself in OnInit.
    using LEmbeddedWindow::Attach;

    void OnInit() override;
    void OnDestroy() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void ArrangeControls(int x, int y, int width, int height) override;

    // The decimal mark the field reads and shows (the business's); 0, as made, is the
    // locale's. Set before the control is attached.
    void SetDecimalMark(char mark) { m_mark = mark; }
    // Shows the value in both parts without telling anyone.
    void SetValue(double value);
    // SetValue, then the change command to the parent.
    void SetValueAndNotify(double value);
    // The number field's value within the range (the last value that read while the
    // text is no number), for what follows the typing (the slider, a preview).
    double GetValue() const;
    // The text as typed, read whole: true with the value when it is a number within the
    // range (one within single-precision rounding of a bound is that bound). Otherwise
    // the range and kind show at the field, the focus goes back to it, and false: a
    // slip ("12a0", "1e3") or a number outside is refused, never cut to the range.
    bool TakeValue(double& value);

    void OnSliderMoved();
    void OnTextEdited();
    void OnStepperChanged();

protected:
    // Interface: changes made while set send no notice.
    // Marks the control as changing its own parts (their commands are not the user's).
    void SetUpdating(bool updating) { m_updating = updating; }

private:
    // Sets m_updating for its lifetime and restores the previous state.
    class Updating;
    // Fraction digits shown.
    int Places() const;
    void ShowNumber(double value);
    void PutSlider(double value);
    void NotifyParent();
    // The page's commands go to the window it is embedded in.
    void SendToParent(int command);

    // The typed text as a number, without the range; false when it is none.
    bool ReadTyped(double& value) const;

    bool m_updating = false;
    char m_mark = 0;
    int m_changeCommand;
    double m_min;
    double m_max;
    uint8_t m_decimals;
    bool m_decimalMode;
    double m_value;  // the last value shown or read
};
