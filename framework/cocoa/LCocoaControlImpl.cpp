/*
 * Builds the native widget for a control request and gives the rest of the program one interface
 * to its text, value, font and formatter. User edits reach the window in two steps: the insert and
 * delete handlers let the formatter judge the resulting text and may stop the edit, then the
 * change handler sends a command. Flags raised around the program's own changes let them past the
 * formatter and hold back commands. Sliders also track the mouse to show a tip with their value,
 * and progress bars can run a tick callback that shows activity.
 */
#include "framework/cocoa/LCocoaControlImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LKey.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LCocoaTextFieldFormatter.h"
#include "framework/gui/LNumberValueFormatter.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiFont.h"

namespace {
// FromView recognises a control by these three view kinds, so a new result here must be added
// there too.
LCocoaViewKind ViewKindOf(LControlKind kind) {
    if (LControlKindIsButton(kind)) return LCocoaViewKind::Button;
    if (kind == LControlKind::UpDownInput) return LCocoaViewKind::InputUpDown;
    return LCocoaViewKind::Control;
}

void SetEntryOptions(GtkWidget* entry, const LEditFlags& flags) {
    GtkEntry* e = GTK_ENTRY(entry);
    gtk_entry_set_has_frame(e, TRUE);
    gtk_entry_set_width_chars(e, 1);
    gtk_editable_set_editable(GTK_EDITABLE(entry), !flags.readOnly);
    // Alignment 1 is centred, 2 is right, and other values are left.
    gtk_entry_set_alignment(e, flags.alignment == 1 ? 0.5f : flags.alignment == 2 ? 1.0f : 0.0f);
    // Only a hint for input methods and on-screen keyboards; the formatter set in Create is what
    // refuses characters.
    if (flags.numberOnly) gtk_entry_set_input_purpose(e, GTK_INPUT_PURPOSE_DIGITS);
}

// A one-line entry keeps Return to itself (it activates); the window it lies in is
// offered the key first, as a field editor passes Return up to its window, so that a
// window that acts on Return in a field (a code typed and entered) gets it from a real
// keyboard too. A window that does not take it leaves the entry its own handling.
int OfferReturnToWindow(GtkWidget* entry, GdkEventKey* event, void*) {
    return LMacWindowManager::OfferReturnToWindow(entry, reinterpret_cast<GdkEvent*>(event)) ? TRUE : FALSE;
}

// Carries a handle instead of a window pointer because the window may be gone when the idle call
// runs. FromViewHandle is asked again then, and the request is deleted whether or not a window is
// found.
struct TipRequest {
    LViewHandle window;
    int id;
    const char* text;  // a static message
};

// A refusal's message is shown once the toolkit has finished refusing the edit.
int ShowRefusalTip(void* data) {
    TipRequest* request = static_cast<TipRequest*>(data);
    if (LWindow* window = LWindow::FromViewHandle(request->window)) window->ShowBubbleTip(request->id, request->text);
    delete request;
    return G_SOURCE_REMOVE;
}

// Makes the bare widget with its look and options. Create connects the signals that need the
// control object, which does not exist yet at this point. HiddenView and kinds without a case get
// an empty container.
GtkWidget* MakeWidget(const LControlRequest& request) {
    switch (request.kind) {
    case LControlKind::GroupBox:
        // A frame given an empty string would still have a label, so an empty title is passed as
        // null.
        return gtk_frame_new(request.text[0] ? request.text : nullptr);
    case LControlKind::StaticText: {
        GtkWidget* label = gtk_label_new(request.text);
        // Disabled in the default colour: grey 160 (a colour set by the program stays).
        gtk_style_context_add_class(gtk_widget_get_style_context(label), "static-text");
        GtkLabel* l = GTK_LABEL(label);
        gtk_label_set_line_wrap(l, TRUE);
        gtk_label_set_line_wrap_mode(l, PANGO_WRAP_WORD_CHAR);
        gtk_label_set_xalign(l, request.staticStyle.alignment == 1 ? 0.5f : request.staticStyle.alignment == 2 ? 1.0f : 0.0f);
        gtk_label_set_yalign(l, 0.0f);
        gtk_label_set_justify(l, request.staticStyle.alignment == 1   ? GTK_JUSTIFY_CENTER
                                 : request.staticStyle.alignment == 2 ? GTK_JUSTIFY_RIGHT
                                                                   : GTK_JUSTIFY_LEFT);
        // A label that wraps would break the line instead of shortening it, so wrapping goes off
        // before an ellipsis is set: 1 cuts in the middle, 2 at the end.
        if (request.staticStyle.lineBreak == 1 || request.staticStyle.lineBreak == 2) {
            gtk_label_set_line_wrap(l, FALSE);
            gtk_label_set_ellipsize(l, request.staticStyle.lineBreak == 1 ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        }
        return label;
    }
    case LControlKind::TextInput:
    case LControlKind::PasswordInput: {
        GtkWidget* entry = gtk_entry_new();
        SetEntryOptions(entry, request.edit);
        g_signal_connect(entry, "key-press-event", G_CALLBACK(OfferReturnToWindow), nullptr);
        if (request.kind == LControlKind::PasswordInput) {
            gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
            // Comes after SetEntryOptions and so replaces the digits hint of a number-only field.
            gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
        }
        return entry;
    }
    case LControlKind::TrackBar: {
        GtkWidget* scale =
            gtk_scale_new(request.vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
        gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
        // The scale makes its own adjustment when given none, and these calls give it its starting
        // range and steps. SetValue can change them later.
        gtk_range_set_range(GTK_RANGE(scale), 0, 100);
        gtk_range_set_increments(GTK_RANGE(scale), 1, 10);
        // The window layer keeps a vertical slider's value from the bottom up.
        gtk_range_set_inverted(GTK_RANGE(scale), request.vertical);
        return scale;
    }
    case LControlKind::Separator:
        // The shape of the frame decides: 1 by 40 is vertical, while a square is horizontal.
        return gtk_separator_new(request.height > request.width ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
    case LControlKind::Image:
        return gtk_image_new();
    case LControlKind::ProgressBar:
        return gtk_progress_bar_new();
    case LControlKind::HiddenView:
    default:
        return LCocoaViewContainerNew();
    }
}
}  // namespace

LCocoaControlImpl::LCocoaControlImpl(LControlKind kind, GtkWidget* widget)
    : LCocoaView(ViewKindOf(kind), widget), m_controlKind(kind) {}

// Null for a null view and for views that are no controls, such as a radio button group. The
// static cast is valid only because ViewKindOf gives controls one of these three kinds.
LCocoaControlImpl* LCocoaControlImpl::FromView(LCocoaView* view) {
    if (!view) return nullptr;
    LCocoaViewKind kind = view->Kind();
    if (kind == LCocoaViewKind::Button || kind == LCocoaViewKind::Control || kind == LCocoaViewKind::InputUpDown)
        return static_cast<LCocoaControlImpl*>(view);
    return nullptr;
}

LCocoaControlImpl* LCocoaControlImpl::Create(const LControlRequest& request) {
    LCocoaControlImpl* control = new LCocoaControlImpl(request.kind, MakeWidget(request));
    control->SetTag(request.id);
    control->m_vertical = request.vertical;
    GtkWidget* widget = control->Widget();
    switch (request.kind) {
    case LControlKind::TextInput:
    case LControlKind::PasswordInput:
        // Each text field starts with a formatter, which the control owns; SetEditFilter may
        // replace it later.
        if (request.edit.numberOnly) control->SetFormatter(new LNumberValueFormatter);
        else control->SetFormatter(new LCocoaTextFieldFormatter);
        g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), control);
        // The formatter judges an edit before the editor records it for undo.
        g_signal_connect(widget, "insert-text", G_CALLBACK(OnInsertText), control);
        g_signal_connect(widget, "delete-text", G_CALLBACK(OnDeleteText), control);
        // A right click is a command of its own, never the toolkit's menu.
        g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButtonPress), control);
        g_signal_connect(widget, "popup-menu", G_CALLBACK(OnPopupMenu), control);
        // A password input is left out, so losing the focus sends no end-edit command for it.
        if (request.kind == LControlKind::TextInput)
            g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), control);
        LCocoaTextInputFieldEditor::Attach(control, widget);
        break;
    case LControlKind::TrackBar:
        g_signal_connect(widget, "value-changed", G_CALLBACK(OnValueChanged), control);
        g_signal_connect(widget, "button-press-event", G_CALLBACK(OnScalePress), control);
        g_signal_connect(widget, "button-release-event", G_CALLBACK(OnScaleRelease), control);
        control->m_value = 0;
        break;
    case LControlKind::HiddenView:
        control->SetHidden(true);
        break;
    default:
        break;
    }
    gtk_widget_show(widget);
    control->SetFrame({request.x, request.y, request.width, request.height});
    return control;
}

