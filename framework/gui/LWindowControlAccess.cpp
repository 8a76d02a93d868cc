// Reading and driving controls by id. The lookup rule: find the control, check that it
// is of a kind the operation serves, otherwise do nothing and give the neutral result.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LGuiFont.h"

namespace {
// Buttons count as labels too, so GetLabelText also returns a button's title.
bool IsLabel(LControlKind kind) { return kind == LControlKind::StaticText || LControlKindIsButton(kind); }
}  // namespace

// Answers Missing without a peer, so a call below that has matched a concrete kind can use m_peer
// without testing it.
LControlKind LWindow::GetControlKind(int id) const {
    return m_peer ? m_peer->GetControlKind(id) : LControlKind::Missing;
}

void LWindow::SetCheck(int id, int state) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetControlState(id, state);
}

bool LWindow::GetCheck(int id) const {
    // Only state 1 counts as checked. Another nonzero state gives false here but true from
    // GetButtonState.
    return LControlKindIsButton(GetControlKind(id)) && m_peer->GetControlState(id) == 1;
}

void LWindow::SetDefaultButton(int id) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetButtonKeyEquivalent(id, "\r");
}

void LWindow::SetCancelButton(int id) {
    // This is the Escape character, the counterpart of the carriage return in SetDefaultButton.
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetButtonKeyEquivalent(id, "\x1b");
}

void LWindow::SetButtonText(int id, const char* utf8Text) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetControlText(id, utf8Text ? utf8Text : "");
}

void LWindow::SetGroupBoxTitle(int id, const char* utf8Title) {
    if (GetControlKind(id) == LControlKind::GroupBox) m_peer->SetControlText(id, utf8Title ? utf8Title : "");
}

// On a vertical track bar, set the range before the position: both position calls mirror the value
// within the range in force at that moment.
void LWindow::SetTrackBarRange(int id, int minimum, int maximum) {
    if (GetControlKind(id) != LControlKind::TrackBar) return;
    m_peer->SetControlValue(id, LControlValue::Minimum, minimum);
    m_peer->SetControlValue(id, LControlValue::Maximum, maximum);
}

// A vertical bar stores the position mirrored. With a range of 10 to 50, position 20 is stored as
// 50 + 10 - 20 = 40, and GetTrackBarPos turns 40 back into 20 by the same sum.
void LWindow::SetTrackBarPos(int id, int pos) {
    if (GetControlKind(id) != LControlKind::TrackBar) return;
    double value = pos;
    // A vertical slider's top is its minimum.
    if (m_peer->IsControlVertical(id))
        value = m_peer->GetControlValue(id, LControlValue::Maximum) +
                m_peer->GetControlValue(id, LControlValue::Minimum) - pos;
    m_peer->SetControlValue(id, LControlValue::Value, value);
}

int LWindow::GetTrackBarPos(int id) const {
    if (GetControlKind(id) != LControlKind::TrackBar) return 0;
    double value = m_peer->GetControlValue(id, LControlValue::Value);
    if (m_peer->IsControlVertical(id))
        value = m_peer->GetControlValue(id, LControlValue::Maximum) +
                m_peer->GetControlValue(id, LControlValue::Minimum) - value;
    // The control holds a double, so the nearest whole position is returned: 6.6 gives 7 where a
    // plain cast would give 6.
    return int(std::lround(value));
}

void LWindow::SetTrackBarChangeCommand(int id, int command) {
    if (GetControlKind(id) == LControlKind::TrackBar) m_peer->SetControlChangeCommand(id, command);
}

void LWindow::SetStaticText(int id, const char* utf8Text) {
    // Null leaves the text as it is, whereas SetControlText and SetButtonText take null as empty
    // text.
    if (utf8Text && GetControlKind(id) == LControlKind::StaticText) m_peer->SetControlText(id, utf8Text);
}

void LWindow::SetControlText(int id, const char* utf8Text) {
    if (LControlKindIsTextField(GetControlKind(id))) m_peer->SetControlText(id, utf8Text ? utf8Text : "");
}

void LWindow::SetControlTextLong(int id, const LStringLongTemplate<char>& text) { SetControlText(id, text.GetText()); }

void LWindow::SetControlInt(int id, int value) {
    // Large enough for the longest 32-bit value, -2147483648, which needs 11 characters and the
    // terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetControlText(id, text);
}

// The length is the size of the whole buffer. Null is returned for an unusable buffer or a control
// that is not a text field, otherwise the buffer itself.
char* LWindow::CopyControlText(int id, char* buffer, int length) const {
    if (!buffer || length <= 0) return nullptr;
    // Emptied before the kind check because GetControlInt and GetControlTextTrimmed ignore the
    // result and read the buffer even for a wrong id.
    buffer[0] = 0;
    if (!LControlKindIsTextField(GetControlKind(id))) return nullptr;
    LStringLongTemplate<char> text;
    m_peer->GetControlText(id, text);
    // Cut on a character boundary: half a character would hand the toolkit invalid
    // UTF-8 when the text is shown again.
    LTextCopyUtf8(buffer, text.GetText(), uint64_t(length));
    return buffer;
}

