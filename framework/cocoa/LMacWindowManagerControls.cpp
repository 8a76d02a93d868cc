// The controls of one window: made from their descriptions, found by id (the views'
// tags), read and driven for the window layer.
#include <gtk/gtk.h>

#include <cmath>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/cocoa/LCocoaCommandLinkButton.h"
#include "framework/cocoa/LCocoaDateTimeImpl.h"
#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"
#include "framework/cocoa/LCocoaHyperLinkImpl.h"
#include "framework/cocoa/LCocoaImageControlImpl.h"
#include "framework/cocoa/LCocoaPaintControlImpl.h"
#include "framework/cocoa/LCocoaTabViewImpl.h"
#include "framework/cocoa/LCocoaTextInputFieldEditor.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/cocoa/LCocoaViewState.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LRGBColor.h"
#include "framework/gui/LUpDownInputView.h"

// Creates, finds and drives the controls of one window by integer id. CreateControl builds a view
// from its request and puts it into the content view, or into the current radio group for a radio
// button; later calls search for the view again, so m_radioGroup is the one view pointer kept
// between calls. FindControl replaces a scroll view by the edit view it carries, while calls about
// the outer view, such as moving it, use LCocoaFindControlView directly. Positions and sizes cross
// between window pixels and view points through m_backingScale. When FindControl gives null,
// setters skip their work and getters return a default.
LCocoaControlImpl* LMacWindowManager::FindControl(int id) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // An edit view answers for the scroll view that carries its id.
    if (LCocoaEditViewImpl* edit = LCocoaEditViewImpl::FromScrollView(view)) return edit;
    return LCocoaControlImpl::FromView(view);
}

// Each call adds a new group and makes it current. Earlier groups stay in the content view with
// their buttons, so a call between two radio buttons puts them into separate sets.
void LMacWindowManager::StartRadioGroup() {
    LCocoaRadioButtonGroupImpl* group = new LCocoaRadioButtonGroupImpl;
    // The group starts at the content view's origin and takes its present size, so a button's
    // coordinates mean the same inside the group as outside it.
    group->SetFrame({0, 0, m_contentView->Frame().width, m_contentView->Frame().height});
    gtk_widget_show(group->Widget());
    m_contentView->AddSubview(group);
    m_radioGroup = group;
}

bool LMacWindowManager::CreateControl(const LControlRequest& request) {
    // Once closing has begun no view is added, and the caller learns it from false.
    if (m_closing) return false;
    if (request.kind == LControlKind::EditView) {
        // The scroll view is what joins the content view and carries the id; FindControl later
        // gets from it to the edit view.
        m_contentView->AddSubview(LCocoaEditViewImpl::CreateInScrollView(
            request.id, request.edit, {request.x, request.y, request.width, request.height}, m_window));
        return true;
    }
    if (LControlKindIsButton(request.kind)) {
        if (request.kind == LControlKind::RadioButton) {
            // A first radio button without a StartRadioGroup call opens a group itself. The cast
            // below depends on m_radioGroup holding nothing but the type made there.
            if (!m_radioGroup) StartRadioGroup();
            LCocoaRadioButtonGroupImpl* group = static_cast<LCocoaRadioButtonGroupImpl*>(m_radioGroup);
            // FirstRadio is read before the new button is added, so Create receives a member that
            // was already in the group.
            group->AddSubview(LCocoaButtonImpl::Create(request, group->FirstRadio()));
        } else {
            m_contentView->AddSubview(LCocoaButtonImpl::Create(request, nullptr));
        }
        return true;
    }
    // Null here means the kind is none of the three list controls. The chain below then picks the
    // class, and a kind it does not name becomes a plain LCocoaControlImpl.
    LCocoaControlImpl* control = CreateListControl(request);
    if (!control)
        control = request.kind == LControlKind::TabView     ? LCocoaTabViewImpl::Create(request)
                                 : request.kind == LControlKind::HyperLink ? LCocoaHyperLinkImpl::Create(request)
                                 : request.kind == LControlKind::DateTimePicker
                                     ? LCocoaDateTimeImpl::Create(request)
                                 : request.kind == LControlKind::CommandLinkButton
                                     ? LCocoaCommandLinkButton::Create(request)
                                 : request.kind == LControlKind::Image ? LCocoaImageControlImpl::Create(request)
                                     : LCocoaControlImpl::Create(request);
    // Edit views and buttons have returned by now, so behindOthers has an effect only on the kinds
    // that reach this line.
    if (request.behindOthers) m_contentView->AddSubviewBehind(control);
    else m_contentView->AddSubview(control);
    // The window is attached only after the control has been placed in the content view.
    if (request.kind == LControlKind::CommandLinkButton) static_cast<LCocoaCommandLinkButton*>(control)->Attach(m_window);
    return true;
}

