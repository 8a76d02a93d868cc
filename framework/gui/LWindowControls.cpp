// Creating controls by id. Every kind goes through one back-end call (CreateControl)
// with a description of the control; a new kind adds its description and nothing here
// changes shape.
#include <cmath>

#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Rounds halves up by cutting after adding 0.5, so 19.68 becomes 20. The cast cuts toward zero, so
// this holds for non-negative values: -1.2 would become 0.
int Round(float v) { return int(v + 0.5f); }

// Controls that the layout places later wait above the visible area.
constexpr double kUnplacedY = -300;

LControlRequest Request(LControlKind kind, int id, const char* text, double x, double y, double w, double h) {
    return LControlRequestMake(kind, id, text, x, y, w, h);
}

// Style and image position of a plain button from its options.
void ApplyButtonOptions(LControlRequest& request, const LButtonOptions& options) {
    // The help id wins over the options, so a button made with kCommandHelp becomes a HelpButton
    // whatever checkType says. The kind the caller put into the request is replaced in every
    // branch.
    if (request.id == kCommandHelp) request.kind = LControlKind::HelpButton;
    else if (options.checkType) request.kind = LControlKind::CheckTypeButton;
    else request.kind = LControlKind::CoolButton;
    if (options.imageMode == 1 || options.imageMode == 2) {
        // With an image mode of 1 or 2, an empty text decides before textPosition does: the button
        // shows the image alone and its text alignment is not touched.
        if (request.text[0] == 0) {
            request.imagePosition = LButtonImagePosition::ImageOnly;
        } else if (options.textPosition == 2) {
            request.imagePosition = LButtonImagePosition::ImageAboveText;
        } else {
            // Only textPosition 0 aligns the text left. Position 2 was taken by the branch above,
            // so any other value puts the image beside text that isn't left aligned.
            request.textLeftAligned = options.textPosition == 0;
            request.imagePosition = LButtonImagePosition::ImageWithText;
        }
    } else {
        request.textLeftAligned = options.textPosition == 0;
        request.imagePosition = LButtonImagePosition::NoImage;
    }
}
}  // namespace

// The creators in this file all end here. The request is a copy, so the conversions below don't
// reach the caller. Coordinates are points unless pixels is true; the peer is given points in both
// cases. Returns false without a peer.
bool LWindow::CreateControlFromRequest(LControlRequest request, bool pixels) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    if (pixels) {
        // Device pixels become points: at a scale of 2, a width of 192 becomes 96.
        request.x /= s;
        request.y /= s;
        request.width /= s;
        request.height /= s;
    }
    // Whole device pixels, so that a control's edges fall on the screen's grid.
    auto align = [s](double v) { return std::round(v * s) / s; };
    // At a scale of 2, 10.3 points are 20.6 pixels, rounded to 21 and handed on as 10.5 points.
    // Position and size are each rounded to whole pixels, so the far edge, their sum, is on the
    // grid too.
    request.x = align(request.x);
    request.y = align(request.y);
    request.width = align(request.width);
    request.height = align(request.height);
    return m_peer->CreateControl(request);
}