// Strips spaces only; tabs and line breaks stay. The text is cut to the buffer first and trimmed
// afterwards.
void LWindow::GetControlTextTrimmed(int id, char (&text)[260]) const {
    CopyControlText(id, text, 260);
    size_t end = strlen(text);
    while (end > 0 && text[end - 1] == ' ') --end;
    // Text made only of spaces is already empty after this, so the search for leading spaces stops
    // at once on the terminator.
    text[end] = 0;
    size_t start = 0;
    while (text[start] == ' ') ++start;
    // The ranges overlap, hence memmove, and the extra byte carries the terminator along. Two
    // spaces followed by ab give end 4 and start 2, so 3 bytes move.
    memmove(text, text + start, end - start + 1);
}

void LWindow::GetControlTextLong(int id, LStringLongTemplate<char>& out) const {
    out.Empty();
    if (LControlKindIsTextField(GetControlKind(id))) m_peer->GetControlText(id, out);
}

int LWindow::GetControlInt(int id) const {
    char text[260];
    CopyControlText(id, text, 260);
    // Parsing stops at the first character that is not a digit, so "12 px" gives 12. Text without
    // a leading number gives 0, the same as a wrong id.
    return int(strtol(text, nullptr, 10));
}

void LWindow::GetLabelText(int id, char (&text)[260]) const { CopyTitle(id, IsLabel(GetControlKind(id)), text); }

void LWindow::GetButtonText(int id, char (&text)[260]) const {
    CopyTitle(id, LControlKindIsButton(GetControlKind(id)), text);
}

// The caller passes its kind check in as served. It may be true only when there is a peer, because
// m_peer is used untested below.
void LWindow::CopyTitle(int id, bool served, char (&text)[260]) const {
    text[0] = 0;
    if (!served) return;
    LStringLongTemplate<char> value;
    m_peer->GetControlText(id, value);
    LTextCopyUtf8(text, value.GetText(), 260);
}

void LWindow::SetPlaceholderText(int id, const char* utf8Text) {
    if (LControlKindIsTextInput(GetControlKind(id))) m_peer->SetControlPlaceholder(id, utf8Text ? utf8Text : "");
}

void LWindow::SetTextChangeCommand(int id, int command) {
    if (LControlKindIsTextInput(GetControlKind(id))) m_peer->SetControlChangeCommand(id, command);
}

void LWindow::SetUpDownRange(int id, int minimum, int maximum, int step) {
    if (GetControlKind(id) != LControlKind::UpDownInput) return;
    m_peer->SetControlValue(id, LControlValue::Minimum, minimum);
    m_peer->SetControlValue(id, LControlValue::Maximum, maximum);
    m_peer->SetControlValue(id, LControlValue::Step, step);
}

void LWindow::SetUpDownValue(int id, int value) {
    // The value is passed on unclamped; GetUpDownValue applies the range when reading.
    if (GetControlKind(id) == LControlKind::UpDownInput) m_peer->SetControlValue(id, LControlValue::Value, value);
}

int LWindow::GetUpDownValue(int id) const {
    if (GetControlKind(id) != LControlKind::UpDownInput) return 0;
    double value = m_peer->GetControlValue(id, LControlValue::Value);
    double minimum = m_peer->GetControlValue(id, LControlValue::Minimum);
    double maximum = m_peer->GetControlValue(id, LControlValue::Maximum);
    // std::clamp is undefined when the upper bound is below the lower, so the upper one is raised
    // to the minimum if needed. With a range of 1 to 10, a stored 14 reads as 10; with minimum 5
    // and maximum 0, the answer is 5.
    return int(std::clamp(value, minimum, std::max(minimum, maximum)));
}

void LWindow::SetProgressBarPos(int id, int percent) {
    // The peer takes a fraction: 45 becomes 0.45, and 150 is clamped to 100 and becomes 1.0.
    if (GetControlKind(id) == LControlKind::ProgressBar)
        m_peer->SetControlValue(id, LControlValue::Value, std::clamp(percent, 0, 100) / 100.0);
}

void LWindow::ShowControl(int id, bool show) {
    if (HasControl(id)) m_peer->ShowControl(id, show);
}

void LWindow::ShowControlRange(int first, int last, bool show) {
    // Both ends are included, and ids without a control are skipped, so the range may have gaps.
    for (int id = first; id <= last; ++id) ShowControl(id, show);
}

