// What a user does to a window, through the X server's own input path (XTest): press a
// widget once it can be pressed, type text, save through the file chooser, and the
// window manager's close box.
#include "support/window/WindowTestSupport.h"
#include "support/window/OtherProgramInput.h"

#include <gtk/gtk.h>
// After GTK and GoogleTest: X11 defines plain names as macros.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/gui/LWindow.h"

namespace windowtest {

namespace {

// Long enough for a folder to load in the chooser on a busy machine.
constexpr int kChooserMs = 30000;

Display* XDisplayOfWidget(GtkWidget* widget) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget)); }

// Visible and sensitive here take the parents into account. GTK gives a widget that has not been
// laid out yet a size of 1 by 1, so anything that small counts as not ready.
bool Pressable(GtkWidget* widget) {
    if (!gtk_widget_is_visible(widget) || !gtk_widget_get_mapped(widget) || !gtk_widget_is_sensitive(widget))
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!GTK_IS_WINDOW(top) || !gtk_widget_get_mapped(top)) return false;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return a.width > 1 && a.height > 1;
}

// A key (GDK key value) pressed and released with Shift and Ctrl as asked.
void FakeKeyStroke(Display* display, unsigned keysym, bool shift, bool control) {
    // The events are only queued on the display connection: the caller flushes or syncs. The
    // modifiers go down before the key and come up after it, and a symbol without a key sends
    // nothing at all.
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (!code) return;
    if (control) XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), True, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Shift_L), True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Shift_L), False, CurrentTime);
    if (control) XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), False, CurrentTime);
}

// Searches depth first and tests root itself before its children. A hidden widget ends the search
// of its whole branch, so a match inside a hidden container is not found.
GtkWidget* FindShown(GtkWidget* root, const std::function<bool(GtkWidget*)>& wanted) {
    if (!root || !gtk_widget_get_visible(root)) return nullptr;
    if (wanted(root)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* c = children; c && !found; c = c->next) found = FindShown(GTK_WIDGET(c->data), wanted);
    g_list_free(children);
    return found;
}

// A popup window on screen over window (an entry's completions), other than a tip.
GtkWidget* ShownPopupOver(GtkWindow* window) {
    // The transient parent ties a popup to its window; without that test a popup belonging to
    // another window could be taken for this one's.
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        GtkWindow* top = GTK_WINDOW(w->data);
        if (gtk_window_get_window_type(top) == GTK_WINDOW_POPUP && !GTK_IS_TOOLTIP(top) &&
            gtk_window_get_transient_for(top) == window && gtk_widget_get_mapped(GTK_WIDGET(top)))
            found = GTK_WIDGET(top);
    }
    g_list_free(windows);
    return found;
}

std::string EntryText(GtkWidget* entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

}  // namespace

// The test is repeated after the idle pump, because handlers that run there may hide or disable
// the widget again. A null widget gives false at once.
bool WaitUntilPressable(GtkWidget* widget, int ms) {
    if (!widget || !PumpUntil([widget] { return Pressable(widget); }, ms)) return false;
    PumpUntilIdle();
    return Pressable(widget);
}

bool PressWidget(GtkWidget* widget, int ms) { return WaitUntilPressable(widget, ms) && ClickWidget(widget); }

void PressXKey(unsigned long keysym, unsigned long modifier) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (!code) return;
    // Shift is needed when the key's plain level gives another symbol: for 'A' the key gives 'a'
    // unshifted, so Shift is added. With a modifier passed in, Shift is never added.
    bool shift = !modifier && XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    if (modifier) XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
    FakeKeyStroke(display, unsigned(keysym), shift, false);
    if (modifier) XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
    // Waits until the server has handled the events, so they are out before the caller goes on.
    XSync(display, False);
}

