/*
 * Couples a number field with arrows to a slider from 0 to 100, both showing one value between a
 * minimum and a maximum. An edit in the field moves the slider, a slider move rewrites the field,
 * and both then tell the parent through the change command. Updates made by the code itself run
 * under an Updating guard, so that the commands they cause do not come back as user edits.
 * GetValue reads the field first and falls back on m_value, the last value set or read, when the
 * text is no number.
 */
#include "framework/gui/LDecimalInputControl.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/LEditFlags.h"
#include "framework/gui/LNumberValueFormatter.h"
#include "framework/gui/LUpDownInputView.h"
#include "framework/gui/LWindowPeer.h"

// Checks the form only: an optional leading minus, digits and at most one decimal mark. Unfinished
// texts such as "-" pass as well, which keeps OnTextEdited from complaining while a number is
// still being typed.
bool LIsDecimalNumberText(const char* text, char mark) {
    if (!text || !*text) return false;
    char separator = LNumberValueFormatter::ShownMark(mark);
    const char* p = text;
    if (*p == '-') p++;
    bool seenSeparator = false;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') continue;
        if (*p == separator && !seenSeparator) {
            seenSeparator = true;
            continue;
        }
        return false;
    }
    return true;
}

namespace {
// 2 to the power -23: values this close to a bound in single precision count as in range.
constexpr float kSingleEpsilon = 1.1920929e-07f;
}  // namespace

