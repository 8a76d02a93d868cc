/*
 * Builds an edit control on a GtkTextView, usually wrapped in a scroll view, and reports to the
 * owning window by command numbers. A user's edit passes OnBufferInsert or OnBufferDelete, which
 * may refuse or rewrite it before it enters the buffer; OnBufferChanged then sends the change
 * command. The program's texts go through SetText, which raises m_settingText to get past those
 * filters. Focus loss saves the selection, and the next focus or click decides whether it comes
 * back. Selection and line queries count characters, while the length limit counts UTF-16 units.
 */
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LFileOpen.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LTextFormatter.h"
#include "framework/gui/LWindow.h"

namespace {
// A single-line view holds 32766 units: a change reaching the limit is refused.
constexpr uint64_t kSingleLineLimit = 32767;
constexpr uint64_t kMultiLineLimit = 4294967295u;
// Large enough that the text never meets the container's edge.
constexpr int kUnlimitedContainer = 10000000;

// Characters above U+FFFF need a surrogate pair, so they count as two: the letter a followed by
// one emoji gives 3 units. The text must be valid UTF-8, as g_utf8_next_char trusts the lead byte
// for the step.
uint64_t Utf16Units(const char* utf8, int bytes) {
    uint64_t units = 0;
    const char* end = utf8 + bytes;
    for (const char* p = utf8; p < end; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
    return units;
}

uint64_t BufferUtf16Units(GtkTextBuffer* buffer) {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    uint64_t units = Utf16Units(text, int(strlen(text)));
    g_free(text);
    return units;
}

// Keeps any Unicode decimal digit, not just 0 to 9, and drops the rest, signs and points included:
// "-1.5" becomes "15".
std::string KeepDigits(const char* text, int bytes) {
    std::string out;
    const char* end = text + bytes;
    for (const char* p = text; p < end; p = g_utf8_next_char(p))
        if (g_unichar_isdigit(g_utf8_get_char(p))) out.append(p, size_t(g_utf8_next_char(p) - p));
    return out;
}
}  // namespace

LCocoaEditViewImpl::LCocoaEditViewImpl(const LCocoaRect& rect, LWindow* window, const LEditFlags& flags)
    : LCocoaControlImpl(LControlKind::EditView, gtk_text_view_new()), m_window(window) {
    GtkTextView* view = GTK_TEXT_VIEW(Widget());
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    m_textChanged = false;
    m_isDoubleClick = false;
    m_isSingleline = flags.bSingleLine;
    m_maximumLength = flags.bSingleLine ? kSingleLineLimit : kMultiLineLimit;
    m_richText = flags.bRichText;
    // A single-line view scrolls sideways and never wraps; a multi-line view wraps
    // unless it scrolls sideways.
    gtk_text_view_set_wrap_mode(view, flags.bSingleLine || flags.bHScroll ? GTK_WRAP_NONE : GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_accepts_tab(view, !flags.bSingleLine);
    switch (flags.alignment) {
    case 1: gtk_text_view_set_justification(view, GTK_JUSTIFY_CENTER); break;
    case 2: gtk_text_view_set_justification(view, GTK_JUSTIFY_RIGHT); break;
    case 0: gtk_text_view_set_justification(view, GTK_JUSTIFY_LEFT); break;
    default: break;
    }
    m_isUppercase = flags.bUppercase;
    m_isLowercase = flags.bLowercase;
    m_isNumber = flags.bNumber;
    SetReadonly(flags.bReadOnly);
    gtk_widget_set_can_focus(Widget(), TRUE);
    // Connected ahead of GTK's default handlers, which do the real insertion and deletion, so
    // stopping the emission keeps the buffer as it was.
    g_signal_connect(buffer, "insert-text", G_CALLBACK(OnBufferInsert), this);
    g_signal_connect_after(buffer, "insert-text", G_CALLBACK(OnBufferInsertAfter), this);
    g_signal_connect(buffer, "delete-range", G_CALLBACK(OnBufferDelete), this);
    g_signal_connect(buffer, "changed", G_CALLBACK(OnBufferChanged), this);
    g_signal_connect(Widget(), "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(Widget(), "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(Widget(), "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(Widget(), "focus-out-event", G_CALLBACK(OnFocusOut), this);
    g_signal_connect_after(Widget(), "draw", G_CALLBACK(OnDrawAfter), this);
    SetFrame(rect);
    gtk_widget_show(Widget());
}

LCocoaEditViewImpl::~LCocoaEditViewImpl() {
    // The timer holds a bare pointer to this view and must not fire after it is gone.
    if (m_clickTimer) g_source_remove(m_clickTimer);
    g_signal_handlers_disconnect_by_data(Buffer(), this);
    g_signal_handlers_disconnect_by_data(Widget(), this);
}

LCustomCocoaScrollView* LCocoaEditViewImpl::CreateInScrollView(int id, const LEditFlags& flags,
                                                                const LCocoaRect& frame, LWindow* window) {
    LCustomCocoaScrollView* scroll = new LCustomCocoaScrollView(id);
    scroll->SetFrame(frame);
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroll->Widget());
    gtk_scrolled_window_set_shadow_type(scrolled, flags.bBorder ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    LCocoaEditViewImpl* edit = new LCocoaEditViewImpl({0, 0, frame.width, frame.height}, window, flags);
    // Comes before the scroller calls, which leave the policies alone while ScrollView() is null.
    scroll->SetSubView(edit);
    // A single-line view gets neither scroller; otherwise each exactly as asked.
    edit->SetHorizontalScroll(!flags.bSingleLine && flags.bHScroll);
    edit->SetVerticalScroll(!flags.bSingleLine && flags.bVScroll);
    if (flags.bSingleLine) gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    gtk_widget_show(scroll->Widget());
    return scroll;
}

LCocoaEditViewImpl* LCocoaEditViewImpl::FromView(LCocoaView* view) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    // The kind is checked before the cast, so a control of another kind gives null instead of a
    // wrong pointer.
    return control && control->ControlKind() == LControlKind::EditView ? static_cast<LCocoaEditViewImpl*>(control)
                                                                       : nullptr;
}

LCocoaEditViewImpl* LCocoaEditViewImpl::FromScrollView(LCocoaView* view) {
    if (!view || view->Kind() != LCocoaViewKind::ScrollView) return nullptr;
    return FromView(static_cast<LCustomCocoaScrollView*>(view)->DocumentView());
}

GtkTextBuffer* LCocoaEditViewImpl::Buffer() const { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(Widget())); }

// CreateInScrollView gives the id to the scroll view, so a wrapped view answers with that tag and
// a bare one with its own.
int LCocoaEditViewImpl::ControlId() const { return ScrollView() ? ScrollView()->Tag() : Tag(); }

// --- text

void LCocoaEditViewImpl::SetText(const char* utf8) {
    // GTK text buffers take valid UTF-8 only, so broken input is repaired first; null becomes an
    // empty text. In a single-line view "a\nb" is stored as "a b".
    LStringLongTemplate<char> valid;
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    std::string text = valid.GetText() ? valid.GetText() : "";
    if (m_isSingleline)
        for (char& c : text)
            if (c == '\n') c = ' ';
    // Lets the text past the length limit, the case and digit filters and the disabled check. The
    // changed signal still comes, so a focused or rich-text view sends its change command for
    // program texts too.
    m_settingText = true;
    gtk_text_buffer_set_text(Buffer(), text.c_str(), int(text.size()));
    m_settingText = false;
}

void LCocoaEditViewImpl::GetText(LStringLongTemplate<char>& out) const {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(Buffer(), &start, &end);
    char* text = gtk_text_buffer_get_text(Buffer(), &start, &end, TRUE);
    out = text;
    g_free(text);
}

void LCocoaEditViewImpl::SetInt(int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetText(text);
}

int LCocoaEditViewImpl::GetInt() const {
    LStringLongTemplate<char> text;
    GetText(text);
    // Reads the leading number and stops at the first other character: "12abc" gives 12, and an
    // empty text or one without a number gives 0.
    return int(strtol(text.GetText() ? text.GetText() : "", nullptr, 10));
}

// Checked at later insertions only; a longer text already in the buffer is not cut.
void LCocoaEditViewImpl::SetMaximumTextLength(uint64_t length) { m_maximumLength = length; }

void LCocoaEditViewImpl::SetReadonly(bool readOnly) {
    gtk_text_view_set_editable(GTK_TEXT_VIEW(Widget()), !readOnly);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(Widget()), !readOnly);
}

void LCocoaEditViewImpl::SetPrompt(const char* utf8) {
    m_prompt = utf8 ? utf8 : "";
    gtk_widget_queue_draw(Widget());
}

void LCocoaEditViewImpl::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // The theme gives an insensitive view the disabled text colour and no focus ring.
    LCocoaView::SetEnabled(enabled);
    gtk_widget_queue_draw(Widget());
}

