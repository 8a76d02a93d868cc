#include "framework/gui/LDecimalInputControl.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/gui/LEditFlags.h"
#include "framework/gui/LUpDownInputView.h"
#include "framework/gui/LWindowPeer.h"

bool LIsDecimalNumberText(const char* text) {
    if (!text || !*text) return false;
    const char* point = localeconv()->decimal_point;
    char separator = point && *point ? *point : '.';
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
      m_decimalMode(decimalMode) {}

LDecimalInputControl::~LDecimalInputControl() { DetachPainter(); }

void LDecimalInputControl::OnInit() {
    LWindowBackgroundPainter::Attach(this);
    SetMode(kModeWindowColor);
    Updating updating(m_updating);
    if (CreateUpDownInput(kInputId, LEditFlags())) {
        SetUpDownDecimalFormat(kInputId, m_decimalMode);
        // The field shows its value again when editing ends: with the places this
        // control shows, not whole numbers (a logo height of 0.75 must not become 1).
        LWindowPeer* peer = GetWindowManager();
        LUpDownInputView* view = peer && m_decimalMode ? peer->GetUpDownInputView(kInputId) : nullptr;
        if (view) view->SetFormatDouble(unsigned(Places()));
        SetUpDownRangeDecimal(kInputId, m_min, m_max, (m_max - m_min) / 32);
        SetTextChangeCommand(kInputId, kTextEdited);
    }
    if (CreateTrackBar(kSliderId)) {
        SetTrackBarRange(kSliderId, 0, 100);
        SetTrackBarChangeCommand(kSliderId, kSliderMoved);
    }
}

void LDecimalInputControl::OnDestroy() { DetachPainter(); }

void LDecimalInputControl::ArrangeControls(int, int, int width, int height) {
    int c = int(12 * GetCharWidthPx() + 0.5f);
    MoveControl(kInputId, 5, 0, c, int(1.29f * GetCharHeightPx() + 0.5f));
    MoveControl(kSliderId, c + 10, 0, width - c - 15, height);
}

void LDecimalInputControl::OnCommand(int id, int extraDetail) {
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

double LDecimalInputControl::GetValue() const {
    if (!HasControl(kInputId)) return m_min;
    char text[260];
    GetControlText(kInputId, text);
    return std::clamp(strtod(text, nullptr), m_min, std::max(m_min, m_max));
}

int LDecimalInputControl::Places() const { return m_decimalMode ? (m_decimals ? m_decimals : 3) : 0; }

void LDecimalInputControl::ShowNumber(double value) {
    char text[64];
    snprintf(text, sizeof text, "%.*f", Places(), value);
    SetControlText(kInputId, text);
}

void LDecimalInputControl::PutSlider(double value) {
    double span = m_max - m_min;
    int pos = span > 0 ? int(std::lround((value - m_min) / span * 100)) : 0;
    SetTrackBarPos(kSliderId, std::clamp(pos, 0, 100));
}

void LDecimalInputControl::NotifyParent() {
    if (m_changeCommand) SendToParent(m_changeCommand);
}

void LDecimalInputControl::SetValue(double value) {
    Updating updating(m_updating);
    ShowNumber(value);
    PutSlider(value);
}

void LDecimalInputControl::SetValueAndNotify(double value) {
    SetValue(value);
    NotifyParent();
}

void LDecimalInputControl::OnTextEdited() {
    double value = GetValue();
    char text[260];
    GetControlText(kInputId, text);
    if (!LIsDecimalNumberText(text)) ShowBubbleTip(kInputId, "ここには数字のみ入力できます。");
    {
        Updating updating(m_updating);
        PutSlider(value);
    }
    NotifyParent();
}

void LDecimalInputControl::OnSliderMoved() {
    double p = GetTrackBarPos(kSliderId);
    {
        Updating updating(m_updating);
        ShowNumber(m_min + (m_max - m_min) * (p / 100));
    }
    NotifyParent();
}

void LDecimalInputControl::OnStepperChanged() {
    double value = GetValue();
    Updating updating(m_updating);
    ShowNumber(value);
}