// Tells two failures apart: Missing when no view has the id, Other when a view has it but
// FindControl gets no control from it.
LControlKind LMacWindowManager::GetControlKind(int id) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    if (!view) return LControlKind::Missing;
    LCocoaControlImpl* control = FindControl(id);
    return control ? control->ControlKind() : LControlKind::Other;
}

bool LMacWindowManager::MoveControl(int id, int x, int y, int width, int height) {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    if (!view) return false;
    // A double keeps the division from cutting half points: at scale 2, x = 25 pixels becomes 12.5
    // points, and GetControlRect turns that back into 25.
    double s = m_backingScale;
    view->SetFrame({x / s, y / s, width / s, height / s});
    return true;
}

bool LMacWindowManager::GetControlRect(int id, int* x, int* y, int* width, int* height) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // On false the four outputs are left as they were.
    if (!view) return false;
    const LCocoaRect& f = view->Frame();
    // Position and size are each rounded to the nearest pixel: at scale 2, 10.3 points give 20.6
    // and so 21, where a plain cast would give 20.
    double s = m_backingScale;
    *x = int(lround(f.x * s));
    *y = int(lround(f.y * s));
    *width = int(lround(f.width * s));
    *height = int(lround(f.height * s));
    return true;
}

bool LMacWindowManager::IsControlShown(int id) const { return LCocoaViewIsShown(LCocoaFindControlView(m_contentView, id)); }

void LMacWindowManager::ShowControl(int id, bool show) { LCocoaViewShow(LCocoaFindControlView(m_contentView, id), show); }

bool LMacWindowManager::IsControlEnabled(int id) const {
    return LCocoaViewIsEnabled(LCocoaFindControlView(m_contentView, id));
}

void LMacWindowManager::EnableControl(int id, bool enable) {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // Only a disable is reported to the content view; enabling makes no matching call here.
    if (!enable) m_contentView->KeepChildDisabled(view);
    // The id belongs to the scroll view, so the edit view inside it is told separately, before the
    // outer view's own state changes.
    if (LCocoaEditViewImpl* edit = LCocoaEditViewImpl::FromScrollView(view)) edit->SetEnabled(enable);
    LCocoaViewSetEnabled(view, enable);
}

int LMacWindowManager::GetControlNaturalWidth(int id) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    if (!view) return 0;
    int minimum = 0, natural = 0;
    // GTK answers in points, so a natural width of 80 is returned as 160 pixels at scale 2. The
    // minimum is requested but not used.
    gtk_widget_get_preferred_width(view->Widget(), &minimum, &natural);
    return natural * m_backingScale;
}

int LMacWindowManager::GetControlState(int id) const {
    LCocoaControlImpl* control = FindControl(id);
    return control ? control->GetState() : 0;
}

void LMacWindowManager::SetControlState(int id, int state) {
    if (LCocoaControlImpl* control = FindControl(id)) control->SetState(state);
}

void LMacWindowManager::SetButtonKeyEquivalent(int id, const char* key) {
    LCocoaControlImpl* control = FindControl(id);
    // The cast holds only for button views, so the view kind is tested first and other controls
    // ignore the key.
    if (control && control->Kind() == LCocoaViewKind::Button) static_cast<LCocoaButtonImpl*>(control)->SetKeyEquivalent(key);
}

void LMacWindowManager::SetControlText(int id, const char* utf8) {
    if (LCocoaControlImpl* control = FindControl(id)) control->SetText(utf8);
}

void LMacWindowManager::GetControlText(int id, LStringLongTemplate<char>& out) const {
    // Emptied first, so an id without a control yields empty text and not what the caller's string
    // held before.
    out.Empty();
    if (LCocoaControlImpl* control = FindControl(id)) control->GetText(out);
}