void LCocoaEditViewImpl::SetVerticalScroll(bool on) {
    if (LCocoaView* scroll = ScrollView()) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroll->Widget());
        GtkPolicyType h;
        // GTK sets both policies in one call, so the other direction is read first and handed back
        // unchanged.
        gtk_scrolled_window_get_policy(scrolled, &h, nullptr);
        // EXTERNAL shows no bar but still lets the view scroll, without forcing the window to the
        // size of its content as NEVER would.
        gtk_scrolled_window_set_policy(scrolled, h, on ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL);
    }
}

void LCocoaEditViewImpl::SetHorizontalScroll(bool on) {
    if (LCocoaView* scroll = ScrollView()) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroll->Widget());
        GtkPolicyType v;
        gtk_scrolled_window_get_policy(scrolled, nullptr, &v);
        gtk_scrolled_window_set_policy(scrolled, on ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL, v);
    }
    // Sideways scrolling needs unwrapped lines. Passing false leaves the wrap mode alone, so the
    // one chosen in the constructor holds.
    if (on) gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(Widget()), GTK_WRAP_NONE);
}

// --- accepting changes

void LCocoaEditViewImpl::OnBufferInsert(GtkTextBuffer* buffer, GtkTextIter* location, const char* text, int length,
                                      void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    // The program's own texts and the filtered text written below pass unchanged.
    if (view->m_settingText || view->m_inserting) return;
    if (!view->m_enabled || !gtk_widget_is_sensitive(view->Widget())) {
        g_signal_stop_emission_by_name(buffer, "insert-text");
        return;
    }
    if (length < 0) length = int(strlen(text));
    // The replaced range is already gone when the insertion comes.
    if (BufferUtf16Units(buffer) + Utf16Units(text, length) >= view->m_maximumLength) {
        g_signal_stop_emission_by_name(buffer, "insert-text");
        view->SendCommand(view->m_limitCommand);
        return;
    }
    std::string converted;
    if (view->m_isUppercase) {
        char* up = g_utf8_strup(text, length);
        converted = up;
        g_free(up);
    } else if (view->m_isLowercase) {
        char* down = g_utf8_strdown(text, length);
        converted = down;
        g_free(down);
    } else if (view->m_isNumber) {
        converted = KeepDigits(text, length);
    } else {
        // With no filter set, the original emission goes on and GTK inserts the text itself.
        return;
    }
    // The original insertion is stopped and the converted text goes in through a second one, which
    // m_inserting lets pass; without the flag it would be filtered again without end. The inner
    // insertion also moves location behind the new text, so the outer caller's iterator stays
    // valid.
    g_signal_stop_emission_by_name(buffer, "insert-text");
    // Typing a letter into a number view ends here: the buffer is untouched and no change command
    // goes out.
    if (converted.empty()) return;
    view->m_inserting = true;
    gtk_text_buffer_insert(buffer, location, converted.c_str(), int(converted.size()));
    view->m_inserting = false;
}