bool LWindow::CreateButtonUnplaced(int id, const char* utf8Text, const LButtonOptions& options) {
    LControlRequest request = Request(LControlKind::CoolButton, id, utf8Text, 0, kUnplacedY, 500, 30);
    ApplyButtonOptions(request, options);
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateButtonEx(int id, const char* utf8Text, const LButtonOptions& options, int x, int y, int w, int h,
                             bool dropDown) {
    // The frame is made larger than asked: x 10 and w 80 give x 8 and width 84, two points more on
    // each side. y stays, so the four extra points of height all go to one side.
    LControlRequest request = Request(LControlKind::CoolButton, id, utf8Text, x - 2, y, w + 4, h + 4);
    // A drop-down button skips the options: it stays a CoolButton even with the help id, and its
    // image position and alignment keep the values LControlRequestMake gave them.
    if (!dropDown) ApplyButtonOptions(request, options);
    request.dropDown = dropDown;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreatePushButton(int id, const char* utf8Text, int x, int y, int w, int h) {
    return CreateControlFromRequest(Request(LControlKind::PushButton, id, utf8Text, x, y, w, h), false);
}

bool LWindow::CreateButton(int id, const char* utf8Text) {
    if (!m_peer) return false;
    float s = m_peer->GetBackingScale();
    // This request is in device pixels, hence the final true. The width of 96 * s is divided by s
    // again and comes out at about 96 points. The height follows the font: a character height of
    // 16 pixels gives 19.68, rounded to 20.
    return CreateControlFromRequest(
        Request(LControlKind::PushButton, id, utf8Text, 0, 0, int(96 * s), Round(1.23f * m_charHeightPx)), true);
}

bool LWindow::CreateOkButtonWithText(const char* utf8Text, int x, int y, int w) {
    // The id is made the default button only after its control exists; a failed creation returns
    // before that and leaves the window's default as it was.
    if (!CreatePushButton(kCommandOK, utf8Text, x, y, w, 21)) return false;
    SetDefaultButton(kCommandOK);
    return true;
}

bool LWindow::CreateCancelButton(int x, int y, int w) {
    // As with OK, the cancel role is given only to a button that was created.
    if (!CreatePushButton(kCommandCancel, "キャンセル", x, y, w, 21)) return false;
    SetCancelButton(kCommandCancel);
    return true;
}

bool LWindow::CreateHelpButton(int x, int y) {
    return CreateControlFromRequest(Request(LControlKind::HelpButton, kCommandHelp, "", x, y, 21, 21), false);
}

bool LWindow::CreateCheckBox(int id, const char* utf8Text, int x, int y, int w, int h) {
    LControlRequest request = Request(LControlKind::CheckBox, id, utf8Text, x, y, w, h);
    // Set by hand because ApplyButtonOptions, which sets the alignment of plain buttons, isn't
    // used for check boxes.
    request.textLeftAligned = true;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateRadioButton(int id, const char* utf8Text, int x, int y, int w, int h) {
    return CreateControlFromRequest(Request(LControlKind::RadioButton, id, utf8Text, x, y, w, h), false);
}

void LWindow::CreateRadioButtonGroup() {
    if (m_peer) m_peer->StartRadioGroup();
}

bool LWindow::CreateGroupBoxAtRect(int id, const char* title, int x, int y, int w, int h) {
    LControlRequest request = Request(LControlKind::GroupBox, id, title, x, y, w, h);
    request.behindOthers = true;
    if (!CreateControlFromRequest(request, false)) return false;
    // A new group box also starts a new radio group, so radio buttons created after it need no
    // separate call. If the box fails, the current group is left alone.
    CreateRadioButtonGroup();
    return true;
}

bool LWindow::CreateSeparator(int id, int x, int y, int w) {
    return CreateControlFromRequest(Request(LControlKind::Separator, id, "", x, y, w, 1), false);
}

bool LWindow::CreateTrackBar(int id) {
    return CreateControlFromRequest(Request(LControlKind::TrackBar, id, "", 0, kUnplacedY, 500, 24), false);
}

bool LWindow::CreateTrackBarAtRect(int id, int x, int y, int w, int h, bool vertical) {
    LControlRequest request = Request(LControlKind::TrackBar, id, "", x, y, w, h);
    request.vertical = vertical;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateStaticText(int id, const char* utf8Text) {
    return CreateStaticTextAligned(id, utf8Text, LStaticTextStyle());
}

bool LWindow::CreateStaticTextAtRect(int id, const char* utf8Text, const LStaticTextStyle& style, int x, int y, int w,
                                     int h) {
    LControlRequest request = Request(LControlKind::StaticText, id, utf8Text, x, y, w, h);
    request.staticStyle = style;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateStaticTextAligned(int id, const char* utf8Text, const LStaticTextStyle& style) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    // The request is in points but the character height is in pixels, so the height is rounded in
    // pixels first and then divided: 32 pixels at a scale of 2 give 39.36, then 39, then 19.5
    // points. The alignment step keeps that value, as it is already a whole number of pixels.
    LControlRequest request = Request(LControlKind::StaticText, id, utf8Text, 0, kUnplacedY, 8, Round(1.23f * m_charHeightPx) / s);
    request.staticStyle = style;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateTextInput(int id, const LEditFlags& flags) {
    // The password flag chooses the kind of control here; the complete flags still travel in
    // request.edit, so both have to be set.
    LControlRequest request = Request(flags.password ? LControlKind::PasswordInput : LControlKind::TextInput, id, "", 0,
                             kUnplacedY, 500, 21);
    request.edit = flags;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateTextInputAtRect(int id, const LEditFlags& flags, int x, int y, int w) {
    LControlRequest request =
        Request(flags.password ? LControlKind::PasswordInput : LControlKind::TextInput, id, "", x, y, w, 21);
    request.edit = flags;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateUpDownInput(int id, const LEditFlags& flags) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    // Same conversion as for static text with a larger factor: 32 pixels at a scale of 2 give
    // 41.28, then 41, then 20.5 points.
    LControlRequest request = Request(LControlKind::UpDownInput, id, "", 0, kUnplacedY, 13, Round(1.29f * m_charHeightPx) / s);
    request.edit = flags;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateUpDownInputAtRect(int id, const LEditFlags& flags, int x, int y, int w) {
    if (!m_peer) return false;
    double s = m_peer->GetBackingScale();
    // x, y and w are points as given. The caller can't choose the height, which follows the
    // window's character height.
    LControlRequest request = Request(LControlKind::UpDownInput, id, "", x, y, w, Round(1.29f * m_charHeightPx) / s);
    request.edit = flags;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateImageAtRect(int id, int x, int y, int w, int h) {
    // Unlike the other creators that take a rectangle here, this one takes device pixels. The top
    // inset of a top-level window is therefore added before CreateControlFromRequest divides by
    // the scale.
    if (m_isTopLevel) y += LWindowGetContentTopInset(GetViewHandle());
    if (!CreateControlFromRequest(Request(LControlKind::Image, id, "", x, y, w, h), true)) return false;
    // A successful call isn't enough: the id must now also name an Image control, or the caller
    // gets false.
    return GetControlKind(id) == LControlKind::Image;
}

bool LWindow::CreateProgressBar(int id, int x, int y, int w) {
    return CreateControlFromRequest(Request(LControlKind::ProgressBar, id, "", x, y, w, 16), false);
}

bool LWindow::CreateHiddenView(int id) {
    return CreateControlFromRequest(Request(LControlKind::HiddenView, id, "", 0, kUnplacedY, 0, 0), false);
}
