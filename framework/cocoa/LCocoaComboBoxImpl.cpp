/*
 * Keeps a GtkComboBox with an entry in step with the rows of a manager and turns the toolkit's
 * signals into window commands and manager calls. Rows flow one way, from the manager into the
 * list store on a reload; typing, choosing, dropping down and leaving the field flow back through
 * the static handlers. Two flags separate the program's own changes from the user's: one silences
 * the commands, the other also protects the selected row while the store is refilled. Until a
 * manager is set, the list is empty and drop-down and selection reports are skipped.
 */
#include "framework/cocoa/LCocoaComboBoxImpl.h"

#include <gtk/gtk.h>

#include <cstring>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaFocusMove.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LCocoaComboBoxManager.h"
#include "framework/gui/LCocoaComboBoxNumberFormatter.h"
#include "framework/gui/LSendCommandToWindow.h"
#include "framework/gui/LWindow.h"

namespace {
// The arrow part: the last 20 points of the control.
constexpr int kArrowWidth = 20;

// The text from gtk_tree_model_get is a copy and is freed here. A row without a text counts as an
// ordinary row.
gboolean IsSeparatorRow(GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, iter, 0, &text, -1);
    bool separator = text && strcmp(text, LCocoaComboBoxManager::kSeparatorText) == 0;
    g_free(text);
    return separator;
}

// Depth-first search through the combo's internal children, which gtk_container_forall visits and
// a plain child listing would miss. The first hit wins: once out is filled, the remaining calls
// return at once. The caller must start with a null pointer in out.
void FindToggleButton(GtkWidget* widget, gpointer out) {
    GtkWidget** found = static_cast<GtkWidget**>(out);
    if (*found) return;
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        *found = widget;
        return;
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindToggleButton, out);
}

// One provider is built on the first call and shared by the arrows of all combo boxes, so it is
// kept for the life of the process. Without the zero minimum width and padding the theme could
// make the arrow wider than kArrowWidth.
GtkCssProvider* ArrowStyle() {
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "button { min-width: 0; padding-left: 0; padding-right: 0; }", -1, nullptr);
        return css;
    }();
    return provider;
}
}  // namespace

LCocoaComboBoxImpl::LCocoaComboBoxImpl(GtkWidget* combo, LWindow* window)
    : LCocoaControlImpl(LControlKind::ComboBox, combo), m_window(window) {}

// The cast needs both tests: the view must be a control, and that control must be a combo box. A
// null view gives null.
LCocoaComboBoxImpl* LCocoaComboBoxImpl::FromView(LCocoaView* view) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    return control && control->ControlKind() == LControlKind::ComboBox ? static_cast<LCocoaComboBoxImpl*>(control)
                                                                      : nullptr;
}

LCocoaComboBoxImpl* LCocoaComboBoxImpl::Create(const LControlRequest& request, LWindow* window) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkWidget* combo = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store));
    gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo), 0);
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), IsSeparatorRow, nullptr, nullptr);
    // An empty list can still drop down: the window may fill it in its drop-down command.
    gtk_combo_box_set_button_sensitivity(GTK_COMBO_BOX(combo), GTK_SENSITIVITY_ON);
    gtk_style_context_add_class(gtk_widget_get_style_context(combo), "combo-box");
    LCocoaComboBoxImpl* box = new LCocoaComboBoxImpl(combo, window);
    // The reference from gtk_list_store_new stays with the box until its destructor; the combo and
    // the completion hold references of their own.
    box->m_store = store;
    box->SetID(request.id);
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
    // A small natural width lets the requested frame decide the size of the field instead of the
    // entry's default.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    // GetEntry returns the focus widget, so the text methods and the arrow handler depend on this
    // call.
    box->SetFocusWidget(entry);

    // The toolkit's inline completion stands for the platform's.
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(store));
    gtk_entry_completion_set_text_column(completion, 0);
    gtk_entry_completion_set_inline_completion(completion, TRUE);
    gtk_entry_completion_set_popup_completion(completion, FALSE);
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    g_object_unref(completion);

    // If no toggle button is found, no press handler is connected and OnPopupShown alone reports
    // the drop-down.
    GtkWidget* arrow = nullptr;
    gtk_container_forall(GTK_CONTAINER(combo), FindToggleButton, &arrow);
    if (arrow) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(arrow), GTK_STYLE_PROVIDER(ArrowStyle()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_widget_set_size_request(arrow, kArrowWidth, -1);
        // "event" comes before the toolkit's own press handling, which opens the list.
        g_signal_connect(arrow, "event", G_CALLBACK(OnArrowEvent), box);
    }
    g_signal_connect(entry, "insert-text", G_CALLBACK(OnInsertText), box);
    g_signal_connect(entry, "changed", G_CALLBACK(OnEntryChanged), box);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), box);
    g_signal_connect(combo, "changed", G_CALLBACK(OnComboChanged), box);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(OnPopupShown), box);
    // Focus command, Tab order, undo and the prompt, as a text input has them.
    LCocoaTextInputFieldEditor::Attach(box, entry);
    gtk_widget_show_all(combo);
    box->SetFrame({request.x, request.y, request.width, request.height});
    return box;
}

