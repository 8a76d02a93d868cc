/*
 * Wraps GTK buttons as framework views and turns presses and clicks into window commands. Create
 * builds the widget and sets its tag and first command; from then on GTK signals drive the object.
 * OnPress sends the arrow's command or the down command. The up command goes out from Clicked when
 * there is no down command and from OnRelease when there is one, so a mouse click does not send it
 * twice. These paths meet in SendToWindow, which looks up the owner window. The radio button group
 * enables and disables its children together.
 */
#include "framework/cocoa/LCocoaButtonImpl.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaImageControlImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LCoolButtonContainer.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LPaintContext.h"

namespace {
// The arrow part at the right of a drop-down button, in points: its own click target,
// and room the caption keeps clear of.
constexpr int kArrowPartWidth = 20;
// True for check boxes and radio buttons too, since their GTK classes derive from the toggle
// button.
bool Toggles(GtkWidget* widget) { return GTK_IS_TOGGLE_BUTTON(widget); }

GtkWidget* MakeButton(const LControlRequest& request, GtkWidget* radioGroupMember) {
    switch (request.kind) {
    case LControlKind::CheckBox: return gtk_check_button_new_with_label(request.text);
    case LControlKind::RadioButton:
        // Joining the group of an existing member is what makes radio buttons exclude each other;
        // without a member a new group starts.
        return radioGroupMember ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(radioGroupMember), request.text)
                                : gtk_radio_button_new_with_label(nullptr, request.text);
    case LControlKind::CheckTypeButton: return gtk_toggle_button_new();
    case LControlKind::HelpButton: return gtk_button_new_with_label("?");
    default: return gtk_button_new();
    }
}
}  // namespace

LCocoaButtonImpl::LCocoaButtonImpl(LControlKind kind, GtkWidget* widget) : LCocoaControlImpl(kind, widget) {
    // The null user data matters: SetState blocks this handler by function and data together, so
    // both must match what is connected here.
    g_signal_connect(Widget(), "clicked", G_CALLBACK(Clicked), nullptr);
    g_signal_connect(Widget(), "button-press-event", G_CALLBACK(OnPress), this);
    g_signal_connect(Widget(), "button-release-event", G_CALLBACK(OnRelease), this);
}

// Sets no tag or command itself; while the tag is 0, Clicked sends nothing.
LCocoaButtonImpl::LCocoaButtonImpl(const char* utf8Text)
    : LCocoaButtonImpl(LControlKind::PushButton, gtk_button_new_with_label(utf8Text ? utf8Text : "")) {}

LCocoaButtonImpl* LCocoaButtonImpl::Create(const LControlRequest& request, GtkWidget* radioGroupMember) {
    LCocoaButtonImpl* button = new LCocoaButtonImpl(request.kind, MakeButton(request, radioGroupMember));
    button->SetTag(request.id);
    // Until SetCommand changes it, a click sends the control's own id.
    button->m_commandUp = request.id;
    button->m_dropDown = request.dropDown;
    // Connected after the default handler, so that the arrow lands on top of what GTK has drawn.
    if (request.dropDown) g_signal_connect_after(button->Widget(), "draw", G_CALLBACK(OnDrawArrow), button);
    button->m_imagePosition = request.imagePosition;
    GtkWidget* widget = button->Widget();
    if (request.kind == LControlKind::HelpButton) gtk_style_context_add_class(gtk_widget_get_style_context(widget), "circular");
    // The other three kinds already got their label in MakeButton.
    bool titled = request.kind != LControlKind::HelpButton && request.kind != LControlKind::CheckBox &&
                  request.kind != LControlKind::RadioButton;
    if (titled) {
        if (request.imagePosition != LButtonImagePosition::NoImage) {
            // The image itself comes with the button's image operations.
            GtkWidget* image = gtk_image_new();
            gtk_button_set_image(GTK_BUTTON(widget), image);
            gtk_button_set_always_show_image(GTK_BUTTON(widget), TRUE);
            if (request.imagePosition == LButtonImagePosition::ImageAboveText)
                gtk_button_set_image_position(GTK_BUTTON(widget), GTK_POS_TOP);
        }
        if (request.imagePosition != LButtonImagePosition::ImageOnly && request.text[0])
            gtk_button_set_label(GTK_BUTTON(widget), request.text);
    }
    if (request.textLeftAligned) {
        if (GtkWidget* label = button->Label()) gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    }
    // Has to follow the label calls above, because the margin is set on the label widget that
    // exists at this moment.
    button->KeepCaptionOffArrow();
    gtk_widget_show(widget);
    button->SetFrame({request.x, request.y, request.width, request.height});
    return button;
}