void LCocoaEditViewImpl::OnBufferDelete(GtkTextBuffer* buffer, GtkTextIter*, GtkTextIter*, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    if (view->m_settingText || view->m_inserting) return;
    if (!view->m_enabled || !gtk_widget_is_sensitive(view->Widget())) g_signal_stop_emission_by_name(buffer, "delete-range");
}

void LCocoaEditViewImpl::OnBufferChanged(GtkTextBuffer*, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    view->TextDidChange();
    // The prompt shows only while the buffer is empty, so the first character and the last
    // deletion must repaint the view.
    gtk_widget_queue_draw(view->Widget());
}

bool LCocoaEditViewImpl::HasFocus() const { return gtk_widget_is_focus(Widget()); }

void LCocoaEditViewImpl::TextDidChange() {
    // A command handler may set the text again; this stops that inner change from sending the
    // command once more.
    if (m_handlingTextChange) return;
    // A plain view filled by the program while another control has the focus reports
    // nothing.
    if (!HasFocus() && !m_richText) return;
    m_handlingTextChange = true;
    m_textChanged = true;
    // A change command of 0 stands for none set, and the control's id is sent in its place. The
    // view is used again after the command returns, so the handler must leave it alive.
    int command = GetChangeCommand() != 0 ? GetChangeCommand() : ControlId();
    SendCommand(command);
    m_handlingTextChange = false;
}

