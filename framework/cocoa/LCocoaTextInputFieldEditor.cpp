/*
 * Adds command sending, undo history, a prompt and Tab movement to a GtkEntry by listening to its
 * signals. Command ids are stored on the view as associated values and sent to its owner window,
 * for text inputs and for other views alike. Edits arrive through the insert and delete signals
 * and are recorded as steps; Undo and Redo replay these on the entry and move them between two
 * stacks. The editor lives as long as its entry, whose destruction deletes it.
 */
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"

#include <gtk/gtk.h>

#include <cstring>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LWindow.h"

namespace {
// Association keys, one per command kind.
const char kPasteCommandKey = 0;
const char kClickCommandKey = 0;
const char kFocusCommandKey = 0;
const char kEndEditCommandKey = 0;
const char kMenuOpenCommandKey = 0;
const char kMenuCloseCommandKey = 0;

// The address of a constant is the key and its value plays no part, so each kind needs an object
// of its own. Focus takes the default branch, and so would a new kind without a case here.
const void* KeyOf(LCommandKey key) {
    switch (key) {
    case LCommandKey::Paste: return &kPasteCommandKey;
    case LCommandKey::Click: return &kClickCommandKey;
    case LCommandKey::EndEdit: return &kEndEditCommandKey;
    case LCommandKey::MenuOpen: return &kMenuOpenCommandKey;
    case LCommandKey::MenuClose: return &kMenuCloseCommandKey;
    default: return &kFocusCommandKey;
    }
}

// Null means that the view takes no focus itself, which makes CollectKeyViews look among its
// children instead.
GtkWidget* FocusWidgetOf(LCocoaView* view) {
    if (LCocoaControlImpl* control = LCocoaControlImpl::FromView(view)) return control->FocusWidget();
    return view->Kind() == LCocoaViewKind::PaintControl ? view->Widget() : nullptr;
}

void CollectKeyViews(LCocoaView* view, std::vector<LCocoaView*>& out) {
    for (LCocoaView* child : view->Subviews()) {
        // A hidden or disabled view drops out with everything inside it.
        if (child->IsHidden() || !child->IsEnabled()) continue;
        GtkWidget* focus = FocusWidgetOf(child);
        if (focus) {
            if (gtk_widget_get_can_focus(focus) && gtk_widget_is_sensitive(focus)) out.push_back(child);
            // A view with a focus widget counts as one stop, so its inner views are not searched,
            // even when it can't take the focus now.
            continue;
        }
        CollectKeyViews(child, out);
    }
}
}  // namespace

void LCocoaSetCommandId(LCocoaView* view, LCommandKey key, int command) {
    // Going through 32 unsigned bits lets a negative id survive the round trip: -1 is stored as
    // 4294967295 and read back as -1.
    if (view) view->SetAssociatedValue(KeyOf(key), uint64_t(uint32_t(command)));
}

int LCocoaGetCommandId(LCocoaView* view, LCommandKey key) {
    // The presence check tells an id never set from a stored 0, which is a valid command.
    if (!view || !view->HasAssociation(KeyOf(key))) return -1;
    return int(uint32_t(view->GetAssociatedValue(KeyOf(key))));
}

// True only when a command was sent. A negative id still refreshes the controls of a visible
// window, but returns false.
bool LCocoaSendCommandWithKey(LCocoaView* view, LCommandKey key) {
    LWindow* window = LCocoaFindOwnerWindow(view);
    if (!window || !window->IsAlive()) return false;
    int command = LCocoaGetCommandId(view, key);
    if (command < 0) {
        if (window->IsVisible()) window->UpdateControls();
        return false;
    }
    LWindow::LWindowSendCommand(window, command, 0);
    return true;
}

void LCocoaSelectNextKeyView(LCocoaView* from, bool forward) {
    LCocoaView* content = from;
    while (content && content->Kind() != LCocoaViewKind::WindowContent) content = content->Superview();
    if (!content) return;
    std::vector<LCocoaView*> views;
    CollectKeyViews(content, views);
    if (views.empty()) return;
    size_t count = views.size(), at = count;
    // The field may be the text part of a control that takes the focus as a whole (an
    // up/down input): the move goes on from that control, not back to its first view.
    for (LCocoaView* v = from; v && v != content && at == count; v = v->Superview())
        for (size_t i = 0; i < count; i++)
            if (views[i] == v) at = i;
    // With 4 views, forward from 3 gives (3 + 1) % 4 = 0 and backward from 0 gives (0 + 3) % 4 =
    // 3; adding count - 1 keeps the unsigned value from going below zero. A start that is not in
    // the list goes to the first view in both directions.
    size_t next = at == count ? 0 : forward ? (at + 1) % count : (at + count - 1) % count;
    gtk_widget_grab_focus(FocusWidgetOf(views[next]));
}