GtkWidget* LCocoaButtonImpl::Label() const {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(Widget()));
    if (child && GTK_IS_LABEL(child)) return child;
    // A button with an image holds its label in a box.
    if (child && GTK_IS_CONTAINER(child)) {
        // The list is a copy to be freed here, while the widgets in it still belong to the
        // container. One level is searched, and the result is null when it holds no label.
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        GtkWidget* label = nullptr;
        for (GList* l = children; l; l = l->next)
            if (GTK_IS_LABEL(l->data)) label = GTK_WIDGET(l->data);
        g_list_free(children);
        return label;
    }
    return nullptr;
}

void LCocoaButtonImpl::SetKeyEquivalent(const char* key) {
    m_keyEquivalent[0] = key ? key[0] : 0;
    // Return makes this the window's default button. GTK accepts only a widget that can be the
    // default, so that flag is set first. Outside a window the toplevel is not a GtkWindow, and
    // only the flag is set.
    if (m_keyEquivalent[0] == '\r') {
        gtk_widget_set_can_default(Widget(), TRUE);
        if (GtkWidget* top = gtk_widget_get_toplevel(Widget()); GTK_IS_WINDOW(top))
            gtk_window_set_default(GTK_WINDOW(top), Widget());
    }
}

int LCocoaButtonImpl::GetState() const {
    // The mixed state is tested first, because a toggle has an active flag besides it, which would
    // otherwise be reported as 0 or 1. Buttons that do not toggle return the last value given to
    // SetState.
    if (Toggles(Widget()) && gtk_toggle_button_get_inconsistent(GTK_TOGGLE_BUTTON(Widget()))) return -1;
    if (Toggles(Widget())) return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget())) ? 1 : 0;
    return m_state;
}

void LCocoaButtonImpl::SetState(int state) {
    m_state = state;
    if (Toggles(Widget())) {
        // Setting the state is not a click: no command goes out.
        g_signal_handlers_block_by_func(Widget(), reinterpret_cast<void*>(Clicked), nullptr);
        // -1 is the mixed state of a check box.
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(Widget()), state == -1);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Widget()), state == 1);
        g_signal_handlers_unblock_by_func(Widget(), reinterpret_cast<void*>(Clicked), nullptr);
    }
}

void LCocoaButtonImpl::GetText(LStringLongTemplate<char>& out) const {
    out.Empty();
    if (const char* label = gtk_button_get_label(GTK_BUTTON(Widget()))) out = label;
}

void LCocoaButtonImpl::SetText(const char* utf8) {
    LStringLongTemplate<char> valid;
    // GTK labels need valid UTF-8, so the text is repaired first; null becomes an empty caption.
    LMakeValidUtf8(valid, utf8 ? utf8 : "");
    gtk_button_set_label(GTK_BUTTON(Widget()), valid.GetText());
    // Setting the label makes GTK build a new label widget, which lacks the margin.
    KeepCaptionOffArrow();
}

void LCocoaButtonImpl::KeepCaptionOffArrow() {
    // The caption is centred in the part left of the arrow, and the button's natural
    // width (what layouts ask for) is the caption's and the arrow's together.
    if (!m_dropDown) return;
    if (GtkWidget* label = Label()) gtk_widget_set_margin_end(label, kArrowPartWidth);
}

void LCocoaButtonImpl::SetCommand(LButtonCommand which, int command) {
    switch (which) {
    case LButtonCommand::Up:
        // A button never ends up with neither command.
        if (command != -1 || m_commandDown != -1) m_commandUp = command;
        break;
    case LButtonCommand::Down:
        // On a drop-down button the down command belongs to the arrow, so m_commandDown stays as
        // it is and the caption part keeps sending on click.
        if (m_dropDown) m_dropDownCommand = command;
        else m_commandDown = command;
        break;
    case LButtonCommand::DropDown: m_dropDownCommand = command; break;
    }
}

