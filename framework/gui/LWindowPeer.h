#pragma once
// The back-end side of one top-level window, as the window layer sees it. The GTK
// back-end (framework/cocoa, LMacWindowManager) implements it; the window layer never
// sees a toolkit type. Everything here runs on the main thread.
//
// Sizes and positions are device pixels (points x backing scale), origin top left,
// y down, unless a name says points.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LControlRequest.h"
#include "framework/gui/LEditControlFormatter.h"

class LCocoaComboBoxManager;
class LComboBoxView;
class LEventView;
class LKeyEventMonitor;
class LGuiCocoaImage;
class LGuiFont;
class LPullDownList;
class LUpDownInputView;
class LListViewControl;
class LTreeViewControl;
struct LListFlags;
struct LVColDynamicGlobal;
class LNativeScrollView;
class LWindow;
class LResizable;
struct LRGBColor;

constexpr int kControlCommandEndEdit = 3;
constexpr int kControlCommandMenuOpen = 4;
constexpr int kControlCommandMenuClose = 5;

class LCoolButtonContainer;

class LWindowPeer {
public:
    // Deleting the peer is the back-end's business (CloseWindow hands it over).
    virtual ~LWindowPeer() = default;

    // --- lifetime
    // The content view still sits in its window (false once CloseWindow ran).
    virtual bool IsContentViewInWindow() const = 0;
    // Forgets the LWindow and closes the native window. A window in full screen first
    // leaves it and closes when the exit completes. The peer deletes itself once the
    // native window is gone; the caller must not touch it afterwards.
    virtual void CloseWindow() = 0;

    // --- state
    virtual bool IsVisible() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Show(bool show) = 0;
    virtual void SetTitle(const char* utf8) = 0;
    virtual void SetClosable(bool closable) = 0;
    // The window is enabled: a disabled window takes no key status.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsWindowEnabled() const = 0;
    virtual float GetBackingScale() const = 0;
    // Commits an edit in progress: the focused control gives the focus up.
    virtual void ResignFirstResponder() = 0;
    virtual void Invalidate() = 0;

    // --- geometry
    virtual void GetWindowSizePixels(int* width, int* height) const = 0;
    virtual void GetClientSizePixels(int* width, int* height) const = 0;
    virtual void GetWindowPosPixels(int* x, int* y) const = 0;
    virtual void SetWindowRectPixels(int x, int y, int width, int height) = 0;
    // The visible area of the screen that shows the window.
    virtual void GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const = 0;
    virtual void CenterOnScreen() = 0;
    // Centres over parent's window (nothing when parent is null).
    virtual void CenterOnPeer(LWindowPeer* parent) = 0;
    // Pixel height a visible toolbar takes from the top of the client area.
    virtual int GetContentTopInset() const = 0;
    virtual void SetMinSizePixels(int width, int height) = 0;
    virtual void SetResizableHandler(LResizable* handler) = 0;
    virtual bool IsZoomed() const = 0;
    // The window was made with the resizable style.
    virtual bool IsResizableStyle() const = 0;
    virtual void Zoom(bool zoom) = 0;
    virtual void Miniaturize() = 0;
    // Iconified by the user or the program; Deminiaturize brings it back.
    virtual bool IsMiniaturized() const { return false; }
    virtual void Deminiaturize() {}
    // Key events go to monitor before the focused control (null removes it).
    virtual void SetKeyEventMonitor(LKeyEventMonitor* monitor) {}

    // --- modal runs
    // Parent link: the window stays above parent and routes its commands to it.
    virtual void SetParentPeer(LWindowPeer* parent) = 0;
    // Only the routing of commands: an embedded page's go to its host (null: none).
    virtual void SetCommandRoutingPeer(LWindowPeer* parent) = 0;
    // The window this window's commands for its owner go to, or null.
    virtual LWindow* FindCommandTarget() const = 0;
    virtual void SetModalLevel(bool modal) = 0;
    virtual void SetCloseWindowByEsc(bool close) = 0;
    // While a modal run is up, user input to other windows is dropped.
    virtual void BeginModalRun() = 0;
    virtual void EndModalRun() = 0;