void LCocoaEditViewImpl::SendCommand(int command) {
    LWindow* window = LCocoaFindOwnerWindow(ScrollView() ? ScrollView() : this);
    if (!window || !window->IsAlive()) return;
    // A negative number means no command is assigned: a visible window then just refreshes its
    // controls.
    if (command < 0) {
        if (window->IsVisible()) window->UpdateControls();
        return;
    }
    LWindow::LWindowSendCommand(window, command, 0);
}

// --- keys, clicks, focus

int LCocoaEditViewImpl::OnKeyPress(GtkWidget*, void* event, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    auto* key = static_cast<GdkEventKey*>(event);
    // Once a key is pressed, the selection saved at focus loss no longer describes what the user
    // is working on.
    view->m_validSavedSelection = false;
    // The view's own history: the toolkit keeps none.
    if ((key->state & GDK_CONTROL_MASK) && (key->keyval == GDK_KEY_z || key->keyval == GDK_KEY_Z)) {
        if (key->state & GDK_SHIFT_MASK) view->Redo();
        else view->Undo();
        return TRUE;
    }
    if (!view->m_isSingleline) return FALSE;
    switch (key->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
        // Nothing is inserted and the focus stays.
        return TRUE;
    default:
        return FALSE;
    }
}

void LCocoaEditViewImpl::SelectedIters(GtkTextIter* start, GtkTextIter* end) const {
    // Gives the bounds in order, start first; without a selection both stand at the caret.
    gtk_text_buffer_get_selection_bounds(Buffer(), start, end);
}

int LCocoaEditViewImpl::OnButtonPress(GtkWidget* widget, void* event, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    auto* button = static_cast<GdkEventButton*>(event);
    if (!view->m_enabled) return TRUE;
    if (button->button == GDK_BUTTON_SECONDARY) {
        view->m_validSavedSelection = false;
        if (button->type != GDK_BUTTON_PRESS) return TRUE;
        int command = view->m_rightClickCommand;
        view->SendCommand(command);
        // A right click that sends a command opens no menu.
        return command >= 0 ? TRUE : FALSE;
    }
    if (button->button != GDK_BUTTON_PRIMARY) return FALSE;
    // GTK delivers a second plain press before this event. That press clears m_isDoubleClick and
    // restarts the timer, then the flag is set here, so the timer ends without sending the click
    // command.
    if (button->type == GDK_2BUTTON_PRESS) {
        view->m_isDoubleClick = true;
        view->SendCommand(view->m_doubleClickCommand);
        return FALSE;
    }
    if (button->type != GDK_BUTTON_PRESS) return FALSE;
    view->m_isDoubleClick = false;
    bool keep = false;
    if (view->m_validSavedSelection && !gtk_widget_has_focus(widget)) {
        // A click inside the selection kept from before brings the focus back with
        // that selection instead of moving the caret.
        int bx = 0, by = 0;
        gtk_text_view_window_to_buffer_coords(GTK_TEXT_VIEW(widget), GTK_TEXT_WINDOW_WIDGET, int(button->x),
                                              int(button->y), &bx, &by);
        GtkTextIter at;
        gtk_text_view_get_iter_at_location(GTK_TEXT_VIEW(widget), &at, bx, by);
        uint64_t offset = uint64_t(gtk_text_iter_get_offset(&at));
        const LEditRange& saved = view->m_savedSelection;
        // A saved range of location 5 and length 3 keeps clicks on offsets 5, 6 and 7, but not 8.
        // A saved caret is kept only by a click at its exact offset.
        keep = saved.length == 0 ? offset == saved.location
                                 : offset >= saved.location && offset < saved.location + saved.length;
        // Taking the focus runs OnFocusIn, which restores the saved selection, so the flag may be
        // cleared only after this call.
        if (keep) gtk_widget_grab_focus(widget);
    }
    view->m_validSavedSelection = false;
    // Only one timer may be pending. The click command waits for the double-click time, because
    // until then a second press could still turn the click into a double click.
    if (view->m_clickTimer) g_source_remove(view->m_clickTimer);
    int interval = 400;
    g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &interval, nullptr);
    view->m_clickTimer = g_timeout_add(guint(interval), OnSingleClickTimer, view);
    // TRUE keeps GTK's own handling from moving the caret and losing the restored selection.
    return keep ? TRUE : FALSE;
}