void LCocoaButtonImpl::SetHoverBorder(bool hoverOnly) {
    // The relief is itself the stored setting: IsHoverBorder reads it back, with no separate flag
    // to keep in step.
    gtk_button_set_relief(GTK_BUTTON(Widget()), hoverOnly ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
}

bool LCocoaButtonImpl::IsHoverBorder() const { return gtk_button_get_relief(GTK_BUTTON(Widget())) == GTK_RELIEF_NONE; }

void LCocoaButtonImpl::SetCustomDraw(LCoolButtonContainer* painter) {
    m_painter = painter;
    // A handler id of 0 means not connected. Replacing one painter by another keeps the single
    // connection, so the button is not painted twice.
    if (painter && !m_customDrawHandler)
        m_customDrawHandler = g_signal_connect(Widget(), "draw", G_CALLBACK(OnCustomDraw), this);
    else if (!painter && m_customDrawHandler) {
        g_signal_handler_disconnect(Widget(), m_customDrawHandler);
        m_customDrawHandler = 0;
    }
    gtk_widget_queue_draw(Widget());
}

int LCocoaButtonImpl::OnCustomDraw(GtkWidget* widget, void* cr, void* self) {
    LCocoaButtonImpl* button = static_cast<LCocoaButtonImpl*>(self);
    if (!button->m_painter) return FALSE;
    LPaintContext context;
    context.SetTarget(static_cast<cairo_t*>(cr), 0, 0, float(gtk_widget_get_allocated_width(widget)),
                      float(gtk_widget_get_allocated_height(widget)));
    button->m_painter->DrawButton(context, button->Tag());
    // The cairo context is valid only during this signal, so the paint context must let go of it
    // before returning.
    context.SetTarget(nullptr, 0, 0, 0, 0);
    // TRUE also ends the signal, so neither GTK's drawing nor OnDrawArrow runs after the painter.
    return TRUE;  // the painter drew the whole button
}

// With a width of 100 the arrow part starts at x = 80; a button without a drop-down has none.
bool LCocoaButtonImpl::IsArrowHit(double x) const { return m_dropDown && x >= int(Frame().width - kArrowPartWidth); }

void LCocoaButtonImpl::SendToWindow(int command) {
    LWindow* window = LCocoaFindOwnerWindow(this);
    if (!window || !window->IsAlive()) return;
    // A negative command sends nothing and only refreshes the controls of a visible window.
    if (command >= 0) LWindow::LWindowSendCommand(window, command, 0);
    else if (window->IsVisible()) window->UpdateControls();
}

void LCocoaButtonImpl::SendCommandDown() {
    if (gtk_widget_is_sensitive(Widget())) SendToWindow(m_commandDown);
}

void LCocoaButtonImpl::SendCommandUp() {
    if (!gtk_widget_is_sensitive(Widget())) return;
    SendToWindow(m_commandUp);
    // The tag goes out as a second command when it is neither of the two set. With tag 10, up
    // command 20 and no down command, a click sends 20 and then 10; with tag and up command both
    // 10 it sends 10 once.
    if (Tag() != m_commandUp && Tag() != m_commandDown) SendToWindow(Tag());
}

int LCocoaButtonImpl::OnPress(GtkWidget* widget, void* event, void* self) {
    LCocoaButtonImpl* button = static_cast<LCocoaButtonImpl*>(self);
    const GdkEventButton* press = static_cast<const GdkEventButton*>(event);
    // A double click brings a GDK_2BUTTON_PRESS in addition to its two plain presses; letting it
    // through would send the command a third time.
    if (press->type != GDK_BUTTON_PRESS || press->button != GDK_BUTTON_PRIMARY) return FALSE;
    if (!gtk_widget_is_sensitive(widget)) return TRUE;
    // An input being edited elsewhere in the window ends its editing first.
    if (LWindow* window = LCocoaFindOwnerWindow(button)) window->LoseEditControlFocus();
    if (button->IsArrowHit(press->x)) {
        // The arrow part: its own command, at once, shown pressed meanwhile.
        button->m_arrowClicked = true;
        gtk_widget_queue_draw(widget);
        button->SendToWindow(button->m_dropDownCommand);
        button->m_arrowClicked = false;
        gtk_widget_queue_draw(widget);
        // TRUE keeps GTK from pressing the button itself, so no "clicked" follows and the
        // caption's command stays unsent.
        return TRUE;
    }
    button->SendCommandDown();
    // FALSE lets GTK go on with its own press handling, which later produces "clicked".
    return FALSE;
}

int LCocoaButtonImpl::OnRelease(GtkWidget*, void* event, void* self) {
    LCocoaButtonImpl* button = static_cast<LCocoaButtonImpl*>(self);
    const GdkEventButton* release = static_cast<const GdkEventButton*>(event);
    // With a down command the up command follows every release, inside or not.
    if (release->button == GDK_BUTTON_PRIMARY && button->m_commandDown != -1) button->SendCommandUp();
    return FALSE;
}

int LCocoaButtonImpl::OnDrawArrow(GtkWidget* widget, void* cr, void* self) {
    LCocoaButtonImpl* button = static_cast<LCocoaButtonImpl*>(self);
    cairo_t* c = static_cast<cairo_t*>(cr);
    const double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    // At 100 by 21, ax is 86, ay 7 and sx 81: the separator runs at x = 81.5 from y = 3 to 18, and
    // the triangle spans x = 86 to 94 with its tip at (90, 14). The half pixel keeps the one-unit
    // line sharp.
    const double ax = w - 14, ay = (h - 7) * 0.5, sx = int(ax - 5);
    if (button->m_arrowClicked) {
        cairo_set_source_rgb(c, 0.667, 0.667, 0.667);
        cairo_rectangle(c, sx + 1, 6, 16, int(h - 12));
        cairo_fill(c);
    } else {
        cairo_set_source_rgb(c, 0.5, 0.5, 0.5);
        cairo_set_line_width(c, 1);
        cairo_move_to(c, sx + 0.5, 3);
        cairo_line_to(c, sx + 0.5, h - 3);
        cairo_stroke(c);
    }
    double shade = gtk_widget_is_sensitive(widget) ? 0.2 : 0.5;
    cairo_set_source_rgb(c, shade, shade, shade);
    cairo_move_to(c, ax, ay);
    cairo_line_to(c, ax + 8, ay);
    cairo_line_to(c, ax + 4, ay + 7);
    cairo_close_path(c);
    cairo_fill(c);
    return FALSE;
}

void LCocoaButtonImpl::Clicked(GtkWidget* button, void*) {
    LCocoaView* view = LCocoaView::FromWidget(button);
    if (!view || view->Tag() == 0) return;
    // A radio button that was switched off by its neighbour sends nothing.
    if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    // Views that are not button controls have no up or down command, so their tag is sent
    // directly.
    if (!control || !LControlKindIsButton(control->ControlKind())) {
        LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(view), view->Tag(), 0);
        return;
    }
    LCocoaButtonImpl* self = static_cast<LCocoaButtonImpl*>(control);
    // With a down command set, OnRelease sends the up command instead.
    if (self->m_commandDown == -1) self->SendCommandUp();
}