void LMacWindowManager::SetControlPlaceholder(int id, const char* utf8) {
    if (LCocoaControlImpl* control = FindControl(id)) control->SetPlaceholder(utf8);
}

// Tries three sources in order: an up/down input through its own interface, a date picker, then
// the control's general GetValue. SetControlValue keeps the same order, and a new special kind
// needs a branch in both.
double LMacWindowManager::GetControlValue(int id, LControlValue which) const {
    LCocoaControlImpl* control = FindControl(id);
    if (LUpDownInputView* input = GetUpDownInputView(id)) {
        // There is no return after the switch, so a value without a case would go on to the
        // general path; the setter returns after its switch instead.
        switch (which) {
        case LControlValue::Value: return input->GetValue();
        case LControlValue::Minimum: return input->GetMin();
        case LControlValue::Maximum: return input->GetMax();
        case LControlValue::Step: return input->GetStep();
        case LControlValue::Indeterminate: return 0;
        }
    }
    // A date picker answers only for Value; minimum, maximum and step read as 0.
    if (control && control->ControlKind() == LControlKind::DateTimePicker)
        return which == LControlValue::Value ? double(static_cast<LCocoaDateTimeImpl*>(control)->GetDateTime()) : 0;
    return control ? control->GetValue(which) : 0;
}

void LMacWindowManager::SetControlValue(int id, LControlValue which, double value) {
    LCocoaControlImpl* control = FindControl(id);
    if (LUpDownInputView* input = GetUpDownInputView(id)) {
        switch (which) {
        case LControlValue::Value: input->SetValue(value); break;
        case LControlValue::Minimum: input->SetMin(value); break;
        case LControlValue::Maximum: input->SetMax(value); break;
        case LControlValue::Step: input->SetStep(value); break;
        case LControlValue::Indeterminate: break;
        }
        return;
    }
    if (control && control->ControlKind() == LControlKind::DateTimePicker) {
        // The date and time arrive as a double and lose any fraction here. A double holds whole
        // numbers exactly up to 2 to the power 53.
        if (which == LControlValue::Value) static_cast<LCocoaDateTimeImpl*>(control)->SetDateTime(int64_t(value));
        // Returns for the other values too, so setting a date picker's minimum or step has no
        // effect.
        return;
    }
    if (control) control->SetValue(which, value);
}

bool LMacWindowManager::IsControlVertical(int id) const {
    LCocoaControlImpl* control = FindControl(id);
    return control && control->IsVertical();
}

void LMacWindowManager::SetControlChangeCommand(int id, int command) {
    LCocoaControlImpl* control = FindControl(id);
    // An up/down input's changes are its text part's.
    if (LCocoaInputUpDownImpl* input = LCocoaInputUpDownImpl::FromView(control)) control = input->GetTextField();
    if (control) control->SetChangeCommand(command);
}

void LMacWindowManager::SetControlFont(int id, const LGuiFont& font) {
    LCocoaViewSetFont(LCocoaFindControlView(m_contentView, id), font);
}

bool LMacWindowManager::GetControlFont(int id, LGuiFont& out) const {
    // Uses the view found by id as it is, without FindControl's step from a scroll view to its
    // edit view.
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(LCocoaFindControlView(m_contentView, id));
    return control && control->GetFont(out);
}

void LMacWindowManager::SetControlTextColor(int id, const LRGBColor& color) {
    LCocoaViewSetTextColor(LCocoaFindControlView(m_contentView, id), color);
}

void LMacWindowManager::SetControlBackgroundColor(int id, const LRGBColor& color) {
    LCocoaViewSetBackgroundColor(LCocoaFindControlView(m_contentView, id), color);
}

// Offsets count characters, not bytes. A negative end means the end of the text in both branches,
// so start 0 with end -1 selects everything. A focus widget that is neither an editable nor a text
// view is left alone.
void LMacWindowManager::SelectControlText(int id, int start, int end) {
    LCocoaControlImpl* control = FindControl(id);
    if (!control) return;
    GtkWidget* widget = control->FocusWidget();
    if (GTK_IS_EDITABLE(widget)) {
        gtk_editable_select_region(GTK_EDITABLE(widget), start, end);
    } else if (GTK_IS_TEXT_VIEW(widget)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        GtkTextIter from, to;
        gtk_text_buffer_get_iter_at_offset(buffer, &from, start);
        if (end < 0) gtk_text_buffer_get_end_iter(buffer, &to);
        else gtk_text_buffer_get_iter_at_offset(buffer, &to, end);
        // GTK puts the cursor at the first iterator and the selection's other end at the second,
        // so the cursor stands at start.
        gtk_text_buffer_select_range(buffer, &from, &to);
    }
}