void LCocoaControlImpl::GetText(LStringLongTemplate<char>& out) const {
    out.Empty();
    GtkWidget* widget = FocusWidget();
    // The focus widget may lie inside the control's outer widget, as the entry of a composite
    // control does. If it is no entry, label or frame, out stays empty.
    if (GTK_IS_ENTRY(widget)) out = gtk_entry_get_text(GTK_ENTRY(widget));
    else if (GTK_IS_LABEL(widget)) out = gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_FRAME(widget)) out = gtk_frame_get_label(GTK_FRAME(widget));
}

void LCocoaControlImpl::SetText(const char* utf8) {
    LStringLongTemplate<char> valid;
    // The toolkit takes UTF-8 only; a broken sequence is replaced, not passed on.
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    GtkWidget* widget = FocusWidget();
    // Only the user's edits are changes: a program setting a text hears nothing back.
    m_settingValue = true;
    // Replacing an entry's text emits the delete and insert signals; with m_settingValue set,
    // Accepts lets both through. A frame with an empty text loses its label.
    if (GTK_IS_ENTRY(widget)) gtk_entry_set_text(GTK_ENTRY(widget), valid.GetText());
    else if (GTK_IS_LABEL(widget)) gtk_label_set_text(GTK_LABEL(widget), valid.GetText());
    else if (GTK_IS_FRAME(widget)) gtk_frame_set_label(GTK_FRAME(widget), valid.IsEmpty() ? nullptr : valid.GetText());
    m_settingValue = false;
}