void LCocoaRadioButtonGroupImpl::SetEnabled(bool enabled) {
    // Needed for the bookkeeping below: a second disable would find every child disabled, record
    // them all, and the next enable would then switch none back on.
    if (enabled == IsEnabled()) return;
    if (!enabled) {
        m_disabledChildren.clear();
        for (LCocoaView* child : Subviews()) {
            if (child->IsEnabled())
                child->SetEnabled(false);
            else
                m_disabledChildren.push_back(child);
        }
    } else {
        // Children that were already disabled before the group was stay so. With A enabled and B
        // disabled, disabling records B and switches A off; enabling switches only A back on.
        for (LCocoaView* child : Subviews())
            if (std::find(m_disabledChildren.begin(), m_disabledChildren.end(), child) == m_disabledChildren.end())
                child->SetEnabled(true);
    }
    LCocoaView::SetEnabled(enabled);
    gtk_widget_queue_draw(Widget());
}

GtkWidget* LCocoaRadioButtonGroupImpl::FirstRadio() const {
    for (LCocoaView* view : Subviews())
        if (GTK_IS_RADIO_BUTTON(view->Widget())) return view->Widget();
    return nullptr;
}

void LCocoaButtonImpl::SetImage(const LGuiCocoaImage& image) {
    GtkButton* button = GTK_BUTTON(Widget());
    int iw = 0, ih = 0;
    image.GetSize(iw, ih);
    const LCocoaRect& frame = Frame();
    double w = iw, h = ih;
    // Images are only shrunk, in proportion: 48 by 32 in a 24 by 24 frame gives fit = min(0.5,
    // 0.75) and so 24 by 16. A frame without a size yet leaves the image at its own size.
    if (frame.width > 0 && frame.height > 0 && (w > frame.width || h > frame.height)) {
        double fit = std::min(frame.width / w, frame.height / h);
        w *= fit;
        h *= fit;
    }
    cairo_surface_t* surface = LCocoaImageSurfaceAtSize(image, w, h, gtk_widget_get_scale_factor(Widget()));
    if (!surface) {
        gtk_button_set_image(button, nullptr);
        return;
    }
    GtkWidget* picture = gtk_image_new_from_surface(surface);
    // The image widget holds its own reference to the surface, so this one is released.
    cairo_surface_destroy(surface);
    gtk_button_set_image(button, picture);
    gtk_button_set_always_show_image(button, TRUE);
}

bool LCocoaButtonImpl::HasImage() const {
    GtkWidget* picture = gtk_button_get_image(GTK_BUTTON(Widget()));
    // Create may have put in an image widget with nothing in it, so its presence alone does not
    // mean there is a picture.
    return picture && gtk_image_get_storage_type(GTK_IMAGE(picture)) != GTK_IMAGE_EMPTY;
}