// The text must be valid UTF-8, as the GLib calls that step through it do not check. A character
// with no key and no spare key left ends the typing there, with the earlier ones already sent.
void TypeXText(const char* utf8) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // A key once given a character keeps it: changed again, the program might read a
    // press it has not taken yet by the newer map.
    static std::map<gunichar, KeyCode> lent;
    for (const char* p = utf8; *p;) {
        gunichar character = g_utf8_get_char(p);
        p = g_utf8_next_char(p);
        KeySym keysym = gdk_unicode_to_keyval(character);
        // A lent character skips this branch and is sent by its stored key code, whatever the
        // display's map answers by now.
        if (!lent.count(character) && XKeysymToKeycode(display, keysym)) {
            PressXKey(keysym);
            continue;
        }
        if (!lent.count(character)) {
            // A key code that gives nothing now.
            int first = 0, last = 0, perCode = 0;
            XDisplayKeycodes(display, &first, &last);
            // The reply is one flat array with perCode symbols for each key code. With codes from
            // 8 to 255 it covers 248 codes; at 7 symbols each, code 10 has entries 14 to 20.
            KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
            KeyCode spare = 0;
            // Looks from the highest code down and takes the first one whose symbols are all
            // empty. When the mapping could not be read, map is null and no spare is found.
            for (int code = last; code >= first && map && !spare; code--) {
                bool empty = true;
                for (int i = 0; i < perCode; i++) empty = empty && map[(code - first) * perCode + i] == NoSymbol;
                if (empty) spare = KeyCode(code);
            }
            if (map) XFree(map);
            if (!spare) return;
            XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
            lent[character] = spare;
        }
        XTestFakeKeyEvent(display, lent[character], True, CurrentTime);
        XTestFakeKeyEvent(display, lent[character], False, CurrentTime);
        // Synced for each character, so that one stroke has reached the server before the next
        // character may change the keyboard map.
        XSync(display, False);
    }
}

void ClickScreenPoint(int x, int y, unsigned button) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // The -1 stands for the screen the pointer is on. The move comes first because a faked button
    // event happens wherever the pointer is.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

// Takes printable ASCII only, since each byte is used as a keysym. True means that the strokes
// were sent, not that a field took them; SaveInChooserAs therefore reads its entry afterwards. A
// character without a key stops the typing with false.
bool TypeText(GtkWindow* window, const char* text) {
    if (!window || !PumpUntil([window] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, kChooserMs))
        return false;
    Display* display = XDisplayOfWidget(GTK_WIDGET(window));
    // Faked keys go to the window that has the focus, so it must be this one before the first
    // stroke.
    FocusForInput(window);
    for (const char* c = text; *c; c++) {
        unsigned keysym = static_cast<unsigned char>(*c);  // printable ASCII is its own keysym
        KeyCode code = XKeysymToKeycode(display, keysym);
        if (!code) return false;
        bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
        FakeKeyStroke(display, keysym, shift, false);
    }
    XFlush(display);
    PumpUntilIdle();
    return true;
}

// Underscores mark access keys in GTK labels and are all dropped before comparing: "_Save" matches
// the label "Save". The label passed in must therefore contain none itself.
GtkWidget* FindButtonLabelled(GtkWidget* root, const char* label) {
    return FindShown(root, [label](GtkWidget* w) {
        if (!GTK_IS_BUTTON(w)) return false;
        const char* text = gtk_button_get_label(GTK_BUTTON(w));
        if (!text) return false;
        std::string plain;
        for (const char* c = text; *c; c++)
            if (*c != '_') plain += *c;
        return plain == label;
    });
}

// True needs both an action that succeeded and a response. An action that fails is not waited for,
// and the dialog is then cancelled unless it has already answered.
bool DialogAnswers(GtkWindow* dialog, const std::function<bool()>& action, int ms) {
    bool answered = false;
    // Connected before the action runs, so that a response arriving during the action itself is
    // not missed.
    gulong watch = g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, int, gpointer data) {
                                        *static_cast<bool*>(data) = true;
                                    }),
                                    &answered);
    bool acted = action() && PumpUntil([&] { return answered; }, ms);
    // The handler writes to a local of this call, so it must be gone before the return.
    g_signal_handler_disconnect(dialog, watch);
    // Input that never arrived leaves the dialog open: cancel it, so that the test
    // fails instead of waiting for ever.
    if (!answered) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return acted;
}

// The frame includes the window manager's borders and title, and the work area leaves out panels.
// Touching the edge is allowed: in an area 1280 wide from 0, a frame at 300 may be 980 wide but
// not 981. The text is filled in for a failed check too, but left alone when the chooser is not
// mapped.
bool ChooserFrameOnScreen(GtkWindow* chooser, std::string* frameText) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(chooser));
    if (!window || !gtk_widget_get_mapped(GTK_WIDGET(chooser))) return false;
    GdkRectangle area, frame;
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &area);
    gdk_window_get_frame_extents(window, &frame);
    if (frameText)
        *frameText = std::to_string(frame.width) + "x" + std::to_string(frame.height) + " at " +
                     std::to_string(frame.x) + "," + std::to_string(frame.y) + " on " + std::to_string(area.width) +
                     "x" + std::to_string(area.height);
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
           frame.y + frame.height <= area.y + area.height;
}