void LCocoaControlImpl::SetPlaceholder(const char* utf8) {
    GtkWidget* widget = FocusWidget();
    // An attached editor looks after the prompt itself; the toolkit's placeholder serves only
    // entries without one.
    if (LCocoaTextInputFieldEditor* editor = LCocoaTextInputFieldEditor::FromEntry(widget)) editor->SetPrompt(utf8);
    else if (GTK_IS_ENTRY(widget)) gtk_entry_set_placeholder_text(GTK_ENTRY(widget), utf8);
    gtk_widget_queue_draw(widget);
}

double LCocoaControlImpl::GetValue(LControlValue which) const {
    // A slider's adjustment is the truth, because the user moves it without passing through
    // SetValue; the stored numbers are not used for it.
    if (m_controlKind == LControlKind::TrackBar) {
        GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(Widget()));
        switch (which) {
        case LControlValue::Value: return gtk_adjustment_get_value(adjustment);
        case LControlValue::Minimum: return gtk_adjustment_get_lower(adjustment);
        case LControlValue::Maximum: return gtk_adjustment_get_upper(adjustment);
        case LControlValue::Step: return gtk_adjustment_get_step_increment(adjustment);
        case LControlValue::Indeterminate: return 0;
        }
    }
    if (m_controlKind == LControlKind::ProgressBar) {
        if (which == LControlValue::Indeterminate) return IsPulsing() ? 1 : 0;
        // A progress bar knows only its fraction, from 0 to 1; asking for a minimum, maximum or
        // step gives 0.
        return which == LControlValue::Value ? gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(Widget())) : 0;
    }
    switch (which) {
    case LControlValue::Value: return m_value;
    case LControlValue::Minimum: return m_minimum;
    case LControlValue::Maximum: return m_maximum;
    case LControlValue::Step: return m_step;
    case LControlValue::Indeterminate: return 0;
    }
    return 0;
}