// A waiting idle call holds a bare pointer to this box, so it must be removed before the box goes.
LCocoaComboBoxImpl::~LCocoaComboBoxImpl() {
    if (m_refusalSource) g_source_remove(m_refusalSource);
    if (m_store) g_object_unref(m_store);
}

LWindow* LCocoaComboBoxImpl::GetWindow() const {
    return m_window ? m_window : LCocoaFindOwnerWindow(const_cast<LCocoaComboBoxImpl*>(this));
}

// The previous manager is deleted and the list refilled from the new one; null leaves an empty
// list.
void LCocoaComboBoxImpl::SetManager(LCocoaComboBoxManager* manager) {
    m_manager.reset(manager);
    ReloadData();
}

void LCocoaComboBoxImpl::SetIsNumeric(bool numeric) {
    m_numeric = numeric;
    SetFormatter(new LCocoaComboBoxNumberFormatter);
}

// Clearing the store makes the toolkit drop its active row. m_reloading keeps OnComboChanged from
// copying that into m_selectedRow, so the row can be selected again afterwards. The selection is
// kept by index, not by text: with row 4 selected and 3 rows after the reload it becomes -1, while
// row 2 stays selected whatever its new text.
void LCocoaComboBoxImpl::ReloadData() {
    if (!m_store) return;
    m_quiet = m_reloading = true;
    gtk_list_store_clear(m_store);
    int count = m_manager ? m_manager->NumberOfItems() : 0;
    for (int i = 0; i < count; ++i) {
        LStringLongTemplate<char> text;
        LMakeValidUtf8(text, m_manager->ObjectValueForItemAtIndex(i).c_str());
        // Inserting the row together with its text means that IsSeparatorRow does not meet a row
        // still waiting for its text. Position -1 appends.
        gtk_list_store_insert_with_values(m_store, nullptr, -1, 0, text.GetText() ? text.GetText() : "", -1);
    }
    if (m_selectedRow >= count) m_selectedRow = -1;
    if (m_selectedRow >= 0) gtk_combo_box_set_active(GTK_COMBO_BOX(Widget()), m_selectedRow);
    m_quiet = m_reloading = false;
}

void LCocoaComboBoxImpl::SelectRow(int position) {
    // Selecting the current row again sends no command, but only if the toolkit and m_selectedRow
    // agree on it.
    if (position == m_selectedRow && gtk_combo_box_get_active(GTK_COMBO_BOX(Widget())) == position) return;
    // The toolkit's "changed" sends the selection command, as a choice does.
    gtk_combo_box_set_active(GTK_COMBO_BOX(Widget()), position);
    // Read back rather than copied from position, so the field holds what the toolkit really
    // selected.
    m_selectedRow = gtk_combo_box_get_active(GTK_COMBO_BOX(Widget()));
}

void LCocoaComboBoxImpl::SetText(const char* utf8) {
    LStringLongTemplate<char> valid;
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    const char* text = valid.GetText() ? valid.GetText() : "";
    GtkEntry* entry = GTK_ENTRY(GetEntry());
    if (strcmp(gtk_entry_get_text(entry), text) == 0) return;
    // m_quiet lets the text past the formatter and stops the change and selection commands.
    // OnComboChanged still records that no row is active.
    m_quiet = true;
    gtk_entry_set_text(entry, text);
    m_quiet = false;
}

std::string LCocoaComboBoxImpl::GetText() const { return gtk_entry_get_text(GTK_ENTRY(GetEntry())); }

void LCocoaComboBoxImpl::GetText(LStringLongTemplate<char>& out) const { out = GetText().c_str(); }

// The combo's own handler was connected to the entry first and clears the active row on typing. A
// row still active here therefore means that the text came from the list. With no change command
// set (0), the id sent is -1.
void LCocoaComboBoxImpl::OnEntryChanged(GtkWidget*, void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    // The program's texts and a row chosen from the list are no typing.
    if (box->m_quiet || gtk_combo_box_get_active(GTK_COMBO_BOX(box->Widget())) >= 0) return;
    LWindow* window = box->GetWindow();
    if (window) window->HideToolTip();
    int command = box->GetChangeCommand();
    LSendCommandToWindow(window, command != 0 ? command : -1);
    gtk_widget_queue_draw(box->Widget());
}

