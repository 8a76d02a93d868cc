#pragma once
// Helpers for tests that open real windows (under the Xvfb that ctest starts): pump
// the main loop, synthesise keys and clicks, read the fonts a control uses, and
// compare a window's picture from the X server with a golden PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/gui/LDialog.h"

class LWindow;
class LCocoaView;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkWindow GdkWindow;

namespace windowtest {

GtkWindow* GtkWindowOf(LWindow* window);
LCocoaView* ContentViewOf(LWindow* window);
// A slider made as the windows make theirs, then placed at the rectangle in points.
bool CreateTrackBarAt(LWindow* window, int id, int xPt, int yPt, int widthPt, int heightPt);
// An information box with title over window, run as the windows run theirs.
void ShowInfo(LWindow* window, const char* text, const char* title);

// Dispatches until nothing is pending, after a round trip to the X server, so that
// requests made so far (maps, resizes, synthesised events) have come back.
void PumpUntilIdle();
// Runs the main loop for ms (timers fire, posted work runs).
void PumpFor(int ms);
// How long a test waits for what a user's action brings about (a row, a tip, a closed
// window): long enough for a loaded machine; a wait that holds returns at once.
constexpr int kUserWaitMs = 30000;
// Runs the main loop until condition() or ms have passed; the condition's value.
bool PumpUntil(const std::function<bool()>& condition, int ms);
// For GTK's file chooser: it takes a file or a name only once its folder has loaded,
// and each new request starts that load over. So the request is made, then waited on,
// and repeated only after a pause in which a load can finish on a busy machine.
bool PumpUntilChooserTakes(const std::function<void()>& request, const std::function<bool()>& taken, int ms);

// A key press and release (GDK key value) at the window, with Shift, Ctrl or Alt (GDK
// masks) held, and a left click in the middle of a control, both through the X server.
bool SendKey(LWindow* window, unsigned keyval, unsigned modifiers = 0);
bool ClickControl(LWindow* window, int controlId);
// The click into a field a user types in next: true once the keys go to the control
// (its widget or one inside it has the window's focus).
bool ClickControlForKeys(LWindow* window, int controlId);
// count presses of an X button (1 left, 3 right, 4/5 wheel up/down) at a point of the
// window's client area in points, with Shift, Ctrl or Super (GDK masks) held; a press
// and release each, close enough to count as one multiple click.
bool ClickAt(LWindow* window, int xPt, int yPt, unsigned button, int count = 1, unsigned modifiers = 0);
// Moves the pointer to a point of the window's client area in points (may be outside).
bool MovePointer(LWindow* window, int xPt, int yPt);
bool SendKeyTo(GtkWindow* window, unsigned keyval, unsigned modifiers = 0);
// Gives the window the keyboard once the X server shows it (synthesised keys go to the
// focused window).
void FocusForInput(GtkWindow* window);
// button 1 left, 3 right.
bool ClickWidget(GtkWidget* widget, int button = 1);
// Moves the pointer onto the middle of widget in two steps, so that the widget sees a
// motion after the crossing (a menu item is selected only by a motion), then clicks.
bool HoverAndClickWidget(GtkWidget* widget);
// Presses the left button at (px, py) of pressOn and releases it at (rx, ry) of
// releaseOn (widget points), through the X server; whilePressed runs once the pointer
// has moved there, before the release.
bool PressAndRelease(GtkWidget* pressOn, int px, int py, GtkWidget* releaseOn, int rx, int ry,
                     const std::function<void()>& whilePressed = {});
// What a user does, through the X server (UserInput.cpp). A widget is pressable once it
// is shown, mapped, sensitive and laid out in a window on screen; a press waits for
// that (up to ms) before it moves the pointer onto the widget's middle and clicks.
bool WaitUntilPressable(GtkWidget* widget, int ms = 20000);
bool PressWidget(GtkWidget* widget, int ms = 20000);
// Types printable ASCII with real keys to the focused widget of window (Shift held
// for the characters that need it); Return and the like go through SendKeyTo.
bool TypeText(GtkWindow* window, const char* text);
// The first shown button under root whose label (without its mnemonic) is label.
GtkWidget* FindButtonLabelled(GtkWidget* root, const char* label);
// Runs action (the user's input to a GTK dialog) and waits up to ms for the dialog's
// answer; without one the dialog is cancelled, so a test fails instead of hanging.
bool DialogAnswers(GtkWindow* dialog, const std::function<bool()>& action, int ms = 30000);
// Presses the button of a GTK dialog (a message box, a chooser) that gives response,
// with a real click, and waits for the answer.
bool PressResponse(GtkWindow* dialog, int response);
// Whether the chooser's frame (with a window manager's title bar) lies wholly in the work
// area of its screen, where the user sees its buttons; frameText (when given) says where.
bool ChooserFrameOnScreen(GtkWindow* chooser, std::string* frameText = nullptr);
// The file chooser on screen, used as a user saves with it (a chooser not wholly on the
// screen fails the test): a click into its name
// field, Ctrl+A, path typed (a whole path: the chooser takes it as folder and name),
// and a click on its accept button. An open or folder chooser is answered the same
// way in its location field (Ctrl+L).
bool SaveInChooserAs(GtkWindow* chooser, const std::string& path);
// The same on the next file chooser shown; *done tells that it ran through.
void SaveAsWhenChooserShown(const std::string& path, bool* done);
// A control of window pressed once it is pressable.
bool PressControl(LWindow* window, int controlId);
// The button of window's toolbar item with that label (null when none), and a press
// on it.
GtkWidget* FindToolbarButton(LWindow* window, const char* label);
bool PressToolbarItem(LWindow* window, const char* label);
// Opens the menu of a menu bar that holds command with a click on its title, then
// clicks the command's item.
bool ChooseMenuBarCommand(GtkWidget* bar, int command);
// The first item of command in menu (or its submenus) is there and can be chosen.
bool MenuItemEnabled(GtkWidget* menu, int command);
// Once a popup menu shows (a toolbar item's drop-down, a context menu), its item with
// that title (without its "(&S)" key) is clicked; *done tells whether it was. Arm it
// before the press that opens the menu: the menu tracks in a loop of its own.
void ChooseFromNextPopupMenu(const std::string& title, bool* done);
// The window manager's close box (WM_DELETE_WINDOW, as the manager sends it).
bool PressCloseBox(GtkWindow* window);
// Presses (down) or releases the left button where the pointer is, through the X server.
bool HoldPointerButton(LWindow* window, bool down);
// Types the letters into the window's focused control without moving the pointer.
bool TypeWherePointerIs(LWindow* window, const char* letters);
// The X server's cursor shows no pixel (hidden, as over a field being typed into).
bool PointerCursorIsBlank();
// The first popup menu on screen (a context menu, a menu bar's menu), null when none.
GtkWidget* ShownPopupMenu();
// The first widget, depth first from root itself, that match accepts (null when none).
GtkWidget* FindDescendant(GtkWidget* root, const std::function<bool(GtkWidget*)>& match);
// The widget's own drawing now, as ARGB32 rows of *stride bytes (stride may be null).
std::vector<unsigned char> DrawnPixels(GtkWidget* widget, int* stride = nullptr);
// The up arrow of the up/down input with the control id (null when there is none).
GtkWidget* UpDownUpArrow(LWindow* window, int controlId);
// The submenu of a menu bar's index-th title (null when there is none).
GtkWidget* MenuBarSubmenu(GtkWidget* bar, int index);
// A shown menu's items in order (separators with an empty title).
struct ShownMenuItem {
    std::string title;
    bool enabled = false;
    bool checked = false;
};
std::vector<ShownMenuItem> ShownMenuItems(GtkWidget* menu);
// Seconds since 1970 of a local date and hour.
int64_t LocalSeconds(int year, int month, int day, int hour);
// Once current() returns a window that is on screen (a message box, say), runs answer
// with it from the main loop; for windows that run their own modal loop.
void AnswerWhenShown(GtkWindow* (*current)(), std::function<void(GtkWindow*)> answer);
// The same for the window of the innermost modal run (a dialog run by DoModal), once
// it is on screen and the loop has settled.
void AnswerModalWhenShown(std::function<void(LWindow*)> answer);
// Drops the answers still waiting; runs by itself at the end of every test.
void CancelPendingAnswers();

// The window of the innermost modal run when it is on screen with that title; else null.
LWindow* ShownModalTitled(const char* title);
// How many controls the window has with ids from firstId on, one after another (the rows
// a window made, say).
inline int CountControlsFrom(LWindow* window, int firstId) {
    int n = 0;
    while (window->HasControl(firstId + n)) n++;
    return n;
}

// Once a modal window other than under is on screen, answer runs with it (a dialog run
// over a window that is itself modal).
void AnswerModalOver(LWindow* under, std::function<void(LWindow*)> answer);

// A string property of a GTK object (a message box's "text" or "secondary-text").
std::string StringProperty(GtkWindow* window, const char* name);

// The font families that the text of a button actually uses, comma-separated.
std::string ButtonFontFamilies(LWindow* window, int controlId);

// A part of a golden picture judged on its own, in the picture's device pixels.
struct GoldenRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};
// The text a window shows, one region per label on screen (static texts, the captions
// of buttons, check boxes and group boxes, tabs), from the widgets' allocations, in
// device pixels of the window's own picture.
std::vector<GoldenRegion> TextRegions(GtkWindow* window);