    // --- controls (ids are the views' tags)
    // Every control is made through CreateControl from a description of its kind; a
    // later kind adds an LControlKind and its options to LControlRequest, and its widget
    // in the back-end, without a new creation call. Radio buttons join the current
    // radio group; StartRadioGroup begins a new one (the window starts one when none).
    virtual bool CreateControl(const LControlRequest& request) = 0;
    virtual void StartRadioGroup() = 0;
    // The kind of the control with id (None when there is none). A lookup also finds
    // the controls inside radio groups and the arrows part of up/down inputs.
    virtual LControlKind GetControlKind(int id) const = 0;
    // Moves the control to a rectangle of client pixels; false when no control has id.
    virtual bool MoveControl(int id, int x, int y, int width, int height) = 0;
    // The control's frame in client pixels; false when no control has id.
    virtual bool GetControlRect(int id, int* x, int* y, int* width, int* height) const = 0;
    bool HasControl(int id) const { return GetControlKind(id) != LControlKind::Missing; }
    virtual bool IsControlShown(int id) const = 0;
    // Hides or shows; showing a radio button shows its group too.
    virtual void ShowControl(int id, bool show) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    // The control's natural width in pixels (its text and padding); 0 when missing.
    virtual int GetControlNaturalWidth(int id) const = 0;
    // Buttons: 0 off, 1 on.
    virtual int GetControlState(int id) const = 0;
    virtual void SetControlState(int id, int state) = 0;
    virtual void SetButtonCommand(int id, LButtonCommand which, int command) = 0;
    // Buttons: Return ("\r") for the default button, Escape for the cancel button.
    virtual void SetButtonKeyEquivalent(int id, const char* key) = 0;
    // Cool buttons: a border drawn only while the pointer is over the button (false: always),
    // read back; whether the button has an arrow part; a painter that draws the button in
    // place of the toolkit (null: the toolkit again). False where id names no button.
    virtual bool SetButtonHoverBorder(int id, bool hoverOnly) { return false; }
    virtual bool IsButtonHoverBorder(int id) const { return false; }
    virtual bool IsDropDownButton(int id) const { return false; }
    virtual bool SetButtonCustomDraw(int id, LCoolButtonContainer* painter) { return false; }
    // The title of a button or group box, the text of a static text or input.
    virtual void SetControlText(int id, const char* utf8) = 0;
    // Empty when the control has no text.
    virtual void GetControlText(int id, LStringLongTemplate<char>& out) const = 0;
    virtual void SetControlPlaceholder(int id, const char* utf8) = 0;
    // Sliders, up/down inputs and progress bars (progress 0..1 as Value).
    virtual double GetControlValue(int id, LControlValue which) const = 0;
    virtual void SetControlValue(int id, LControlValue which, double value) = 0;
    // A track bar laid out top to bottom.
    virtual bool IsControlVertical(int id) const = 0;
    // The command a control sends when its value or text changes (0: none).
    virtual void SetControlChangeCommand(int id, int command) = 0;
    // An up/down input takes decimal numbers (the locale's mark) instead of integers.
    virtual void SetControlDecimalFormat(int id, bool decimal) {}
    virtual void SetControlFont(int id, const LGuiFont& font) = 0;
    // The colour of a static text's or an input's text.
    virtual void SetControlTextColor(int id, const LRGBColor& color) = 0;
    // The colour behind a static text's text.
    virtual void SetControlBackgroundColor(int id, const LRGBColor& color) {}
    // Selects characters [start, end) of a text input or edit view; end -1: to the end.
    virtual void SelectControlText(int id, int start, int end) {}
    // The font set on a control; false when it has none of its own.
    virtual bool GetControlFont(int id, LGuiFont& out) const = 0;

    // Text inputs: the longest text the user may enter (UTF-16 units, 0: no limit), an
    // owner's filter deciding every edit (null: every edit refused), and whether the
    // text changed since creation.
    virtual void SetControlMaximumTextLength(int id, uint64_t length) = 0;
    virtual void SetControlEditFilter(int id, LEditControlFilterFn filter, LWindow* window) = 0;
    virtual bool IsControlTextChanged(int id) const = 0;

    // Command-link buttons: the preferred size in pixels; false when id is none.
    virtual bool GetCommandLinkButtonSize(int id, int* width, int* height) const = 0;
    // Track bars: the value shown in a tip at the knob while the user drags it.
    virtual void SetTrackBarShowToolTip(int id, bool show) = 0;
    // Tab views: tabs without pages; selecting by the program or the user sends the
    // change command (SetControlChangeCommand) once per new selection.
    virtual void InsertTab(int id, const char* utf8Label, int index) = 0;
    virtual void RemoveTab(int id, int index) = 0;
    virtual int GetTabCount(int id) const = 0;
    // An index at or past the end selects the last tab; nothing without tabs.
    virtual void SelectTab(int id, int index) = 0;
    virtual int GetCurrentTab(int id) const = 0;
    virtual void GetTabLabel(int id, int index, LStringLongTemplate<char>& out) const = 0;
    // Half of what the tabs take from the view's height, in points (truncated).
    virtual int GetTabHeightPoints(int id) const = 0;
    // Hyperlinks: the address a click opens (empty: none) and the text's colour.
    virtual void SetHyperLinkURL(int id, const char* url) = 0;
    virtual void SetHyperLinkColor(int id, const LRGBColor& color) = 0;
    // Buttons and image controls show a copy of image (an empty one removes theirs).
    virtual void SetControlImage(int id, const LGuiCocoaImage& image) = 0;