void LWindow::EnableControl(int id, bool enable) {
    if (!HasControl(id)) return;
    // Enabling never overrides a disabled window.
    if (enable && !m_peer->IsWindowEnabled()) return;
    m_peer->EnableControl(id, enable);
}

bool LWindow::IsControlEnabled(int id) const { return HasControl(id) && m_peer->IsControlEnabled(id); }

bool LWindow::IsControlShown(int id) const { return HasControl(id) && m_peer->IsControlShown(id); }

void LWindow::SetDefaultControl(int id) {
    LControlKind kind = GetControlKind(id);
    // A push button receives the Return key and not the focus; another existing control is
    // focused.
    if (kind == LControlKind::PushButton) m_peer->SetButtonKeyEquivalent(id, "\r");
    else if (kind != LControlKind::Missing) m_peer->FocusControl(id);
}

bool LWindow::IsViewFocused(int id) const { return HasControl(id) && m_peer->GetFocusedControl() == id; }

void LWindow::SetControlFont(int id, const LGuiFont& font) {
    if (HasControl(id)) m_peer->SetControlFont(id, font);
}

void LWindow::SetControlTextColor(int id, const LRGBColor& color) {
    if (HasControl(id)) m_peer->SetControlTextColor(id, color);
}

bool LWindow::MoveControl(int id, int x, int y, int width, int height) {
    return m_peer && m_peer->MoveControl(id, x, y, width, height);
}

// All four pointers are written even on failure, so none may be null.
bool LWindow::GetControlRect(int id, int* x, int* y, int* width, int* height) const {
    *x = *y = *width = *height = 0;
    if (!m_peer || !m_peer->GetControlRect(id, x, y, width, height)) return false;
    // The peer's y leaves out the top inset, which is added for top-level windows: with an inset
    // of 40, a peer y of 100 is reported as 140. MoveControl does not take it off again, so this y
    // cannot be passed straight back to it.
    if (m_isTopLevel) *y += m_peer->GetContentTopInset();
    return true;
}

void LWindow::MoveControlBy(int id, int dx, int dy) {
    int x, y, w, h;
    // The arrows of an up/down input move with their input.
    if (GetControlKind(id) == LControlKind::UpDownArrows) return;
    // Asks the peer directly, because the y from GetControlRect includes the inset and would push
    // the control down by that much on every move.
    if (m_peer && m_peer->GetControlRect(id, &x, &y, &w, &h)) m_peer->MoveControl(id, x + dx, y + dy, w, h);
}

int LWindow::GetButtonWidth(int id) const {
    return LControlKindIsButton(GetControlKind(id)) ? m_peer->GetControlNaturalWidth(id) : 0;
}

// Width and height come in as the content size in pixels, and the height goes out reduced by a
// visible status bar. At scale 2 and height 800 the bar is 60 high, sits at y 740 and leaves 740.
void LWindow::LayoutStatusBar(LViewHandle view, int* width, int* height) {
    LWindow* window = FromViewHandle(view);
    if (!window || !window->HasControl(kControlIdStatusBar)) return;
    int bar = int(30 * window->GetBackingScale());
    // Moved even while hidden, so the bar is in the right place when it is shown; only a shown bar
    // takes up height below.
    window->MoveControl(kControlIdStatusBar, 0, *height - bar, *width, bar);
    if (window->m_peer->IsControlShown(kControlIdStatusBar)) *height -= bar;
}

int LWindow::MeasureTextWidth(const char* utf8Text) const {
    return m_peer && utf8Text ? m_peer->MeasureTextWidth(utf8Text) : 0;
}

int LWindow::MeasureCheckBoxWidth(int id) const {
    char title[260];
    GetButtonText(id, title);
    // Allows three character widths beyond the title, rounded to the nearest pixel: a character
    // width of 7.5 adds 23.
    return MeasureTextWidth(title) + int(3 * m_charWidthPx + 0.5f);
}

int LWindow::MeasureWrappedTextHeight(const LGuiFont& font, const char* utf8Text, int width) const {
    if (!m_peer || !utf8Text || !utf8Text[0]) return 0;
    int lines = m_peer->CountWrappedLines(font, utf8Text, width);
    if (lines <= 0) return 0;
    float size = font.GetPointSize();
    // Each line takes the font size, with a gap of a third of it, rounded down, above, between and
    // below the lines. Three lines at 12 points give 3 * 12 + 4 * 4 = 52 points, or 104 pixels at
    // scale 2.
    float points = lines * size + (lines + 1) * std::floor(size / 3);
    // The small subtraction keeps float error from adding a pixel: 104.00001 must give 104, not
    // 105.
    return int(std::ceil(points * m_peer->GetBackingScale() - 1e-4f));
}