// Compares the window's current picture (device pixels, read from the X server) with
// tests/framework/cocoa/golden/<name>.png: a pixel differs when a channel differs by
// more than channelTolerance; at most maxDifferentFraction of the pixels may differ,
// and in each text region (TextRegions) fewer than one glyph's stroke, so that a
// changed character fails however large the window. On a mismatch the failure names
// the regions, and the actual picture and a difference picture are kept in the working
// folder. ORVANTA_UPDATE_GOLDEN=1 writes the golden instead.
testing::AssertionResult MatchesGolden(LWindow* window, const std::string& name, int channelTolerance = 24,
                                       double maxDifferentFraction = 0.002);
// The same for any GTK window (a message box, say).
testing::AssertionResult MatchesGolden(GtkWindow* window, const std::string& name, int channelTolerance = 24,
                                       double maxDifferentFraction = 0.002);
// The same for the picture of a GDK window, or of any X window by its id (another
// program's window on the test's display).
testing::AssertionResult MatchesGolden(GdkWindow* window, const std::string& name, int channelTolerance = 24,
                                       double maxDifferentFraction = 0.002);
testing::AssertionResult MatchesGoldenX11(unsigned long xid, const std::string& name, int channelTolerance = 24,
                                          double maxDifferentFraction = 0.002);