void LCocoaControlImpl::SetValue(LControlValue which, double value) {
    // Held during the whole change so that the "value-changed" signal it causes sends no command,
    // also when a new range moves the slider's value.
    m_settingValue = true;
    if (m_controlKind == LControlKind::TrackBar) {
        GtkRange* range = GTK_RANGE(Widget());
        GtkAdjustment* adjustment = gtk_range_get_adjustment(range);
        switch (which) {
        case LControlValue::Value: gtk_range_set_value(range, value); break;
        // The range must not be turned round, so the other end is taken along when needed: setting
        // a minimum of 150 on 0..100 gives 150..150, and setting a maximum of 5 on 10..100 gives
        // 5..5.
        case LControlValue::Minimum: gtk_range_set_range(range, value, std::max(value, gtk_adjustment_get_upper(adjustment))); break;
        case LControlValue::Maximum: gtk_range_set_range(range, std::min(value, gtk_adjustment_get_lower(adjustment)), value); break;
        // The page step is ten times the step, as in the 1 and 10 a slider starts with.
        case LControlValue::Step: gtk_range_set_increments(range, value, value * 10); break;
        case LControlValue::Indeterminate: break;
        }
    } else if (m_controlKind == LControlKind::ProgressBar) {
        if (which == LControlValue::Value) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(Widget()), value);
        if (which == LControlValue::Indeterminate) SetPulsing(value != 0);
    } else {
        switch (which) {
        case LControlValue::Value: m_value = value; break;
        case LControlValue::Minimum: m_minimum = value; break;
        case LControlValue::Maximum: m_maximum = value; break;
        case LControlValue::Step: m_step = value; break;
        case LControlValue::Indeterminate: break;
        }
    }
    m_settingValue = false;
}

// Gives the font as it was passed to SetFont, not divided by the scale. Without one it returns
// false and leaves out untouched.
bool LCocoaControlImpl::GetFont(LGuiFont& out) const {
    if (m_hasFont) out.Assign(m_font);
    return m_hasFont;
}