int LCocoaEditViewImpl::OnSingleClickTimer(void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    // The source ends when this returns, so its id is forgotten first; otherwise a later press or
    // the destructor would remove a source that no longer exists.
    view->m_clickTimer = 0;
    // A view taken out of its window during the wait sends nothing.
    if (view->m_isDoubleClick || !gtk_widget_get_toplevel(view->Widget()) ||
        !gtk_widget_is_toplevel(gtk_widget_get_toplevel(view->Widget())))
        return G_SOURCE_REMOVE;
    if (!view->HasFocus()) gtk_widget_grab_focus(view->Widget());
    view->SendCommand(view->m_clickCommand);
    return G_SOURCE_REMOVE;
}

int LCocoaEditViewImpl::OnFocusIn(GtkWidget*, void*, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    if (view->m_validSavedSelection) {
        const LEditRange& saved = view->m_savedSelection;
        int length = view->GetTextLength();
        bool empty = saved.location == 0 && saved.length == 0;
        // The text may have changed while the focus was away, so the range must still fit. With 10
        // characters, location 8 and length 2 end at 10 and are restored; location 9 and length 3
        // end at 12 and are dropped. A caret at 0 is dropped too.
        if (!empty && saved.location + saved.length < uint64_t(length) + 1 && saved.location + saved.length >= 1)
            view->SetSelectionRange(saved);
        else
            view->m_validSavedSelection = false;
    }
    if (view->ScrollView()) LCocoaSendCommandWithKey(view->ScrollView(), LCommandKey::Focus);
    return FALSE;
}

int LCocoaEditViewImpl::OnFocusOut(GtkWidget*, void*, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    GtkTextIter start, end;
    // Reads the raw bounds rather than GetSelectionRange, which would turn a bare caret into a
    // one-character range.
    view->SelectedIters(&start, &end);
    view->m_savedSelection.location = uint64_t(gtk_text_iter_get_offset(&start));
    view->m_savedSelection.length = uint64_t(gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&start));
    view->m_validSavedSelection = true;
    // Sent after the selection is stored, so a handler that moves the focus back finds it ready.
    view->SendCommand(view->m_endEditCommand);
    return FALSE;
}