    // --- the window's bubble tip (made on first use, lives as long as the window)
    // Points the tip with text at control id and shows it; hides it instead when the
    // window is not visible or no control has id.
    virtual void ShowBubbleTipAtControl(int id, const char* utf8) = 0;
    // The tip at a point in global pixels.
    virtual void ShowBubbleTipAtPixel(const char* utf8, int x, int y) = 0;
    virtual void HideBubbleTip() = 0;
    // The id of the control the tip points at (0: none), and whether it shows.
    virtual int GetBubbleTipControl() const = 0;
    virtual bool IsBubbleTipShown() const = 0;

    // --- focus and front
    // The id of the control with the keyboard focus (0: none or not a control).
    virtual int GetFocusedControl() const = 0;
    virtual void FocusControl(int id) = 0;
    virtual void BringToFront() = 0;

    // --- measuring
    // Width in pixels of text in the window's label font (rounded up).
    virtual int MeasureTextWidth(const char* utf8) const = 0;
    // The number of lines text wraps to in font within widthPx pixels (0 for no text).
    virtual int CountWrappedLines(const LGuiFont& font, const char* utf8, int widthPx) const = 0;

    // --- event views (mouse, keys, drops; painted controls)
    // The content view's event part.
    virtual LEventView* GetContentEventView() const { return nullptr; }
    // The event part of the control view with id: a painted control's view (also the
    // document view of a scroll view with that id); null for other controls.
    virtual LEventView* GetControlEventView(int id) const { return nullptr; }
    // Adds a view for a painted control with id at the zero rectangle; the layout (or
    // MoveControl) places it. withScrollers puts it into a scroll view with that id.
    virtual bool AddPaintControlView(int id, bool withScrollers) { return false; }
    // The scroll view with id (made with scrollers above), or null.
    virtual LNativeScrollView* GetNativeScrollView(int id) const { return nullptr; }

    // The tool tip of the control with id (empty: none); HideToolTip hides one shown.
    virtual void SetControlToolTip(int id, const char* utf8) {}
    virtual void HideToolTip() {}
    // Pixels the window manager's frame adds above the client area (0 without one).
    virtual int GetTitleBarHeight() const { return 0; }
    // The scroll view an embedded window's content sits in (null when it has none).
    virtual LNativeScrollView* GetEnclosingScrollView() const { return nullptr; }

    // --- editing
    // The command the control with id sends when it is asked to paste (0), clicked (1),
    // focused (2) or left after editing (3), and when a pull-down's menu opens (4) or
    // closes (5); a paste command replaces the input's own pasting. The document view of
    // a scroll view with id gets the end-of-editing and menu commands.
    virtual void SetControlCommand(int id, int which, int command) {}
    // Takes the keyboard focus from a text input, at most once per turn of the loop.
    virtual void LoseEditControlFocus() {}

    // --- pull-down lists, combo boxes and up/down inputs: the control's own interface,
    // null when id names no control of that kind.
    virtual LPullDownList* GetPullDownList(int id) const { return nullptr; }
    virtual LComboBoxView* GetComboBoxView(int id) const { return nullptr; }
    virtual LCocoaComboBoxManager* GetComboBoxManager(int id) const { return nullptr; }
    virtual LUpDownInputView* GetUpDownInputView(int id) const { return nullptr; }
    // Fills the pull-down with the font families, sorted without regard to case, each
    // entry in its own font.
    virtual void FillFontList(int id) {}
    // --- full screen
    // Starts leaving full screen (nothing when the window is not in it).
    virtual void LeaveFullScreen() {}
    // While the window is still leaving full screen, keeps a frame (global pixels) to
    // apply once it has left, and answers true; false when nothing is pending.
    virtual bool SetFrameOnExitingFullScreen(int x, int y, int width, int height) { return false; }

    // --- list and tree views (a scroll view with the id holding the view)
    // A list without columns (and without a manager) at (x, y, width, height) points.
    virtual bool CreateListView(int id, const LListFlags& flags, double x, double y, double width, double height) {
        return false;
    }
    // Gives the list its columns and its manager; false when id names no list.
    // Widths come from "ColumnWidth%d" of section when one is given.
    virtual bool InitListViewColumns(int id, const LVColDynamicGlobal* columns, const char* section = nullptr) {
        return false;
    }
    // The list's manager (null when id names no list or the list has no columns yet).
    virtual LListViewControl* GetListViewControl(int id) const { return nullptr; }
    // Takes the manager off the list (the view stays, empty of columns).
    virtual void DetachListViewManager(int id) {}
    // The command a right mouse-down on the list, tree or edit view with id sends.
    virtual void SetRightClickCommand(int id, int command) {}
    virtual bool CreateTreeView(int id, uint32_t flags) { return false; }
    virtual bool AttachTreeViewManager(int id) { return false; }
    virtual LTreeViewControl* GetTreeViewControl(int id) const { return nullptr; }
    // The multi-line edit view inside the scroll view with id (null for none).
};
