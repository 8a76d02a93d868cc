// Creating controls by id. Every kind goes through one back-end call (CreateControl)
// with a description of the control; a new kind adds its description and nothing here
// changes shape.
#include <cmath>

#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
int Round(float v) { return int(v + 0.5f); }

// Controls that the layout places later wait above the visible area.
constexpr double kUnplacedY = -300;

LControlSpec Spec(LControlKind kind, int id, const char* text, double x, double y, double w, double h) {
    LControlSpec spec;
    spec.kind = kind;
    spec.id = id;
    spec.text = text ? text : "";
    spec.x = x;
    spec.y = y;
    spec.width = w;
    spec.height = h;
    return spec;
}

// Style and image position of a plain button from its options.
void ApplyButtonOptions(LControlSpec& spec, const LButtonOptions& options) {
    if (spec.id == kCommandHelp) spec.kind = LControlKind::HelpButton;
    else if (options.checkType) spec.kind = LControlKind::CheckTypeButton;
    else spec.kind = LControlKind::CoolButton;
    if (options.imageMode == 1 || options.imageMode == 2) {
        if (spec.text[0] == 0) {
            spec.imagePosition = LButtonImagePosition::ImageOnly;
        } else if (options.textPosition == 2) {
            spec.imagePosition = LButtonImagePosition::ImageAboveText;
        } else {
            spec.textLeftAligned = options.textPosition == 0;
            spec.imagePosition = LButtonImagePosition::ImageWithText;
        }
    } else {
        spec.textLeftAligned = options.textPosition == 0;
        spec.imagePosition = LButtonImagePosition::NoImage;
    }
}
}  // namespace

bool LWindow::CreateControlFromSpec(LControlSpec spec, bool pixels) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    if (pixels) {
        spec.x /= s;
        spec.y /= s;
        spec.width /= s;
        spec.height /= s;
    }
    // Whole device pixels, so that a control's edges fall on the screen's grid.
    auto align = [s](double v) { return std::round(v * s) / s; };
    spec.x = align(spec.x);
    spec.y = align(spec.y);
    spec.width = align(spec.width);
    spec.height = align(spec.height);
    return m_peer->CreateControl(spec);
}