int LCocoaEditViewImpl::OnDrawAfter(GtkWidget* widget, cairo_t* cr, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    // The prompt is painted over the empty view and never enters the buffer, so GetText does not
    // return it.
    if (view->m_prompt.empty() || gtk_text_buffer_get_char_count(view->Buffer()) > 0) return FALSE;
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(view->Buffer(), &start);
    GdkRectangle where;
    // The place of the first character, so the prompt starts where typed text would.
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(widget), &start, &where);
    int x = 0, y = 0;
    gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(widget), GTK_TEXT_WINDOW_WIDGET, where.x, where.y, &x, &y);
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, view->m_prompt.c_str());
    // A prompt longer than the view wraps as typed text would, rather than running out
    // of sight at the right edge.
    if (gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(widget)) != GTK_WRAP_NONE) {
        // What remains to the right of the text's start: a view 200 wide with x at 4 and a right
        // margin of 4 leaves 192.
        int width = gtk_widget_get_allocated_width(widget) - x - gtk_text_view_get_right_margin(GTK_TEXT_VIEW(widget));
        if (width > 0) {
            pango_layout_set_width(layout, width * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
    }
    cairo_save(cr);
    cairo_set_source_rgb(cr, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return FALSE;
}

// --- selection and lines

int LCocoaEditViewImpl::GetTextLength() const { return gtk_text_buffer_get_char_count(Buffer()); }

LEditRange LCocoaEditViewImpl::GetSelectionRange() const {
    GtkTextIter start, end;
    SelectedIters(&start, &end);
    uint64_t from = uint64_t(gtk_text_iter_get_offset(&start));
    uint64_t to = uint64_t(gtk_text_iter_get_offset(&end));
    if (to > from) return {from, to - from};
    // With no text there is no neighbouring character to answer for, so the range stays empty.
    if (GetTextLength() == 0) return {from, 0};
    // An empty selection answers for the character before the caret (the first one at
    // the start).
    return {from == 0 ? 0 : from - 1, 1};
}

void LCocoaEditViewImpl::SetSelectionRange(const LEditRange& range) {
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(Buffer(), &start, int(range.location));
    gtk_text_buffer_get_iter_at_offset(Buffer(), &end, int(range.location + range.length));
    // The caret goes to the end of the range and the anchor to its start, so Shift with an arrow
    // key extends or shrinks the end.
    gtk_text_buffer_select_range(Buffer(), &end, &start);
}

int LCocoaEditViewImpl::GetNumberOfLinesBasedOnLineBreaks() const {
    // GTK counts one line in an empty buffer, which is reported as 0 here. "a\n" counts as 2.
    return GetTextLength() == 0 ? 0 : gtk_text_buffer_get_line_count(Buffer());
}

int LCocoaEditViewImpl::GetNumberOfLinesWrappedText() const {
    if (GetTextLength() == 0) return 0;
    GtkTextView* view = GTK_TEXT_VIEW(Widget());
    GtkTextIter at;
    gtk_text_buffer_get_start_iter(Buffer(), &at);
    // Counts lines as laid out, so the result depends on the view's width. Arriving at the end of
    // the text adds no line: "a\n" gives 1 here.
    int lines = 1;
    while (gtk_text_view_forward_display_line(view, &at) && !gtk_text_iter_is_end(&at)) ++lines;
    return lines;
}

int LCocoaEditViewImpl::GetCharIndexOfLine(int line) const {
    if (GetTextLength() == 0 || line < 0 || line >= gtk_text_buffer_get_line_count(Buffer())) return 0;
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_line(Buffer(), &at, line);
    int offset = gtk_text_iter_get_offset(&at);
    return offset >= GetTextLength() ? 0 : offset;
}

int LCocoaEditViewImpl::GetLineLength(int charIndex) const {
    if (charIndex < 0 || charIndex > GetTextLength()) return 0;
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_offset(Buffer(), &start, charIndex);
    // Any index within a line gives the whole line's length. In "ab\ncd", index 1 gives 3 with the
    // terminator, and index 4 gives 2, because the last line has none.
    gtk_text_iter_set_line_offset(&start, 0);
    GtkTextIter end = start;
    // The terminator counts.
    if (!gtk_text_iter_forward_line(&end)) gtk_text_buffer_get_end_iter(Buffer(), &end);
    return gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&start);
}

int LCocoaEditViewImpl::GetLineFromCharIndex(int charIndex) const {
    if (GetTextLength() == 0 || charIndex < 0 || charIndex >= GetTextLength()) return 0;
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(Buffer(), &at, charIndex);
    return gtk_text_iter_get_line(&at);
}