int LWindow::MeasureTextHeight(const char* utf8Text, int width) const {
    // Measures in the default font; MeasureTextHeightInControlFont is the one that follows a
    // control's font.
    return MeasureWrappedTextHeight(LGuiFont(), utf8Text, width);
}

bool LWindow::GetControlFont(int id, LGuiFont& out) const { return HasControl(id) && m_peer->GetControlFont(id, out); }

int LWindow::MeasureTextHeightInControlFont(int id, const char* utf8Text, int width) const {
    LGuiFont font;
    // An id of zero or less means no control, and the default font is measured. A positive id
    // without a control gives 0.
    if (id > 0) {
        if (!HasControl(id)) return 0;
        // A control's own font is made in device pixels (the back-end shows it at its
        // size over the backing scale); the measure takes sizes in points.
        float scale = m_peer ? m_peer->GetBackingScale() : 1.0f;
        // A font of 26 pixels at scale 2 becomes 13 points; MeasureWrappedTextHeight multiplies by
        // the scale again, so skipping this would count it twice. The default font, kept when the
        // control reports none, is not divided.
        if (GetControlFont(id, font) && scale > 1) font.SetPointSize(font.GetPointSize() / scale);
    }
    return MeasureWrappedTextHeight(font, utf8Text, width);
}

// A control that is not a text field yields empty text, and so a height of 0.
int LWindow::MeasureControlTextHeight(int id, int width) const {
    LStringLongTemplate<char> text;
    GetControlTextLong(id, text);
    return MeasureTextHeightInControlFont(id, text.GetText(), width);
}

void LWindow::SetMaximumTextLength(int id, uint64_t length) {
    if (LControlKindIsTextInput(GetControlKind(id))) m_peer->SetControlMaximumTextLength(id, length);
}

void LWindow::SetEditControlFilter(int id, LEditControlFilterFn filter) {
    LControlKind kind = GetControlKind(id);
    // An EditView gets no filter, although SelectAllText and IsTextChanged accept that kind.
    if (kind == LControlKind::TextInput || kind == LControlKind::PasswordInput)
        m_peer->SetControlEditFilter(id, filter, this);
}

bool LWindow::IsTextChanged(int id) const {
    LControlKind kind = GetControlKind(id);
    // Other kinds, password inputs among them, answer false without the peer being asked.
    return (kind == LControlKind::TextInput || kind == LControlKind::EditView) && m_peer->IsControlTextChanged(id);
}

void LWindow::SetButtonCommandUp(int id, int command) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetButtonCommand(id, LButtonCommand::Up, command);
}

void LWindow::SetButtonCommandDown(int id, int command) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetButtonCommand(id, LButtonCommand::Down, command);
}

void LWindow::SetButtonDropDownCommand(int id, int command) {
    if (LControlKindIsButton(GetControlKind(id))) m_peer->SetButtonCommand(id, LButtonCommand::DropDown, command);
}

bool LWindow::GetButtonState(int id) const {
    return LControlKindIsButton(GetControlKind(id)) && m_peer->GetControlState(id) != 0;
}

void LWindow::EnableProgressBarIndeterminate(int id, bool indeterminate) {
    if (GetControlKind(id) == LControlKind::ProgressBar)
        m_peer->SetControlValue(id, LControlValue::Indeterminate, indeterminate ? 1 : 0);
}

bool LWindow::IsProgressBarIndeterminate(int id) const {
    return GetControlKind(id) == LControlKind::ProgressBar &&
           m_peer->GetControlValue(id, LControlValue::Indeterminate) != 0;
}

void LWindow::SetTrackBarShowToolTip(int id, bool show) {
    if (GetControlKind(id) == LControlKind::TrackBar) m_peer->SetTrackBarShowToolTip(id, show);
}

void LWindow::SetStaticTextBackground(int id, const LGuiColorAlpha& colour) {
    // Zero alpha leaves the present background alone. Only the rgb part is passed on, so an alpha
    // of 128 has the same effect as 255.
    if (GetControlKind(id) != LControlKind::StaticText || colour.alpha == 0) return;
    m_peer->SetControlBackgroundColor(id, colour.rgb);
}

void LWindow::SelectAllText(int id) {
    LControlKind kind = GetControlKind(id);
    if (kind == LControlKind::TextInput || kind == LControlKind::EditView) m_peer->SelectControlText(id, 0, -1);
}

bool LWindow::AddOkDropDownButton() {
    // The command doubles as the control id, which is how SetDefaultButton finds the new button;
    // it must therefore run after the creation has succeeded.
    if (!CreateButtonEx(kCommandOK, "OK", LButtonOptions(), 0, -300, 100, 21, true)) return false;
    SetDefaultButton(kCommandOK);
    return true;
}