void LCocoaControlImpl::SetFont(const LGuiFont& font, int backingScale) {
    // A font without a description changes nothing, and an earlier font stays in force.
    if (!font.GetDescription()) return;
    m_font.Assign(font);
    m_hasFont = true;
    PangoFontDescription* description = pango_font_description_copy(font.GetDescription());
    // The font's size counts device pixels of the screen while the toolkit scales by itself, so 20
    // at a backing scale of 2 is set as 10. A scale below 1 counts as 1.
    double size = font.GetPointSize() / std::max(1, backingScale);
    pango_font_description_set_size(description, int(size * PANGO_SCALE));
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
    if (font.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // Finds the label to style: the widget itself, the child of a button-like container, or a
    // frame's title. A frame is also a GtkBin, so its test comes last and replaces the child found
    // before. A control without a label only remembers the font for GetFont.
    GtkWidget* label = GTK_IS_LABEL(Widget()) ? Widget() : nullptr;
    if (!label && GTK_IS_BIN(Widget())) label = gtk_bin_get_child(GTK_BIN(Widget()));
    if (GTK_IS_FRAME(Widget())) label = gtk_frame_get_label_widget(GTK_FRAME(Widget()));
    // For a static text of size 10 the line height becomes 10 + floor(10 / 3) = 13 points.
    if (label && GTK_IS_LABEL(label)) {
        // A static text keeps a third of the size between its lines.
        if (m_controlKind == LControlKind::StaticText)
            pango_attr_list_insert(attributes,
                                   pango_attr_line_height_new_absolute(int((size + std::floor(size / 3)) * PANGO_SCALE)));
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
    }
    // The label holds its own reference to the list, so ours is dropped whether or not a label was
    // found.
    pango_attr_list_unref(attributes);
    pango_font_description_free(description);
}

LCocoaControlImpl::~LCocoaControlImpl() { delete m_formatter; }

// Takes ownership and deletes the formatter held before, so the one passed in must not be the one
// already installed. The stored length limit is handed on, which lets the limit and the formatter
// be set in either order. With null, Accepts lets every edit through.
void LCocoaControlImpl::SetFormatter(LTextFormatter* formatter) {
    delete m_formatter;
    m_formatter = formatter;
    SetMaximumTextLength(m_maximumTextLength);
}

// Kept even while there is no formatter; SetFormatter applies it to the next one.
void LCocoaControlImpl::SetMaximumTextLength(uint64_t length) {
    m_maximumTextLength = length;
    if (m_formatter) m_formatter->SetMaximumTextLength(length);
}

// Replaces the current formatter, so a number-only field no longer has its digit check after this
// call. The length limit carries over.
void LCocoaControlImpl::SetEditFilter(LEditControlFilterFn filter, LWindow* window) {
    LEditControlFormatter* formatter = new LEditControlFormatter;
    formatter->SetFilterFunction(filter);
    formatter->SetLlibWindow(window);
    SetFormatter(formatter);
}

// Decides whether an edit may happen, given the whole text that would result. A refusal with a
// message queues a tip for the window; without a message or a window the edit is refused silently.
bool LCocoaControlImpl::Accepts(const char* proposed) {
    // The program's own texts are not keystrokes.
    if (!m_formatter || m_settingValue) return true;
    const char* error = nullptr;
    if (m_formatter->IsPartialStringValid(proposed, &error)) return true;
    LWindow* window = LCocoaFindOwnerWindow(this);
    if (error && window)
        g_idle_add(ShowRefusalTip, new TipRequest{window->GetViewHandle(), Tag(), error});
    return false;
}

// Builds the text as it would be after the insertion, for the formatter to judge: "x" at position
// 2 of "1234" gives "12x34". The position counts characters, not bytes, so it is turned into a
// pointer first; position 2 in "aé" is byte 3. A negative length means that text ends with a null
// byte.
std::string LCocoaControlImpl::ProposedInsertText(GtkWidget* entry, const char* text, int length, const int* position) {
    const char* current = gtk_entry_get_text(GTK_ENTRY(entry));
    const char* at = g_utf8_offset_to_pointer(current, *position);
    std::string proposed(current, size_t(at - current));
    proposed.append(text, length < 0 ? strlen(text) : size_t(length));
    proposed.append(at);
    return proposed;
}

// Runs before the entry's default handler, which does the inserting, so stopping the signal leaves
// the text as it was.
void LCocoaControlImpl::OnInsertText(GtkWidget* entry, const char* text, int length, int* position, void* self) {
    std::string proposed = ProposedInsertText(entry, text, length, position);
    if (!static_cast<LCocoaControlImpl*>(self)->Accepts(proposed.c_str()))
        g_signal_stop_emission_by_name(entry, "insert-text");
}

void LCocoaControlImpl::OnDeleteText(GtkWidget* entry, int start, int end, void* self) {
    const char* current = gtk_entry_get_text(GTK_ENTRY(entry));
    long count = g_utf8_strlen(current, -1);
    // A negative end means up to the last character, and one past the end is cut back so that the
    // pointer below stays inside the text.
    if (end < 0 || end > count) end = int(count);
    if (start >= end) return;
    const char* from = g_utf8_offset_to_pointer(current, start);
    const char* to = g_utf8_offset_to_pointer(current, end);
    // Deletions are judged as well, since what remains may break the formatter's rule. Removing
    // 1..3 from "12345" proposes "145".
    std::string proposed(current, from - current);
    proposed.append(to);
    if (!static_cast<LCocoaControlImpl*>(self)->Accepts(proposed.c_str()))
        g_signal_stop_emission_by_name(entry, "delete-text");
}

int LCocoaControlImpl::OnButtonPress(GtkWidget*, void* event, void*) {
    const GdkEventButton* press = static_cast<const GdkEventButton*>(event);
    // True stops the toolkit's handling, here only for a single press of the right button; other
    // presses go on to the entry.
    return press->type == GDK_BUTTON_PRESS && press->button == GDK_BUTTON_SECONDARY;
}

// The keyboard can ask for the same menu without a click, so this signal is claimed too.
int LCocoaControlImpl::OnPopupMenu(GtkWidget*, void*) { return TRUE; }

// Sends the command for a changed text. A password input needs a change command and a user's edit;
// a text input falls back to its tag and also reports texts set through SetText, unless
// SetTextQuietly was used.
void LCocoaControlImpl::InputChanged() {
    LWindow* window = LCocoaFindOwnerWindow(this);
    if (m_controlKind == LControlKind::PasswordInput) {
        // A password input says only what it was asked to say, and only for the user.
        if (!m_settingValue && m_changeCommand != 0 && window) LWindow::LWindowSendCommand(window, m_changeCommand, 0);
        return;
    }
    // A tip about another control is out of date once this text changes.
    if (window && window->GetBubbleTipControl() != Tag()) window->HideToolTip();
    // Set before the command goes out, so the window's handler already finds the change noted.
    m_textChanged = true;
    if (window) LWindow::LWindowSendCommand(window, m_changeCommand != 0 ? m_changeCommand : Tag(), 0);
}

// Used for value changes, and unlike InputChanged it has no fallback to the tag: without a change
// command nothing is sent.
void LCocoaControlImpl::SendChange() {
    if (m_changeCommand == 0 || m_settingValue) return;
    LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(this), m_changeCommand, 0);
}