int LMacWindowManager::GetFocusedControl() const {
    // With no focus widget the loop does not run and the result is 0, the same value that marks a
    // view without an id.
    GtkWidget* focus = gtk_window_get_focus(GetGtkWindow());
    for (GtkWidget* w = focus; w; w = gtk_widget_get_parent(w)) {
        LCocoaView* view = LCocoaView::FromWidget(w);
        // The focus may sit on an inner widget, or on a paint control with tag 0 inside a scroll
        // view, so the climb goes on until a view has an id of its own.
        if (view && view->Tag() != 0) return view->Tag();
        // The climb ends at the nearest content view, so a tag further out is not taken for one of
        // its controls.
        if (view && view->Kind() == LCocoaViewKind::WindowContent) break;
    }
    return 0;
}

void LMacWindowManager::FocusControl(int id) {
    if (LCocoaControlImpl* control = FindControl(id)) gtk_widget_grab_focus(control->FocusWidget());
}

void LMacWindowManager::BringToFront() { LCocoaBringWindowToFront(m_contentView); }

int LMacWindowManager::MeasureTextWidth(const char* utf8) const {
    // The layout takes its font from the content view's widget, so the result does not reflect a
    // font set on a single control.
    PangoLayout* layout = gtk_widget_create_pango_layout(m_contentView->Widget(), utf8);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Pango measures in 1/1024 of a point. A width of 51712 units is 50.5 points and gives 51
    // pixels at scale 1; rounding up keeps the last fraction of the text from being cut off.
    return int(std::ceil(double(logical.width) / PANGO_SCALE * m_backingScale));
}

int LMacWindowManager::CountWrappedLines(const LGuiFont& font, const char* utf8, int widthPx) const {
    // Pango counts one line even for empty text, so null and empty strings are answered here with
    // 0.
    if (!utf8 || !utf8[0]) return 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(m_contentView->Widget(), utf8);
    // Without a description the layout keeps the content view's font.
    if (font.GetDescription()) pango_layout_set_font_description(layout, font.GetDescription());
    // Lines break between words, and inside a word only when it is too long for a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // From pixels to points to Pango units: 200 pixels at scale 2 are 100 points, or 102400 units.
    // The width must be set before the lines are counted, as the wrapping depends on it.
    pango_layout_set_width(layout, int(double(widthPx) / m_backingScale * PANGO_SCALE));
    int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return lines;
}

void LMacWindowManager::SetControlMaximumTextLength(int id, uint64_t length) {
    if (LCocoaControlImpl* control = FindControl(id)) control->SetMaximumTextLength(length);
}

void LMacWindowManager::SetControlEditFilter(int id, LEditControlFilterFn filter, LWindow* window) {
    LCocoaControlImpl* control = FindControl(id);
    if (!control || control->ControlKind() == LControlKind::EditView) return;
    // A number formatter already on the control takes precedence, and the filter is dropped
    // without notice to the caller. The same happens to an edit view above.
    if (control->GetFormatter() && control->GetFormatter()->IsNumberFormatter()) return;
    control->SetEditFilter(filter, window);
}

bool LMacWindowManager::IsControlTextChanged(int id) const {
    LCocoaControlImpl* control = FindControl(id);
    return control && control->IsTextChanged();
}

namespace {
// Gives null for a missing control or one of another kind, so callers can pass FindControl's
// result straight in and the cast is made only after the kind matches.
LCocoaTabViewImpl* AsTabView(LCocoaControlImpl* control) {
    return control && control->ControlKind() == LControlKind::TabView ? static_cast<LCocoaTabViewImpl*>(control) : nullptr;
}
LCocoaHyperLinkImpl* AsHyperLink(LCocoaControlImpl* control) {
    return control && control->ControlKind() == LControlKind::HyperLink ? static_cast<LCocoaHyperLinkImpl*>(control)
                                                                        : nullptr;
}
}  // namespace