// Clears the name field, types the path, waits until the field shows it and then clicks the accept
// button. A chooser partly off the screen is reported as a failure but the attempt goes on. False
// when the path never stood in the field or no response came; the chooser is then cancelled.
bool SaveInChooserAs(GtkWindow* chooser, const std::string& path) {
    // A chooser that runs past the screen's edge hides its buttons from the user.
    std::string frame;
    if (!PumpUntil([&] { return ChooserFrameOnScreen(chooser, &frame); }, kChooserMs))
        ADD_FAILURE() << "the chooser is not wholly on the screen: " << frame;
    // Searched anew at each call, because the location field may appear only after Ctrl+L.
    auto nameField = [chooser] {
        return FindShown(GTK_WIDGET(chooser), [](GtkWidget* w) { return GTK_IS_ENTRY(w) && gtk_widget_get_mapped(w); });
    };
    GtkWidget* entry = nameField();
    // An open or folder chooser shows its location field on Ctrl+L.
    if (!entry && gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) != GTK_FILE_CHOOSER_ACTION_SAVE &&
        SendKeyTo(chooser, GDK_KEY_l, GDK_CONTROL_MASK) && PumpUntil([&] { return nameField() != nullptr; }, kChooserMs))
        entry = nameField();
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    bool typed = false;
    if (entry && PressWidget(entry, kChooserMs)) {
        Display* display = XDisplayOfWidget(entry);
        // Selects and deletes the text already in the field; otherwise the path would be mixed
        // with the suggested name.
        FakeKeyStroke(display, GDK_KEY_a, false, true);
        FakeKeyStroke(display, GDK_KEY_Delete, false, false);
        XFlush(display);
        TypeText(chooser, path.c_str());
        // The entry completes folder names as they are typed (a folder's name gets
        // its "/"): wait until the typed path stands alone.
        typed = PumpUntil([&] { return EntryText(entry) == path || EntryText(entry) == path + "/"; }, kChooserMs);
        // A list of completions left open takes the next click for itself: a user
        // puts it away first.
        if (GtkWidget* completions = ShownPopupOver(chooser)) {
            FakeKeyStroke(display, GDK_KEY_Escape, false, false);
            XFlush(display);
            PumpUntil([completions] { return !gtk_widget_get_mapped(completions); }, kChooserMs);
        }
    }
    if (!typed) ADD_FAILURE() << "the chooser's name field shows \"" << (entry ? EntryText(entry) : "(none)") << "\"";
    // With nothing typed the action fails at once, which makes DialogAnswers cancel the chooser,
    // so the accept button is not pressed with a wrong name.
    bool pressed = DialogAnswers(chooser, [&] { return typed && PressWidget(accept, kChooserMs); }, kChooserMs);
    if (typed && !pressed) ADD_FAILURE() << "the chooser did not answer a click on its accept button";
    return pressed;
}

// A missing button is reported, and the dialog is still cancelled through the failing action, so
// that the test can go on.
bool PressResponse(GtkWindow* dialog, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    if (!button) ADD_FAILURE() << "the dialog has no button for answer " << response;
    return DialogAnswers(dialog, [button] { return button && PressWidget(button); }, kChooserMs);
}

// Returns before the chooser is answered, so it is called ahead of whatever opens it. The path is
// copied, but done is kept as a pointer and must stay valid until the answer has run; it may be
// null.
void SaveAsWhenChooserShown(const std::string& path, bool* done) {
    AnswerWhenShown(LCocoaCurrentFileChooser, [path, done](GtkWindow* chooser) {
        bool saved = SaveInChooserAs(chooser, path);
        if (done) *done = saved;
    });
}

// Sends the message a window manager sends for its close box, so the window's own close handling
// runs and may refuse. True means only that the message went out.
bool PressCloseBox(GtkWindow* window) {
    if (!window || !PumpUntil([window] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, kChooserMs))
        return false;
    Display* display = XDisplayOfWidget(GTK_WIDGET(window));
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window)));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs: the first holds the protocol's atom, the second
    // the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

// False when the window has no control with this id, or when the control did not become pressable
// in time.
bool PressControl(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    return view && PressWidget(view->Widget());
}