// m_settingValue alone does not silence a text input; m_quietText makes OnEntryChanged return
// before any command is considered.
void LCocoaControlImpl::SetTextQuietly(const char* utf8) {
    m_quietText = true;
    SetText(utf8);
    m_quietText = false;
}

// Editing ends when the focus goes to another control of the window, not when the
// window itself loses the focus (the window then still names the input as its focus).
int LCocoaControlImpl::OnFocusOut(GtkWidget* entry, void*, void* self) {
    LCocoaControlImpl* control = static_cast<LCocoaControlImpl*>(self);
    GtkWidget* top = gtk_widget_get_toplevel(entry);
    // When the whole window loses the focus, GTK still names this entry as the window's focus
    // widget, which tells the two cases apart.
    if (GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == entry) return FALSE;
    LWindow* window = LCocoaFindOwnerWindow(control);
    // The focus also moves while a window is being taken down, and a window no longer alive gets
    // no command.
    if (!window || !window->IsAlive()) return FALSE;
    int command = LCocoaGetCommandId(control, LCommandKey::EndEdit);
    // A negative id means that no end-edit command was registered; the control's tag is sent
    // instead.
    LWindow::LWindowSendCommand(window, command >= 0 ? command : control->Tag(), 0);
    return FALSE;
}

void LCocoaControlImpl::OnEntryChanged(GtkWidget*, void* self) {
    LCocoaControlImpl* control = static_cast<LCocoaControlImpl*>(self);
    if (control->m_quietText) return;
    if (control->m_controlKind == LControlKind::TextInput || control->m_controlKind == LControlKind::PasswordInput)
        control->InputChanged();
    else
        control->SendChange();
}

void LCocoaControlImpl::OnValueChanged(GtkWidget*, void* self) {
    LCocoaControlImpl* control = static_cast<LCocoaControlImpl*>(self);
    // The tip follows the knob only during a mouse drag; changes by keyboard or program do not
    // open it. It is updated before the command goes out.
    if (control->m_showValueTip && control->m_tracking) control->UpdateValueTip();
    control->SendChange();
}

int LCocoaControlImpl::OnScalePress(GtkWidget* widget, void* event, void* self) {
    LCocoaControlImpl* control = static_cast<LCocoaControlImpl*>(self);
    if (static_cast<const GdkEventButton*>(event)->button != GDK_BUTTON_PRIMARY || !gtk_widget_is_sensitive(widget))
        return FALSE;
    // Ends editing in a text field before the slider moves, so that its end-edit command reaches
    // the window ahead of the first value change.
    if (LWindow* window = LCocoaFindOwnerWindow(control)) window->LoseEditControlFocus();
    control->m_tracking = true;
    // False lets the range handle the press itself and start the drag.
    return FALSE;
}