void LMacWindowManager::InsertTab(int id, const char* utf8Label, int index) {
    if (LCocoaTabViewImpl* tabs = AsTabView(FindControl(id))) tabs->InsertTab(utf8Label, index);
}

void LMacWindowManager::RemoveTab(int id, int index) {
    if (LCocoaTabViewImpl* tabs = AsTabView(FindControl(id))) tabs->RemoveTab(index);
}

int LMacWindowManager::GetTabCount(int id) const {
    LCocoaTabViewImpl* tabs = AsTabView(FindControl(id));
    return tabs ? tabs->Count() : 0;
}

void LMacWindowManager::SelectTab(int id, int index) {
    if (LCocoaTabViewImpl* tabs = AsTabView(FindControl(id))) tabs->SelectTab(index);
}

int LMacWindowManager::GetCurrentTab(int id) const {
    LCocoaTabViewImpl* tabs = AsTabView(FindControl(id));
    // The answer without a tab view is -1, since 0 would name the first tab.
    return tabs ? tabs->GetCurrentTab() : -1;
}

void LMacWindowManager::GetTabLabel(int id, int index, LStringLongTemplate<char>& out) const {
    out.Empty();
    if (LCocoaTabViewImpl* tabs = AsTabView(FindControl(id))) tabs->GetTabLabel(index, out);
}

int LMacWindowManager::GetTabHeightPoints(int id) const {
    LCocoaTabViewImpl* tabs = AsTabView(FindControl(id));
    // Left in points, unlike GetControlNaturalWidth, which multiplies by the backing scale.
    return tabs ? tabs->GetTabHeight() : 0;
}

void LMacWindowManager::SetHyperLinkURL(int id, const char* url) {
    if (LCocoaHyperLinkImpl* link = AsHyperLink(FindControl(id))) link->SetURL(url);
}

void LMacWindowManager::SetHyperLinkColor(int id, const LRGBColor& color) {
    if (LCocoaHyperLinkImpl* link = AsHyperLink(FindControl(id)))
        link->SetColor(LRGBColor::Unit(color.red), LRGBColor::Unit(color.green), LRGBColor::Unit(color.blue));
}

void LMacWindowManager::SetButtonCommand(int id, LButtonCommand which, int command) {
    LCocoaControlImpl* control = FindControl(id);
    if (control && LControlKindIsButton(control->ControlKind()))
        static_cast<LCocoaButtonImpl*>(control)->SetCommand(which, command);
}

namespace {
// Accepts each kind that LControlKindIsButton covers, which is the test CreateControl uses before
// making an LCocoaButtonImpl, so the cast matches what was built.
LCocoaButtonImpl* AsButton(LCocoaControlImpl* control) {
    return control && LControlKindIsButton(control->ControlKind()) ? static_cast<LCocoaButtonImpl*>(control) : nullptr;
}
}  // namespace

bool LMacWindowManager::SetButtonHoverBorder(int id, bool hoverOnly) {
    LCocoaButtonImpl* button = AsButton(FindControl(id));
    if (button) button->SetHoverBorder(hoverOnly);
    // The result says whether the id named a button, not whether the setting changed.
    return button != nullptr;
}

bool LMacWindowManager::IsButtonHoverBorder(int id) const {
    LCocoaButtonImpl* button = AsButton(FindControl(id));
    return button && button->IsHoverBorder();
}

bool LMacWindowManager::IsDropDownButton(int id) const {
    LCocoaButtonImpl* button = AsButton(FindControl(id));
    return button && button->IsDropDown();
}

bool LMacWindowManager::SetButtonCustomDraw(int id, LCoolButtonContainer* painter) {
    LCocoaButtonImpl* button = AsButton(FindControl(id));
    if (button) button->SetCustomDraw(painter);
    return button != nullptr;
}

void LMacWindowManager::SetTrackBarShowToolTip(int id, bool show) {
    LCocoaControlImpl* control = FindControl(id);
    // SetShowValueTip can be called on any LCocoaControlImpl; the kind test is what limits this to
    // track bars.
    if (control && control->ControlKind() == LControlKind::TrackBar) control->SetShowValueTip(show);
}