// The same for a part of an X window (x, y, width and height in its device pixels): the
// rows of a list without the day's date shown above them, say.
testing::AssertionResult MatchesGoldenX11Part(unsigned long xid, int x, int y, int width, int height,
                                              const std::string& name, int channelTolerance = 24,
                                              double maxDifferentFraction = 0.002);
// The same for the screen's pixels where the window is, so a menu open over it shows.
testing::AssertionResult MatchesGoldenOnScreen(LWindow* window, const std::string& name, int channelTolerance = 24,
                                               double maxDifferentFraction = 0.002);
// The same for the window in the frame its window manager draws (tools/with-xvfb.sh
// --wm), read from the screen; the title bar is a region of its own.
testing::AssertionResult MatchesGoldenWithFrame(LWindow* window, const std::string& name, int channelTolerance = 24,
                                                double maxDifferentFraction = 0.002);

// A dialog that runs init from OnInit and inspect once it is shown and the loop has
// run, then ends itself with OK.
struct ReadyDialog : LDialog {
    std::function<void(ReadyDialog*)> init;
    std::function<void(ReadyDialog*)> inspect;
    void OnInit() override;
    void OnWindowReady() override;
};
// Creates the dialog's window at a size in points and runs it centred on the screen.
void RunReadyDialog(ReadyDialog& dialog, int widthPt, int heightPt);
}  // namespace windowtest