// Sets the flag for the length of a scope and puts back the earlier value, not false, so a nested
// guard does not end the outer one.
class LDecimalInputControl::Updating {
public:
    explicit Updating(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Updating() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

LDecimalInputControl::LDecimalInputControl(int changeCommand, double minimum, double maximum, uint8_t decimals,
                                           bool decimalMode)
    : m_changeCommand(changeCommand), m_min(minimum), m_max(maximum), m_decimals(decimals),
      m_decimalMode(decimalMode), m_value(minimum) {}

LDecimalInputControl::~LDecimalInputControl() { DetachPainter(); }

void LDecimalInputControl::OnInit() {
    LWindowBackgroundPainter::Attach(this);
    SetMode(kModeWindowColor);
    Updating updating(m_updating);
    if (CreateUpDownInput(kInputId, LEditFlags())) {
        SetUpDownDecimalFormat(kInputId, m_decimalMode);
        // The field shows its value again when editing ends: with the places this
        // control shows, not whole numbers (a logo height of 0.75 must not become 1),
        // and with the mark the control reads.
        LWindowPeer* peer = GetWindowManager();
        LUpDownInputView* view = peer ? peer->GetUpDownInputView(kInputId) : nullptr;
        if (view && m_decimalMode) view->SetFormatDouble(unsigned(Places()));
        if (view) view->SetDecimalMark(m_mark);
        // The last argument is a 32nd of the range: 0 to 16 gives 0.5.
        SetUpDownRangeDecimal(kInputId, m_min, m_max, (m_max - m_min) / 32);
        SetTextChangeCommand(kInputId, kTextEdited);
    }
    if (CreateTrackBar(kSliderId)) {
        SetTrackBarRange(kSliderId, 0, 100);
        SetTrackBarChangeCommand(kSliderId, kSliderMoved);
    }
}

void LDecimalInputControl::OnDestroy() { DetachPainter(); }

// The field is 12 characters wide. With a character width of 7.5 that is 90, so the slider starts
// at 100 and is width - 105 wide, ending 5 before the right edge.
void LDecimalInputControl::ArrangeControls(int, int, int width, int height) {
    int c = int(12 * GetCharWidthPx() + 0.5f);
    MoveControl(kInputId, 5, 0, c, int(1.29f * GetCharHeightPx() + 0.5f));
    MoveControl(kSliderId, c + 10, 0, width - c - 15, height);
}

void LDecimalInputControl::OnCommand(int id, int extraDetail) {
    // While the guard is set, these commands skip the handlers and go to the base class like any
    // other.
    if (!m_updating) {
        switch (id) {
        case kSliderMoved: OnSliderMoved(); return;
        case kTextEdited: OnTextEdited(); return;
        // The arrows speak for their input.
        case kStepperChanged:
        case kInputId: OnStepperChanged(); return;
        default: break;
        }
    }
    LWindow::OnCommand(id, extraDetail);
}

void LDecimalInputControl::SendToParent(int command) {
    LWindow* parent = GetParentWindowOfPage();
    if (parent && parent->IsAlive()) LWindowSendCommand(parent, command, 0);
}

void LDecimalInputControl::OnHelp() { SendToParent('ahlp'); }

bool LDecimalInputControl::ReadTyped(double& value) const {
    value = 0;
    if (!HasControl(kInputId)) return false;
    char text[260];
    GetControlText(kInputId, text);
    return LNumberValueFormatter::ReadTypedNumber(text, m_decimalMode, &value, m_mark);
}

double LDecimalInputControl::GetValue() const {
    double value = 0;
    if (!ReadTyped(value)) return m_value;
    // std::clamp needs a lower bound that is not above the upper one; std::max ensures this, and a
    // maximum below the minimum yields the minimum.
    return std::clamp(value, m_min, std::max(m_min, m_max));
}

// Unlike GetValue, which quietly clamps, this refuses a text that is no number or lies out of
// range, shows the allowed range and returns the focus to the field. The value is filled in either
// way.
bool LDecimalInputControl::TakeValue(double& value) {
    double typed = 0;
    bool number = ReadTyped(typed);
    // The field's own end of editing takes a number this close to a bound as the bound.
    auto near = [](double a, double b) {
        // The difference is absolute and taken in single precision, so near a bound such as 100
        // both numbers must round to the same float.
        float d = float(a) - float(b);
        return d >= -kSingleEpsilon && d <= kSingleEpsilon;
    };
    if (number && ((typed >= m_min && typed <= m_max) || near(typed, m_min) || near(typed, m_max))) {
        // A number accepted for being near a bound may lie just outside it, so it is still
        // clamped.
        value = std::clamp(typed, m_min, std::max(m_min, m_max));
        return true;
    }
    char message[260];
    LNumberValueFormatter::RangeMessage(unsigned(Places()), m_mark, m_min, m_max, message);
    ShowBubbleTip(kInputTextId, message);
    SetDefaultControl(kInputId);
    value = GetValue();
    return false;
}

// In decimal mode, 0 decimals stands for 3 places; whole-number mode always shows none.
int LDecimalInputControl::Places() const { return m_decimalMode ? (m_decimals ? m_decimals : 3) : 0; }

void LDecimalInputControl::ShowNumber(double value) {
    char text[64];
    LNumberValueFormatter::FormatNumber(value, unsigned(Places()), m_mark, text);
    SetControlText(kInputId, text);
}

void LDecimalInputControl::PutSlider(double value) {
    double span = m_max - m_min;
    // A range of 0 to 4 puts the value 1 at 25. An empty or reversed range puts the slider at 0,
    // which also avoids a division by zero.
    int pos = span > 0 ? int(std::lround((value - m_min) / span * 100)) : 0;
    SetTrackBarPos(kSliderId, std::clamp(pos, 0, 100));
}

void LDecimalInputControl::NotifyParent() {
    if (m_changeCommand) SendToParent(m_changeCommand);
}

// Stores and shows the value without clamping it; only the slider position is limited. The parent
// hears nothing, which is what SetValueAndNotify is for.
void LDecimalInputControl::SetValue(double value) {
    Updating updating(m_updating);
    m_value = value;
    ShowNumber(value);
    PutSlider(value);
}

void LDecimalInputControl::SetValueAndNotify(double value) {
    SetValue(value);
    NotifyParent();
}

void LDecimalInputControl::OnTextEdited() {
    char text[260];
    GetControlText(kInputId, text);
    double typed = 0;
    // The forms an input method types ("１２") are digits too. A text that is no number
    // (yet) leaves the slider and the value where they were.
    if (ReadTyped(typed)) {
        m_value = std::clamp(typed, m_min, std::max(m_min, m_max));
        Updating updating(m_updating);
        PutSlider(m_value);
    } else if (!LIsDecimalNumberText(text, m_mark)) {
        ShowBubbleTip(kInputId, LNumberValueFormatter::kNumbersOnlyMessage);
    }
    // The parent is told even when the text could not be read; GetValue then still answers the
    // last good value.
    NotifyParent();
}

void LDecimalInputControl::OnSliderMoved() {
    double p = GetTrackBarPos(kSliderId);
    // Position 25 in a range of 0 to 4 gives 1. The value moves in hundredths of the range, so
    // dragging cannot reach every number that typing can.
    m_value = m_min + (m_max - m_min) * (p / 100);
    {
        // The inner block ends the guard before the parent is told, so commands that arise while
        // the parent reacts are handled normally.
        Updating updating(m_updating);
        ShowNumber(m_value);
    }
    NotifyParent();
}

void LDecimalInputControl::OnStepperChanged() {
    double typed = 0;
    // A slip stays as typed for the end of editing to refuse.
    if (!ReadTyped(typed)) return;
    Updating updating(m_updating);
    // The number is shown again with this control's places and held in the range: with 0 to 4, a 5
    // in the field becomes 4.
    ShowNumber(std::clamp(typed, m_min, std::max(m_min, m_max)));
}