bool LWindow::CreateButtonUnplaced(int id, const char* utf8Text, const LButtonOptions& options) {
    LControlSpec spec = Spec(LControlKind::CoolButton, id, utf8Text, 0, kUnplacedY, 500, 30);
    ApplyButtonOptions(spec, options);
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateButtonEx(int id, const char* utf8Text, const LButtonOptions& options, int x, int y, int w, int h,
                             bool dropDown) {
    LControlSpec spec = Spec(LControlKind::CoolButton, id, utf8Text, x - 2, y, w + 4, h + 4);
    if (!dropDown) ApplyButtonOptions(spec, options);
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreatePushButton(int id, const char* utf8Text, int x, int y, int w, int h) {
    return CreateControlFromSpec(Spec(LControlKind::PushButton, id, utf8Text, x, y, w, h), false);
}

bool LWindow::CreateButton(int id, const char* utf8Text) {
    if (!m_peer) return false;
    float s = m_peer->GetBackingScale();
    return CreateControlFromSpec(
        Spec(LControlKind::PushButton, id, utf8Text, 0, 0, int(96 * s), Round(1.23f * m_charHeightPx)), true);
}

bool LWindow::CreateOkButtonWithText(const char* utf8Text, int x, int y, int w) {
    if (!CreatePushButton(kCommandOK, utf8Text, x, y, w, 21)) return false;
    SetDefaultButton(kCommandOK);
    return true;
}

bool LWindow::CreateCancelButton(int x, int y, int w) {
    if (!CreatePushButton(kCommandCancel, "キャンセル", x, y, w, 21)) return false;
    SetCancelButton(kCommandCancel);
    return true;
}

bool LWindow::CreateOkCancelUnplaced(const char* okText) {
    bool made = CreatePushButton(kCommandOK, okText, 0, int(kUnplacedY), 500, 30) &&
                CreatePushButton(kCommandCancel, "キャンセル", 0, int(kUnplacedY), 500, 30);
    SetDefaultButton(kCommandOK);
    SetCancelButton(kCommandCancel);
    return made;
}

bool LWindow::CreateHelpButton(int x, int y) {
    return CreateControlFromSpec(Spec(LControlKind::HelpButton, kCommandHelp, "", x, y, 21, 21), false);
}

bool LWindow::CreateCheckBox(int id, const char* utf8Text, int x, int y, int w, int h) {
    LControlSpec spec = Spec(LControlKind::CheckBox, id, utf8Text, x, y, w, h);
    spec.textLeftAligned = true;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateRadioButton(int id, const char* utf8Text, int x, int y, int w, int h) {
    return CreateControlFromSpec(Spec(LControlKind::RadioButton, id, utf8Text, x, y, w, h), false);
}

void LWindow::CreateRadioButtonGroup() {
    if (m_peer) m_peer->StartRadioGroup();
}

bool LWindow::CreateGroupBoxAtRect(int id, const char* title, int x, int y, int w, int h) {
    LControlSpec spec = Spec(LControlKind::GroupBox, id, title, x, y, w, h);
    spec.behindOthers = true;
    if (!CreateControlFromSpec(spec, false)) return false;
    CreateRadioButtonGroup();
    return true;
}

bool LWindow::CreateSeparator(int id, int x, int y, int w) {
    return CreateControlFromSpec(Spec(LControlKind::Separator, id, "", x, y, w, 1), false);
}

bool LWindow::CreateTrackBar(int id) {
    return CreateControlFromSpec(Spec(LControlKind::TrackBar, id, "", 0, kUnplacedY, 500, 24), false);
}

bool LWindow::CreateTrackBarAtRect(int id, int x, int y, int w, int h, bool vertical) {
    LControlSpec spec = Spec(LControlKind::TrackBar, id, "", x, y, w, h);
    spec.vertical = vertical;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateStaticText(int id, const char* utf8Text) {
    return CreateStaticTextAligned(id, utf8Text, LStaticTextStyle());
}

bool LWindow::CreateStaticTextAtRect(int id, const char* utf8Text, const LStaticTextStyle& style, int x, int y, int w,
                                     int h) {
    LControlSpec spec = Spec(LControlKind::StaticText, id, utf8Text, x, y, w, h);
    spec.staticStyle = style;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateStaticTextAligned(int id, const char* utf8Text, const LStaticTextStyle& style) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    LControlSpec spec = Spec(LControlKind::StaticText, id, utf8Text, 0, kUnplacedY, 8, Round(1.23f * m_charHeightPx) / s);
    spec.staticStyle = style;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateTextInput(int id, const LEditFlags& flags) {
    LControlSpec spec = Spec(flags.password ? LControlKind::PasswordInput : LControlKind::TextInput, id, "", 0,
                             kUnplacedY, 500, 21);
    spec.edit = flags;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateTextInputAtRect(int id, const LEditFlags& flags, int x, int y, int w) {
    LControlSpec spec =
        Spec(flags.password ? LControlKind::PasswordInput : LControlKind::TextInput, id, "", x, y, w, 21);
    spec.edit = flags;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateUpDownInput(int id, const LEditFlags& flags) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    LControlSpec spec = Spec(LControlKind::UpDownInput, id, "", 0, kUnplacedY, 13, Round(1.29f * m_charHeightPx) / s);
    spec.edit = flags;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateUpDownInputAtRect(int id, const LEditFlags& flags, int x, int y, int w) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    LControlSpec spec = Spec(LControlKind::UpDownInput, id, "", x, y, w, Round(1.29f * m_charHeightPx) / s);
    spec.edit = flags;
    return CreateControlFromSpec(spec, false);
}

bool LWindow::CreateImage(int id) {
    return CreateControlFromSpec(Spec(LControlKind::Image, id, "", 0, kUnplacedY * GetBackingScale(), 500, 30), true);
}

bool LWindow::CreateImageAtRect(int id, int x, int y, int w, int h) {
    if (m_isTopLevel) y += LWindowGetContentTopInset(GetViewHandle());
    if (!CreateControlFromSpec(Spec(LControlKind::Image, id, "", x, y, w, h), true)) return false;
    return GetControlKind(id) == LControlKind::Image;
}

bool LWindow::CreateProgressBar(int id, int x, int y, int w) {
    return CreateControlFromSpec(Spec(LControlKind::ProgressBar, id, "", x, y, w, 16), false);
}

bool LWindow::CreateHiddenView(int id) {
    return CreateControlFromSpec(Spec(LControlKind::HiddenView, id, "", 0, kUnplacedY, 0, 0), false);
}