int LCocoaControlImpl::OnScaleRelease(GtkWidget*, void* event, void* self) {
    LCocoaControlImpl* control = static_cast<LCocoaControlImpl*>(self);
    // A release counts only after a press that OnScalePress accepted, so the tip is not hidden for
    // a drag that did not begin here.
    if (static_cast<const GdkEventButton*>(event)->button != GDK_BUTTON_PRIMARY || !control->m_tracking) return FALSE;
    control->m_tracking = false;
    if (control->m_showValueTip)
        if (LWindow* window = LCocoaFindOwnerWindow(control)) window->HideToolTip();
    return FALSE;
}

void LCocoaControlImpl::UpdateValueTip() {
    LWindow* window = LCocoaFindOwnerWindow(this);
    GtkWidget* widget = Widget();
    GdkWindow* gdkWindow = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    if (!window || !gdkWindow) return;
    char text[32];
    // The cast drops the fraction, so 41.9 shows as 41.
    snprintf(text, sizeof text, "%ld", long(GetValue(LControlValue::Value)));
    // The middle of the knob's lower edge, in global pixels.
    int start = 0, end = 0;
    // Gives the knob's start and end along the slider's own axis, in widget coordinates. For a
    // horizontal slider 30 high with the knob at 40..60, the point is x = 50 and y = 15 + 8 = 23.
    gtk_range_get_slider_range(GTK_RANGE(widget), &start, &end);
    bool vertical = gtk_orientable_get_orientation(GTK_ORIENTABLE(widget)) == GTK_ORIENTATION_VERTICAL;
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    int kx = vertical ? w / 2 : (start + end) / 2, ky = vertical ? end : h / 2 + 8;
    int wx = 0, wy = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), kx, ky, &wx, &wy);
    gdk_window_get_origin(gdkWindow, &ox, &oy);
    int scale = gtk_widget_get_scale_factor(widget);
    // Goes from the widget to its top-level window, then to the screen, and only then from points
    // to pixels: an origin of 100 and an offset of 50 at scale 2 give 300.
    window->ShowOwnBubbleTip(text, (ox + wx) * scale, (oy + wy) * scale);
}

namespace {
// GTK 3 bars show activity only when pulsed: about ten pulses a second while shown.
gboolean PulseTick(GtkWidget* widget, GdkFrameClock* clock, gpointer) {
    // Frame times are in microseconds, so 100000 is a tenth of a second. The time of the last
    // pulse is stored in the data pointer itself and needs no freeing; a missing entry reads as 0,
    // which makes the first tick pulse at once.
    gint64 now = gdk_frame_clock_get_frame_time(clock);
    gint64 last = reinterpret_cast<gint64>(g_object_get_data(G_OBJECT(widget), "orvanta-pulse-last"));
    if (now - last >= 100000) {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(widget));
        g_object_set_data(G_OBJECT(widget), "orvanta-pulse-last", reinterpret_cast<gpointer>(now));
    }
    // The callback stays installed until SetPulsing removes it or the widget is destroyed.
    return G_SOURCE_CONTINUE;
}
}  // namespace

void LCocoaControlImpl::SetPulsing(bool pulsing) {
    // A nonzero tick id means that the bar is pulsing. Returning when nothing changes prevents a
    // second callback, whose id would overwrite the first and leave that one running.
    if (pulsing == (m_pulseTick != 0)) return;
    if (pulsing) {
        gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(Widget()), 0.1);
        m_pulseTick = gtk_widget_add_tick_callback(Widget(), PulseTick, nullptr, nullptr);
    } else {
        gtk_widget_remove_tick_callback(Widget(), m_pulseTick);
        m_pulseTick = 0;
        // Setting a fraction takes the bar out of its activity mode. The bar is empty afterwards,
        // so a caller that wants progress shown must set the value again.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(Widget()), 0);
    }
}

bool LCocoaControlImpl::IsPulsing() const { return m_pulseTick != 0; }