bool LMacWindowManager::GetCommandLinkButtonSize(int id, int* width, int* height) const {
    LCocoaControlImpl* control = FindControl(id);
    // On false, width and height are not written.
    if (!control || control->ControlKind() != LControlKind::CommandLinkButton) return false;
    static_cast<LCocoaCommandLinkButton*>(control)->Measure(width, height);
    return true;
}

// Turns null as soon as the window begins closing, so a caller must not rely on an earlier
// non-null answer.
LEventView* LMacWindowManager::GetContentEventView() const { return m_closing ? nullptr : m_contentView; }

LEventView* LMacWindowManager::GetControlEventView(int id) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // For a paint control with scrollers the id is on the scroll view, so the search steps to its
    // first subview, the one SetSubView was given.
    if (view && view->Kind() == LCocoaViewKind::ScrollView && !view->Subviews().empty())
        view = view->Subviews().front();
    // A scroll view around something else, such as an edit view, ends here with null because of
    // this kind test.
    if (!view || view->Kind() != LCocoaViewKind::PaintControl) return nullptr;
    return static_cast<LCocoaPaintControlImpl*>(view);
}

bool LMacWindowManager::AddPaintControlView(int id, bool withScrollers) {
    if (m_closing) return false;
    if (withScrollers) {
        // The scroll view takes the id and the paint control inside gets 0. Moving or showing by
        // id thus acts on the whole, and GetFocusedControl climbs past the inner view to find the
        // id.
        LCustomCocoaScrollView* scroll = new LCustomCocoaScrollView(id);
        gtk_widget_show(scroll->Widget());
        m_contentView->AddSubview(scroll);
        scroll->SetSubView(new LCocoaPaintControlImpl(0, m_window));
        return true;
    }
    LCocoaPaintControlImpl* view = new LCocoaPaintControlImpl(id, m_window);
    gtk_widget_show(view->Widget());
    m_contentView->AddSubview(view);
    return true;
}

LNativeScrollView* LMacWindowManager::GetNativeScrollView(int id) const {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    return view && view->Kind() == LCocoaViewKind::ScrollView ? static_cast<LCustomCocoaScrollView*>(view) : nullptr;
}

void LMacWindowManager::SetControlCommand(int id, int which, int command) {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // A scroll view's end-of-editing and menu commands belong to the view it shows.
    if (which >= kControlCommandEndEdit && view && view->Kind() == LCocoaViewKind::ScrollView && !view->Subviews().empty())
        view = view->Subviews().front();
    // The argument which is an index into this table, so the order is part of the interface: 0 is
    // Paste, 1 Click, 2 Focus, 3 EndEdit, 4 MenuOpen and 5 MenuClose. Add new keys at the end.
    static const LCommandKey kKeys[] = {LCommandKey::Paste,   LCommandKey::Click,    LCommandKey::Focus,
                                        LCommandKey::EndEdit, LCommandKey::MenuOpen, LCommandKey::MenuClose};
    // An index outside the table is ignored, negative ones included.
    if (which >= 0 && which < int(sizeof kKeys / sizeof kKeys[0])) LCocoaSetCommandId(view, kKeys[which], command);
}

void LMacWindowManager::SetControlToolTip(int id, const char* utf8) {
    LCocoaView* view = LCocoaFindControlView(m_contentView, id);
    // GTK removes a widget's tip when given null, so an empty string is turned into null to clear
    // it as well.
    if (view) gtk_widget_set_tooltip_text(view->Widget(), utf8 && *utf8 ? utf8 : nullptr);
}

void LMacWindowManager::HideToolTip() {
    // A tip shows again only when the pointer rests anew.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(GetGtkWindow()));
    if (display) gtk_tooltip_trigger_tooltip_query(display);
}

int LMacWindowManager::GetTitleBarHeight() const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(GetGtkWindow()));
    // There is no GdkWindow until the GTK window is realized, and the height is 0 until then.
    if (!window) return 0;
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    // The difference covers all the frame's height outside the client area, a bottom edge
    // included. A frame of 628 around a client height of 600 gives 28, returned as 56 pixels at
    // scale 2.
    int inset = frame.height - gdk_window_get_height(window);
    return inset > 0 ? inset * m_backingScale : 0;
}