LCocoaTextInputFieldEditor* LCocoaTextInputFieldEditor::Attach(LCocoaView* control, GtkWidget* entry) {
    auto* editor = new LCocoaTextInputFieldEditor(control, entry);
    // Insertions are seen after the entry has made them, when the position has moved past the new
    // text; deletions are seen before, while the text can still be read. OnInsert and OnDelete
    // depend on this order.
    g_signal_connect_after(entry, "insert-text", G_CALLBACK(OnInsert), editor);
    g_signal_connect(entry, "delete-text", G_CALLBACK(OnDelete), editor);
    g_signal_connect(entry, "paste-clipboard", G_CALLBACK(OnPaste), editor);
    g_signal_connect(entry, "button-press-event", G_CALLBACK(OnButtonPress), editor);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(OnFocusIn), editor);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), editor);
    g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKeyPress), editor);
    g_signal_connect_after(entry, "draw", G_CALLBACK(OnDrawAfter), editor);
    g_object_set_data(G_OBJECT(entry), "LCocoaTextInputFieldEditor", editor);
    // The entry owns the editor from here on: the weak reference's callback deletes it, so callers
    // must not.
    g_object_weak_ref(G_OBJECT(entry), reinterpret_cast<GWeakNotify>(OnDestroyed), editor);
    return editor;
}

LCocoaTextInputFieldEditor* LCocoaTextInputFieldEditor::FromEntry(GtkWidget* entry) {
    return entry ? static_cast<LCocoaTextInputFieldEditor*>(g_object_get_data(G_OBJECT(entry), "LCocoaTextInputFieldEditor"))
                 : nullptr;
}

void LCocoaTextInputFieldEditor::SetPrompt(const char* utf8) {
    m_prompt = utf8 ? utf8 : "";
    gtk_widget_queue_draw(m_entry);
}

int LCocoaTextInputFieldEditor::OnDrawAfter(GtkWidget* entry, cairo_t* cr, void* self) {
    auto* editor = static_cast<LCocoaTextInputFieldEditor*>(self);
    // Returning FALSE here and below lets other draw handlers go on.
    if (editor->m_prompt.empty() || gtk_entry_get_text_length(GTK_ENTRY(entry)) > 0) return FALSE;
    PangoLayout* layout = gtk_widget_create_pango_layout(entry, editor->m_prompt.c_str());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    cairo_move_to(cr, 7, (gtk_widget_get_allocated_height(entry) - height) * 0.5);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return FALSE;
}

void LCocoaTextInputFieldEditor::OnDestroyed(void* self, void*) { delete static_cast<LCocoaTextInputFieldEditor*>(self); }

// Appends a step to the undo history. An insertion that starts where the last one ended joins it:
// "ab" at 3 ends at 5, so "c" at 5 makes one step "abc" at 3. Deletions each stay a step of their
// own. Lengths count characters, since GTK positions do, while bytes measures the UTF-8 text.
void LCocoaTextInputFieldEditor::Record(bool insert, int position, const char* text, int bytes) {
    // Only the user's edits: a program setting the text is no step to undo.
    if (m_applying || !gtk_widget_has_focus(m_entry)) return;
    // A new edit makes the undone steps useless, as their positions belong to a text that no
    // longer exists.
    m_redo.clear();
    std::string added(text, size_t(bytes));
    if (insert && !m_undo.empty()) {
        Step& last = m_undo.back();
        if (last.insert && last.position + int(g_utf8_strlen(last.text.c_str(), -1)) == position) {
            last.text += added;
            return;
        }
    }
    m_undo.push_back({insert, position, added});
}

// Inserts when an insertion is replayed or a deletion reversed, and deletes in the other two
// cases. The cursor ends up behind text put in, or where text was taken out.
void LCocoaTextInputFieldEditor::Apply(const Step& step, bool reverse) {
    // The calls below emit the same signals as typing; without the flag Record would log them as
    // new edits and clear the redo history.
    m_applying = true;
    GtkEditable* editable = GTK_EDITABLE(m_entry);
    int length = int(g_utf8_strlen(step.text.c_str(), -1));
    if (step.insert != reverse) {
        int at = step.position;
        gtk_editable_insert_text(editable, step.text.c_str(), int(step.text.size()), &at);
        gtk_editable_set_position(editable, at);
    } else {
        gtk_editable_delete_text(editable, step.position, step.position + length);
        gtk_editable_set_position(editable, step.position);
    }
    m_applying = false;
}