void LCocoaComboBoxImpl::OnComboChanged(GtkWidget* combo, void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    if (box->m_reloading) return;
    // A text set by the program leaves no row selected, as typing does.
    int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    // Stored before the manager is told, so GetSelectedRow gives the new row during the
    // notification. Typing arrives here as -1 and is recorded without a report.
    box->m_selectedRow = active;
    if (!box->m_quiet && active >= 0 && box->m_manager) box->m_manager->ComboBoxSelectionDidChange();
}

int LCocoaComboBoxImpl::OnArrowEvent(GtkWidget*, void* event, void* self) {
    const GdkEventButton* press = static_cast<const GdkEventButton*>(event);
    // "event" delivers events of every type, so the type is tested before the button field is
    // read. The extra events of a double click have other types and are ignored.
    if (press->type != GDK_BUTTON_PRESS || press->button != GDK_BUTTON_PRIMARY) return FALSE;
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    GtkWidget* combo = box->Widget();
    GdkWindow* window = gtk_widget_get_window(combo);
    if (!window || !box->m_manager || box->m_manager->IsPopupMenuOpen()) return FALSE;
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    GtkAllocation allocation;
    gtk_widget_get_allocation(combo, &allocation);
    if (gtk_widget_get_has_window(combo)) allocation.x = 0;
    // The press is compared in root coordinates because its own x is relative to the arrow's
    // window. A combo without a window adds its offset in the parent's window: with origin 400,
    // offset 100 and width 150, a press at 635 gives 135, past 130, and counts as the arrow;
    // exactly 130 does not.
    double x = press->x_root - (originX + allocation.x);
    if (x <= allocation.width - kArrowWidth) return FALSE;
    // Editing elsewhere ends; this field's own editing goes on under its list.
    if (!gtk_widget_has_focus(box->GetEntry()))
        if (LWindow* owner = box->GetWindow()) owner->LoseEditControlFocus();
    // Tells OnPopupShown not to send the drop-down command a second time when the list opens after
    // this press.
    box->m_dropdownSent = true;
    box->m_manager->ComboBoxWillPopUp();
    return FALSE;
}

// The notification comes for opening and for closing, so the property is read to tell them apart.
// Both ways clear m_dropdownSent, so the next opening from the keyboard is reported again.
void LCocoaComboBoxImpl::OnPopupShown(GtkWidget* combo, void*, void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    if (!box->m_manager) return;
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, nullptr);
    if (shown) {
        // Opened from the keyboard: the window hears of it now.
        if (!box->m_dropdownSent) box->m_manager->ComboBoxWillPopUp();
        box->m_dropdownSent = false;
    } else {
        box->m_dropdownSent = false;
        box->m_manager->ComboBoxWillDismiss();
    }
}

int LCocoaComboBoxImpl::OnFocusOut(GtkWidget* entry, void*, void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    // The window going to the background leaves the field where it is.
    if (!LCocoaIsFocusMoveWithinWindow(entry)) return FALSE;
    // The window gets its end-edit command before the manager finishes the edit. While the list is
    // down the command is held back, but the manager is still told.
    if (!box->m_manager || !box->m_manager->IsPopupMenuOpen()) LCocoaSendCommandWithKey(box, LCommandKey::EndEdit);
    if (box->m_manager) box->m_manager->HandleEndEditing();
    return FALSE;
}

void LCocoaComboBoxImpl::OnInsertText(GtkWidget* entry, const char* text, int length, int* position, void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    LTextFormatter* formatter = box->GetFormatter();
    if (!formatter || box->m_quiet) return;
    // The formatter judges the whole text as it would be after the edit, not the inserted piece
    // alone.
    std::string proposed = ProposedInsertText(entry, text, length, position);
    const char* error = nullptr;
    if (formatter->IsPartialStringValid(proposed.c_str(), &error)) return;
    g_signal_stop_emission_by_name(entry, "insert-text");
    // The message shows once the toolkit has finished refusing the edit.
    box->m_refusal = error;
    // Refusals that come before the idle call runs share one source, and the latest message is the
    // one shown. Only the pointer is kept, so the message must outlive this call.
    if (error && !box->m_refusalSource) box->m_refusalSource = g_idle_add(ShowRefusal, box);
}

int LCocoaComboBoxImpl::ShowRefusal(void* self) {
    auto* box = static_cast<LCocoaComboBoxImpl*>(self);
    // Cleared first because the source ends with this return: the destructor must not remove a
    // finished source, and a later refusal must be able to add a new one.
    box->m_refusalSource = 0;
    if (box->m_manager) box->m_manager->DidFailToValidatePartialString(box->m_refusal);
    return G_SOURCE_REMOVE;
}