// Finds the tool item by the exact text of a label inside it, then goes back down to the first
// child of the item's box. Null when no shown item has that label.
GtkWidget* FindToolbarButton(LWindow* window, const char* label) {
    GtkWidget* item = FindShown(GTK_WIDGET(GtkWindowOf(window)), [label](GtkWidget* w) {
        if (!GTK_IS_TOOL_ITEM(w)) return false;
        GtkWidget* text = FindShown(w, [label](GtkWidget* l) {
            return GTK_IS_LABEL(l) && strcmp(gtk_label_get_text(GTK_LABEL(l)), label) == 0;
        });
        return text != nullptr;
    });
    // The item is its picture's button over its label; the button takes the press.
    GtkWidget* box = item ? gtk_bin_get_child(GTK_BIN(item)) : nullptr;
    if (!box || !GTK_IS_CONTAINER(box)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    GtkWidget* button = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return button;
}

bool PressToolbarItem(LWindow* window, const char* label) {
    GtkWidget* button = FindToolbarButton(window, label);
    if (!button) ADD_FAILURE() << "no toolbar item \"" << label << "\"";
    return button && PressWidget(button);
}

bool MenuItemEnabled(GtkWidget* menu, int command) {
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(menu, command);
    // Reads the item's own flag and not its parents', so the menu need not be open.
    return item && gtk_widget_get_sensitive(item);
}

// Works backwards from the command: its item, the menu holding it, and the title that menu is
// attached to, which is what gets pressed. This suits items placed directly in a menu of the bar;
// for one in a submenu the title found would be an entry of a menu that is still closed.
bool ChooseMenuBarCommand(GtkWidget* bar, int command) {
    GtkWidget* item = bar ? LCocoaMenuImpl::FindFirstItem(bar, command) : nullptr;
    GtkWidget* menu = item ? gtk_widget_get_parent(item) : nullptr;
    GtkWidget* title = menu && GTK_IS_MENU(menu) ? gtk_menu_get_attach_widget(GTK_MENU(menu)) : nullptr;
    if (!title) {
        ADD_FAILURE() << "no menu bar item for command " << command;
        return false;
    }
    // The item can be hovered only once the opened menu has mapped it.
    if (!PressWidget(title) || !PumpUntil([item] { return gtk_widget_get_mapped(item); }, kChooserMs)) return false;
    return HoverAndClickWidget(item);
}

namespace {
// A title without its access key: "PDFで保存(&S)" and "PDFで保存(S)" read "PDFで保存".
std::string PlainTitle(const std::string& title) {
    std::string plain = title;
    size_t key = plain.find("(&");
    // Cuts from "(&" to the end, so that anything after the access key goes too: "Open(&O)..."
    // reads "Open".
    if (key != std::string::npos) return plain.erase(key);
    size_t n = plain.size();
    // Only one ASCII letter in brackets at the very end counts. "Save(S)" has 7 bytes, with the
    // bracket at 4, and becomes "Save"; "Page (12)" stays as it is. The cast matters because
    // isalpha is undefined for negative values, which UTF-8 bytes can be.
    if (n >= 3 && plain[n - 3] == '(' && isalpha(static_cast<unsigned char>(plain[n - 2])) && plain[n - 1] == ')')
        plain.erase(n - 3);
    return plain;
}

// AnswerWhenShown is given a function that yields a window, so the menu is represented by its
// toplevel.
GtkWindow* ShownPopupMenuWindow() {
    GtkWidget* menu = ShownPopupMenu();
    GtkWidget* top = menu ? gtk_widget_get_toplevel(menu) : nullptr;
    return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}
}  // namespace

// Arms an answer for the next menu and returns, so it must be called before the menu is opened.
// The title is given without its access key, and done, when not null, must stay valid until the
// answer has run.
void ChooseFromNextPopupMenu(const std::string& title, bool* done) {
    AnswerWhenShown(ShownPopupMenuWindow, [title, done](GtkWindow*) {
        GtkWidget* menu = ShownPopupMenu();
        PumpUntilIdle();
        std::vector<ShownMenuItem> items = ShownMenuItems(menu);
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        GtkWidget* item = nullptr;
        // The position in items is used as the position among the menu's children, so the two
        // lists must match one to one. The first matching title wins.
        for (size_t i = 0; i < items.size() && !item; i++)
            if (PlainTitle(items[i].title) == title) item = GTK_WIDGET(g_list_nth_data(children, guint(i)));
        g_list_free(children);
        bool chosen = item && HoverAndClickWidget(item);
        if (!chosen && item) {
            // Found, but the pointer could not reach it: the menu went away first.
            ADD_FAILURE() << "the menu's item \"" << title << "\" could not be clicked: the menu "
                          << (gtk_widget_get_mapped(menu) ? "is still shown" : "closed before the click");
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        } else if (!chosen) {
            // Lists the titles found, so that the failure shows what the menu offered instead. The
            // menu is closed in both failing cases, as an open one would take the input that
            // follows.
            std::string shown;
            for (const ShownMenuItem& i : items) shown += " \"" + i.title + "\"";
            ADD_FAILURE() << "the menu shown has no item \"" << title << "\", only" << shown;
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        }
        // Written last, once the click has been made or the menu put away, so a caller waiting on
        // it does not go on too early.
        if (done) *done = chosen;
    });
}

}  // namespace windowtest