bool LCocoaTextInputFieldEditor::Undo() {
    if (m_undo.empty()) return false;
    // The step is copied because popping destroys the original; it then moves to the other stack,
    // ready for Redo.
    Step step = m_undo.back();
    m_undo.pop_back();
    Apply(step, true);
    m_redo.push_back(step);
    return true;
}

bool LCocoaTextInputFieldEditor::Redo() {
    if (m_redo.empty()) return false;
    Step step = m_redo.back();
    m_redo.pop_back();
    Apply(step, false);
    m_undo.push_back(step);
    return true;
}

// The position points behind the inserted text, so its start is found by going back: "abc" put in
// at 2 arrives with 5, and 5 - 3 = 2. A negative length means that the text ends at its null byte.
void LCocoaTextInputFieldEditor::OnInsert(GtkWidget*, const char* text, int length, int* position, void* self) {
    int bytes = length < 0 ? int(strlen(text)) : length;
    int chars = int(g_utf8_strlen(text, bytes));
    static_cast<LCocoaTextInputFieldEditor*>(self)->Record(true, *position - chars, text, bytes);
}

void LCocoaTextInputFieldEditor::OnDelete(GtkWidget* entry, int start, int end, void* self) {
    char* text = gtk_editable_get_chars(GTK_EDITABLE(entry), start, end);
    // A negative end means up to the end of the text, so the real end follows from the characters
    // read.
    if (end < 0) end = start + int(g_utf8_strlen(text, -1));
    if (text && *text) static_cast<LCocoaTextInputFieldEditor*>(self)->Record(false, start, text, int(strlen(text)));
    g_free(text);
}

void LCocoaTextInputFieldEditor::OnPaste(GtkWidget* entry, void* self) {
    auto* editor = static_cast<LCocoaTextInputFieldEditor*>(self);
    // Without a paste command on the control, GTK's own paste goes ahead.
    if (!editor->m_control->HasAssociation(KeyOf(LCommandKey::Paste))) return;
    // The window pastes in its own way; the entry pastes nothing.
    g_signal_stop_emission_by_name(entry, "paste-clipboard");
    LCocoaSendCommandWithKey(editor->m_control, LCommandKey::Paste);
}

int LCocoaTextInputFieldEditor::OnButtonPress(GtkWidget* entry, void* event, void* self) {
    auto* editor = static_cast<LCocoaTextInputFieldEditor*>(self);
    // GDK sends extra double and triple press events on top of the plain presses; skipping them
    // gives one command per press.
    if (static_cast<GdkEventButton*>(event)->type != GDK_BUTTON_PRESS) return FALSE;
    // The entry takes the focus before the click command is sent; returning FALSE then lets GTK
    // place the cursor as usual.
    if (!gtk_widget_has_focus(entry)) gtk_widget_grab_focus(entry);
    LCocoaSendCommandWithKey(editor->m_control, LCommandKey::Click);
    return FALSE;
}

int LCocoaTextInputFieldEditor::OnFocusIn(GtkWidget*, void*, void* self) {
    LCocoaSendCommandWithKey(static_cast<LCocoaTextInputFieldEditor*>(self)->m_control, LCommandKey::Focus);
    return FALSE;
}

int LCocoaTextInputFieldEditor::OnFocusOut(GtkWidget* entry, void*, void*) {
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, 0);
    return FALSE;
}

int LCocoaTextInputFieldEditor::OnKeyPress(GtkWidget*, void* event, void* self) {
    auto* editor = static_cast<LCocoaTextInputFieldEditor*>(self);
    const GdkEventKey* key = static_cast<GdkEventKey*>(event);
    // The mask drops Caps Lock and Num Lock, which would otherwise defeat the exact comparisons
    // below.
    unsigned mods = key->state & gtk_accelerator_get_default_mod_mask();
    // With Shift held the key arrives as Z, so it is lowered to match both shortcuts. These return
    // TRUE even with an empty history, which keeps the keys from GTK.
    guint keyval = gdk_keyval_to_lower(key->keyval);
    if (keyval == GDK_KEY_z && mods == GDK_CONTROL_MASK) return editor->Undo(), TRUE;
    if (keyval == GDK_KEY_z && mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return editor->Redo(), TRUE;
    if (key->keyval == GDK_KEY_Tab && mods == 0) return LCocoaSelectNextKeyView(editor->m_control, true), TRUE;
    // Shift+Tab often arrives as a key value of its own, ISO_Left_Tab, so both forms are accepted.
    if (key->keyval == GDK_KEY_ISO_Left_Tab || (key->keyval == GDK_KEY_Tab && mods == GDK_SHIFT_MASK))
        return LCocoaSelectNextKeyView(editor->m_control, false), TRUE;
    return FALSE;
}
