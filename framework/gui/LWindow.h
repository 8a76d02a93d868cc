#pragma once
// The base of every window: controls addressed by integer ids, user actions as integer
// commands, sizes in device pixels or character units, and a fixed life of virtual
// operations (initialise, window ready, command, update controls, OK, cancel, end,
// destroy). The native side is an LWindowPeer of the back-end.
//
// Main thread only, except PostCommand and GetViewHandle, which any thread may call
// while the LWindow object itself exists.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LControlRequest.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LGuiColorAlpha.h"

class LEmbeddedWindow;
class LEventView;
class LGuiCocoaImage;
class LGuiFont;
class LGuiCocoaImage;
class LItemListControl;
class LPullDownList;
class LNativeScrollView;
class LPopupMenu;
struct LRGBColor;
class LResizable;
class LWindowPeer;
struct LKey;
struct LKeyToCommandMap;
class LListViewControl;
class LTreeViewControl;
struct LListFlags;
struct LVColDynamicGlobal;
struct LVExtCol;
struct LRectangle;
class LListViewExtColumnHandler;
typedef struct LTreeViewItemOpaque* LTreeViewItem;

// Identifies a window's content view across threads. Handles are never reused, so a
// handle whose window has gone finds nothing. 0 is no view.
using LViewHandle = uint64_t;

class LWindow {
public:
    LWindow();
    virtual ~LWindow();
    LWindow(const LWindow&) = delete;
    LWindow& operator=(const LWindow&) = delete;

    virtual void OnInit() {}
    virtual void OnWindowReady() {}
    virtual void OnDestroy() {}
    virtual bool OnOK() { return true; }
    virtual bool OnCancel() { return true; }
    // Whether the program's quit may end this window while it runs modally (it holds
    // nothing the user could lose, as a list); otherwise the quit waits for it.
    virtual bool EndsWithQuit() const { return false; }
    virtual void UpdateControls() {}
    virtual void EndDialog(int code);
    virtual void Close() { EndDialog(kCommandCancel); }
    virtual void OnCommand(int id, int extraDetail);
    // Opens the help topic "index" (LSetOpenHelpTopic); dialogs give their own topic.
    virtual void OnHelp();
    virtual void OnUnhide() {}
    virtual void OnHide() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The resize rules of a resizable window (null for a fixed-size one).
    virtual LResizable* GetResizablePart() { return nullptr; }
    // An embedded window lays its page out inside its scroll view at the rectangle; a
    // window without a host has nothing to do.
    virtual void ArrangeScrollableContent(int x, int y, int width, int height) {}
    // Stores position, size and zoom under "<section>/Width" and the like.
    virtual void SavePlacement(const char* section);
    // A key no control or key handler took (LKeyDialog hands it to the standard
    // shortcuts); true when handled.
    virtual bool OnUnhandledKey(const LKey& key) { return false; }

    // --- keys and event views (LWindowKeys.cpp)
    // The command of the first table entry with key, else the standard window keys
    // (preferences, hide, minimise, quit, close, Escape in a modal dialog, help, the
    // two Delete keys swapped through the table), sent at once; false for other keys.
    bool HandleStandardMenuCommand(uint32_t key, const LKeyToCommandMap* table, size_t count);
    LEventView* GetContentEventView() const;
    LEventView* GetControlEventView(int id) const;
    // A view for a painted control with id (LPaintControl::Attach binds it).
    bool AddPaintControlView(int id, bool withScrollers = false);
    // A painted control's view for id at (x, y, width, height) points, inside a scroll
    // view when a scroller is asked for. False when the window could not make it. A
    // control that ignores the mouse says so itself (LPaintControl::SetIgnoresMouseEvents).
    struct PaintControlOptions {
        bool horizontalScroller = false;
        bool verticalScroller = false;
    };
    bool CreatePaintControl(int id, float x, float y, float width, float height, const PaintControlOptions& options);
    // The painted control's view at an empty rectangle (the layout places it later).
    bool CreatePaintControlAt(int id, const PaintControlOptions& options);
    // The tool tip of control id ("" removes it).
    void SetControlToolTip(int id, const char* utf8);
    LNativeScrollView* GetNativeScrollView(int id) const;
    // Makes this window's content view inside parent's (in a scroll view when a flag is
    // set): the window is then shown by parent's native window. False when the window
    // already has a native side or parent has none.
    bool CreateEmbeddedContentView(LWindow* parent, bool hScroll, bool vScroll);
    // The view's rectangle in the window's client pixels (a visible toolbar's height
    // added to y); false when it cannot be known.
    bool GetViewRectInWindow(const LEventView* view, int* x, int* y, int* width, int* height) const;
    // Each control named by a command id gets its text as tool tip, "%s (%s)" with the
    // command's shortcut from keys when it has one.
    struct ToolTipEntry {
        int command;
        const char* text;
    };
    void SetControlToolTips(const LKeyToCommandMap* keys, size_t keyCount, const ToolTipEntry* tips, size_t count);
    void HideToolTip();
    // Shows menu under control id: (0, the control's height) in its view, or at (0, 0)
    // of the content view when there is no such control (LWindowPopupMenu.cpp).
    void PopupMenuAtControl(LPopupMenu* menu, int id);
    // The height of the title bar in pixels: 0 without a native window of its own
    // (windows shown inside another); else what the window manager's frame adds above
    // the client area.
    int GetTitleBarHeight() const;
    // Interface: the command a paste into the window sends.
    // Commands a text input sends: instead of pasting, when clicked, when focused.
    void SetPasteCommand(int id, int command);
    void SetClickCommand(int id, int command);
    void SetFocusCommand(int id, int command);
    // The command sent when editing ends: a text input or a combo box losing the focus
    // to another control of the window (-1: the control's own id; a combo box not while
    // its list is down), a pull-down list losing the focus; any control.
    void SetEndEditCommand(int id, int command);
    // Ends text editing before a menu, button or painted control acts; once per turn.
    void LoseEditControlFocus();

    // --- list views, by id (LWindowListView.cpp); a missing list does nothing and
    // answers -1 for rows, 0 for counts and data, false, or an empty text.
    bool CreateListView(int id);
    bool CreateListViewWithFlags(int id, const LListFlags& flags);
    bool CreateListViewAtRect(int id, const LListFlags& flags, int x, int y, int width, int height);
    // Columns from a table ended by a null name; widths from the table (section: none yet).
    bool InitListViewColumns(int id, const LVColDynamicGlobal* columns, const char* section = nullptr);
    bool ListSetColumns(int id, const LVColDynamicGlobal* columns) { return InitListViewColumns(id, columns); }
    void DestroyListView(int id, const char* section = nullptr);
    LListViewControl* GetListView(int id) const;
    int AddListViewRow(int id, const char* utf8, int image, uint64_t data);
    void ListSetItemText(int id, int row, int column, const char* utf8);
    // Null (buffer emptied) when the list is missing.
    char* GetListViewItemText(int id, int row, int column, char (&buffer)[260]) const;
    uint64_t GetListViewItemData(int id, int row) const;
    int GetListViewRowCount(int id) const;
    void DeleteAllListViewRows(int id);
    void DeleteListViewRow(int id, int row);
    int FindListViewRow(int id, int column, const char* utf8, int startRow) const;
    int FindListViewRowPartial(int id, int column, const char* utf8, int startRow) const;
    void SetListViewCheckboxes(int id);
    void SetListViewRowChecked(int id, int row, bool checked);
    bool IsListViewRowChecked(int id, int row) const;
    // The rows whose check box is ticked (0 for a missing list).
    int ListCountChecked(int id) const;
    void SetListViewCheckCommand(int id, int command);
    void SetListViewSelectionCommand(int id, int command);
    void SetListViewDoubleClickCommand(int id, int command);
    // A list whose header does not sort: a header click sends command with the data
    // column as its extra detail.
    void SetListViewHeaderClickCommand(int id, int command);
    int GetListViewFirstSelectedRow(int id) const;
    // Interface: list view finders: the selected row and its text, the row count, a row by its columns.
    int GetListViewSelectedRow(int id) const { return GetListViewFirstSelectedRow(id); }
    int GetListViewSelectedCount(int id) const;
    bool IsListViewRowSelected(int id, int row) const;
    void ClearListViewSelection(int id);
    void EnsureListViewRowVisible(int id, int row);
    void SelectListViewRowByText(int id, const char* utf8);
    void ScrollListViewToRow(int id, int row);
    void SetListViewMultipleSelection(int id, bool multiple);
    void SetListViewDefaultText(int id, const char* utf8);
    void ListSetRowTextColor(int id, int row, const LRGBColor& color);
    void ListSetRowBackgroundColor(int id, int row, const LRGBColor& color);
    void ListSetColumnTitle(int id, int column, const char* utf8);
    // A row from column texts ended by a null (the first ten at once, the rest one by
    // one); -1 when the first text is null or the list is missing.
    int FillPullDown(int id, const char* first, ...);
    // Interface: the rows of a list view.
    int ListGetRowCount(int id) const { return GetListViewRowCount(id); }
    // Moves the list (client pixels) and reloads it, the selection kept.
    void MoveListViewKeepSelection(int id, int x, int y, int width, int height);
    // Removes the list's click handler and takes its manager off the view.
    void RemoveListClickHandler(int id);
    void ShowListColumn(int id, int column, bool show);
    bool IsListViewColumnHidden(int id, int column) const;
    // Moves the list (client pixels) unless it is there already, keeping its column
    // widths (through the preference section widthsKey) and its selection.
    void MoveListView(int id, int x, int y, int width, int height, const char* widthsKey);

    // --- list columns, cells, cell editors and tips (LWindowListColumns.cpp); widths
    // and rectangles in pixels, columns data columns unless "view" is said
    bool InitListViewColumnsEx(int id, const LVColDynamicGlobal* columns, const char* section,
                               LListViewExtColumnHandler* handler, const LVExtCol* extColumns);
    // Interface: columns fitted to their contents.
    void ResizeListViewColumns(int id, int count, int stretchViewColumn, int minWidthPixels);
    void SetListViewColumnOrder(int id, int count, const int* order);
    void SetListViewCheckboxHeader(int id, const char* utf8);
    int GetListViewColumnWidth(int id, int column) const;
    void SetListViewColumnWidth(int id, int column, int pixels);
    void ShowListViewHeader(int id, bool show);
    void SetListViewImages(int id, const unsigned* ids);
    void GetListViewItemTextLong(int id, int row, int column, LStringLongTemplate<char>* out) const;
    // Interface: the row whose columns hold the texts given.
    int FindListViewRowInColumns(int id, const int* columns, const char* utf8, int startRow, bool partial) const;
    void ShowListViewCellTip(int id, int row, int viewColumn, const char* utf8);
    void GetListViewCellRect(int id, int row, int viewColumn, LRectangle* out) const;
    // Interface: the text of the selected row's column.
    // Column 0's text of the lowest selected row; the buffer is left alone when the
    // list is missing.
    void GetListViewSelectedText(int id, char (&buffer)[260]) const;
    // The sorter is detached; the header still sorts, by the texts.
    void RemoveListViewSorter(int id);
    void ListSetBackgroundColor(int id, const LRGBColor& color);
    void ListSetAlternatingRows(int id);
    // Adds an item to the pull-down open in a cell of one of this window's lists.
    void AddOpenedPullDownItem(const char* utf8);
    // The command a right mouse-down on the list, tree or edit view with id sends.
    void SetRightClickCommand(int id, int command);

    // --- tree views, by id (LWindowTreeView.cpp)
    void CreateTreeView(int id, const uint32_t* flags);
    void AttachTreeViewManager(int id);
    LTreeViewControl* GetTreeView(int id) const;
    LTreeViewItem AddTreeViewItem(int id, const char* utf8, int image, uint64_t data, LTreeViewItem after,
                                  LTreeViewItem parent);
    LTreeViewItem AddTreeViewItemFirst(int id, const char* utf8, int image, uint64_t data, LTreeViewItem parent);
    LTreeViewItem GetTreeViewSelectedItem(int id) const;
    void SelectTreeViewItem(int id, LTreeViewItem item);
    void SetTreeViewItemText(int id, LTreeViewItem item, const char* utf8);
    void SetTreeViewSelectionCommand(int id, int command);

    // --- creation, modal runs, ending
    bool CreateCocoaWindow(int widthPx, int heightPx, unsigned styleMask, bool isPanel, LViewHandle parentView);
    void CompleteCreation(int placementMode, bool show);
    // Runs the window modally over parent (may be null) and destroys it afterwards;
    // true when it ended with 'ok  '. A window ended during OnInit runs no loop.
    bool RunModal(LWindow* parent, int placementMode);
    void Destroy();
    // Runs the main loop until the window is gone or ms have passed; true when the
    // window is still alive afterwards.
    bool WaitForClose(int ms);

    // --- commands
    // Queues id for this window; delivered on the main thread, followed by
    // UpdateControls while the window is alive and visible. Dropped when the window
    // has gone by then. Any thread.
    void PostCommand(int id) { LWindowPostCommand(GetViewHandle(), id, 0); }
    void SendCommandToSelf(int id) { LWindowSendCommand(this, id, 0); }
    // Posts id to the window this one's commands go to (the window it was run over, or
    // the host of an embedded page); nothing without one. Main thread.
    void PostCommandToTarget(int id);

    // Posts (command, extra detail) to the window of a view handle. Any thread.
    static void LWindowPostCommand(LViewHandle view, int command, int extraDetail);
    // Delivers at once when window is alive: OnCommand, then UpdateControls when it is
    // still alive and visible.
    static void LWindowSendCommand(LWindow* window, int command, int extraDetail);
    // The live window of a handle, or null (main thread).
    static LWindow* FromViewHandle(LViewHandle view);
    // Posts (view, command) once every modal run on the stack has returned to its caller
    // (at once when none runs). An ended modal run unwinds only after the current turn of
    // the loop, and its caller may still use what the command would tear down. One
    // command waits at a time; a later one replaces it. Main thread.
    static void PostWhenModalRunsReturn(LViewHandle view, int command);
    static bool ModalRunsOnStack();

    // --- state
    bool IsAlive() const;
    bool IsTopLevel() const { return m_isTopLevel; }
    bool IsModal() const { return m_modal; }
    bool IsDestroying() const { return m_destroying; }
    bool IsCreated() const { return m_created; }
    bool IsPanel() const { return m_isPanel; }
    void Show(bool show);
    bool IsVisible() const;
    bool IsActive() const;
    void SetTitle(const char* utf8);
    void Invalidate();
    LViewHandle GetViewHandle() const { return m_viewHandle.load(std::memory_order_acquire); }
    LWindowPeer* GetWindowManager() const { return m_peer; }
    LWindow* GetParentWindow() const { return m_parent; }
    // The window whose native window shows this one: itself for a top-level window
    // (embedded windows come later); null without a native side.
    LWindow* GetTopLevelWindow() { return m_peer ? this : nullptr; }
    int GetPlacement() const { return m_placement; }

    // --- geometry (pixels)
    float GetBackingScale() const;
    // Interface: a control's width changed, its place kept.
    // The control's width in pixels, its height kept (LWindowToolbar.cpp).
    void SetControlWidth(int id, int widthPx);
    void CenterOnScreen();
    void CenterOnParent();
    void GetWindowSizePixels(int* width, int* height) const;
    void GetClientSizePixels(int* width, int* height) const;
    // Places the frame in global pixels; with keepOnScreen the rectangle is kept inside
    // the work area. Marks the placement explicit.
    void SetWindowRect(int x, int y, int width, int height, bool keepOnScreen = false);
    void GetWindowPosPixels(int* x, int* y) const;
    // The visible area of the screen showing the window (the main screen without one)
    // in global pixels; all zero when there is no screen.
    void GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const;
    // Restores what SavePlacement stored (defaults where nothing is), cut to the work
    // area and to the minimum.
    void RestorePlacement(const char* section, int defaultWidth, int defaultHeight, int minWidth, int minHeight,
                          bool defaultMaximized);
    // SavePlacement with the plain window height (list windows).
    void SavePlacementTopLevel(const char* section);
    // Creates the resizable window (titled, closable, resizable) at a size in character
    // units, restores the placement stored under section, and runs it over the window
    // of parentView. False, and the window shown, when it already existed.
    bool CreateChildAndRunModal(LViewHandle parentView, const char* section, int widthChars, int heightChars,
                                int minWidthChars, int minHeightChars);
    const char* GetPlacementSection() const { return m_section.length ? m_section.data : ""; }
    void SetMinSize(int width, int height);
    void SetResizableHandler(LResizable* handler);
    float GetCharWidthPx() const { return m_charWidthPx; }
    float GetCharHeightPx() const { return m_charHeightPx; }
    float GetCharWidthPt() const { return m_charWidthPt; }
    float GetCharHeightPt() const { return m_charHeightPt; }
    // The back-end keeps the character cell current (at creation and scale changes).
    void SetCharacterCell(float widthPx, float heightPx, float widthPt, float heightPt);
    bool GetResizeNotify() const { return m_resizeNotify; }
    void SetResizeNotify(bool notify) { m_resizeNotify = notify; }

    // --- controls: creation (rectangles in points unless a name says pixels)
    // Controls the layout places are made "unplaced", above the visible area.
    bool CreateButtonUnplaced(int id, const char* utf8Text, const LButtonOptions& options);
    // Interface: buttons by kind: unplaced with options, the default one, a plain one at a place.
    bool CreateButtonWithOptions(int id, const LButtonOptions& options) { return CreateButtonUnplaced(id, "", options); }
    // Interface: the default push button, unplaced for the layout.
    bool CreateButtonDefault(int id, const char* utf8Text) { return CreateButtonUnplaced(id, utf8Text, LButtonOptions()); }
    bool CreateButtonEx(int id, const char* utf8Text, const LButtonOptions& options, int x, int y, int w, int h,
                        bool dropDown);
    // Interface: a plain button at a place.
    bool CreateButtonPlain(int id, const char* utf8Text, const LButtonOptions& options, int x, int y, int w, int h) {
        return CreateButtonEx(id, utf8Text, options, x, y, w, h, false);
    }
    bool CreatePushButton(int id, const char* utf8Text, int x, int y, int w, int h);
    // A push button at (0, 0), 96 points wide and one button height tall; the layout
    // moves it.
    bool CreateButton(int id, const char* utf8Text);
    bool CreateOkButton(int x, int y, int w) { return CreateOkButtonWithText("OK", x, y, w); }
    bool CreateOkButtonWithText(const char* utf8Text, int x, int y, int w);
    bool CreateCancelButton(int x, int y, int w);
    bool CreateHelpButton(int x, int y);
    bool CreateCheckBox(int id, const char* utf8Text, int x, int y, int w, int h);
    bool CreateCheckBoxUnplaced(int id, const char* utf8Text) {
        return CreateCheckBox(id, utf8Text, 0, -300, 500, 30);
    }
    bool CreateRadioButton(int id, const char* utf8Text, int x, int y, int w, int h);
    void CreateRadioButtonGroup();
    // Sits behind the other controls; radio buttons made after it form a new group.
    bool CreateGroupBoxAtRect(int id, const char* title, int x, int y, int w, int h);
    bool CreateSeparator(int id, int x, int y, int w);
    bool CreateTrackBar(int id);
    // Interface: a track bar at a rectangle.
    bool CreateTrackBarAtRect(int id, int x, int y, int w, int h, bool vertical);
    bool CreateStaticText(int id, const char* utf8Text);
    bool CreateStaticTextAtRect(int id, const char* utf8Text, const LStaticTextStyle& style, int x, int y, int w,
                                int h);
    bool CreateStaticTextAligned(int id, const char* utf8Text, const LStaticTextStyle& style);
    bool CreateTextInput(int id, const LEditFlags& flags);
    bool CreateTextInputAtRect(int id, const LEditFlags& flags, int x, int y, int w);
    bool CreateUpDownInput(int id, const LEditFlags& flags);
    bool CreateUpDownInputAtRect(int id, const LEditFlags& flags, int x, int y, int w);
    // Pixels; in a window with a toolbar y is lowered by the toolbar's height.
    bool CreateImageAtRect(int id, int x, int y, int w, int h);
    bool CreateProgressBar(int id, int x, int y, int w);
    // An image control at a rectangle of pixels showing a resource image (resourceId 0
    // leaves it empty).
    bool CreateResourceImageControl(int id, int resourceId, int x, int y, int w, int h);
    // Image controls: the image (a control made at zero width or height takes its size),
    // or the resource image of that id (a missing one empties the control).
    void SetControlImage(int id, const LGuiCocoaImage& image);
    void SetImageResource(int id, int resourceId);
    // Buttons: a copy of the image, shrunk proportionally when larger than the button;
    // or the resource image of that id (a missing one leaves the button without image).
    void SetButtonImage(int id, const LGuiCocoaImage& image);
    void SetButtonIcon(int id, int resourceId);
    // A critical message over this window with the product's name and "OK"; returns
    // when it is answered.
    void MessageBoxCritical(const char* utf8Text);
    bool CreateHiddenView(int id);

    // --- edit views (LWindowEditView.cpp): a text view in a scroll view with the id,
    // at a rectangle in points. A single-line view shows no scrollers.
    void CreateEditView(int id, const LEditFlags* flags, int x, int y, int width, int height);
    // At the placeholder rectangle (0, -300, 500, 30) for the layout to place.
    void CreateEditViewDefault(int id, const LEditFlags* flags) { CreateEditView(id, flags, 0, -300, 500, 30); }
    // Interface: the text of an edit view or text input set by id.
    // A plain text input then sends its change command (its id without one) as typing
    // would; a password input, an up/down input and a combo box send nothing, and an
    // edit view only while it has the focus or is a rich-text view.
    void SetEditText(int id, const char* utf8Text) { SetControlText(id, utf8Text); }
    // At most 259 bytes (whole characters) and the NUL; "" for a missing id.
    void GetEditText(int id, char (&text)[260]) const { CopyControlText(id, text, 260); }
    // Interface: the characters an input takes.
    // Text inputs only (not edit views, not inputs with a number formatter): filter
    // decides every edit from the whole proposed text.
    void SetInputFilter(int id, LEditControlFilterFn filter) { SetEditControlFilter(id, filter); }
    // The control with id has the keyboard focus (for an edit view: its caret).
    bool HasFocus(int id) const;

    // --- windows inside windows (LEmbeddedWindow.cpp, LWindowFrames.cpp)
    // Routes page's commands and help to parent (none when null).
    static void LinkEmbeddedWindow(LEmbeddedWindow* page, LWindow* parent);
    // The frame of control id in client pixels, without the corrections MoveControl
    // makes; a top-level window's visible toolbar is taken off y.
    void SetControlFrame(int id, int x, int y, int width, int height);
    // The client area becomes width x height pixels (0 becomes 1), the top-left corner
    // staying where it is; a window in full screen leaves it first.
    void SetClientSize(int width, int height, bool animate);
    // The bottom button row of wizards and other dialogs in the rectangle (pixels):
    // help at the left; Next and Finish sharing the right end; Back and Cancel to their
    // left (Back's place kept when there is no Back).
    void LayoutDialogButtons(int x, int y, int width, int height);
    void SetCreated(bool created) { m_created = created; }

    // --- controls: access by id. A missing id, or a control of another kind, changes
    // nothing and reads as 0, -1, false, "" or null.
    LControlKind GetControlKind(int id) const;
    bool HasControl(int id) const { return GetControlKind(id) != LControlKind::Missing; }
    void SetCheck(int id, int state);
    bool GetCheck(int id) const;
    // Interface: a check box's or radio button's state.
    // On or mixed (-1).
    bool GetButtonState(int id) const;
    void SetDefaultButton(int id);
    void SetCancelButton(int id);
    void SetButtonText(int id, const char* utf8Text);
    void SetButtonCaption(int id, const char* utf8Text) { SetButtonText(id, utf8Text); }
    void SetGroupBoxTitle(int id, const char* utf8Title);
    // Interface: the commands a button sends on its press and its release.
    // The command a click sends instead of the id (the id follows as a second command);
    // -1 is taken only when a down command exists.
    void SetButtonCommandUp(int id, int command);
    // Interface: the command sent on the press.
    // Sent on the press; with one set, the up command goes out on every release.
    void SetButtonCommandDown(int id, int command);
    // The command of a drop-down button's arrow part (-1: none).
    void SetButtonDropDownCommand(int id, int command);
    void SetTrackBarRange(int id, int minimum, int maximum);
    // A vertical slider keeps max + min - pos, so that its top is the minimum.
    void SetTrackBarPos(int id, int pos);
    int GetTrackBarPos(int id) const;
    void SetTrackBarChangeCommand(int id, int command);
    // While the user drags the knob its value shows in a tip under it (off at creation).
    void SetTrackBarShowToolTip(int id, bool show);
    void SetStaticText(int id, const char* utf8Text);
    void SetControlText(int id, const char* utf8Text);
    void SetControlTextLong(int id, const LStringLongTemplate<char>& text);
    void SetControlInt(int id, int value);
    // Fills buffer (emptied first, cut on a character boundary) and returns it; null
    // when no control has id.
    char* CopyControlText(int id, char* buffer, int length) const;
    void GetControlText(int id, char (&text)[260]) const { CopyControlText(id, text, 260); }
    // Spaces (not tabs) removed at the end, then at the start.
    void GetControlTextTrimmed(int id, char (&text)[260]) const;
    void GetControlTextLong(int id, LStringLongTemplate<char>& out) const;
    // The text read as a decimal integer (0 when it is not a number).
    int GetControlInt(int id) const;
    void GetLabelText(int id, char (&text)[260]) const;
    void GetButtonText(int id, char (&text)[260]) const;
    void SetPlaceholderText(int id, const char* utf8Text);
    void SetInputPrompt(int id, const char* utf8Text) { SetPlaceholderText(id, utf8Text); }
    void SetTextChangeCommand(int id, int command);
    // Text inputs: the longest text the user may type or paste (0: no limit).
    void SetMaximumTextLength(int id, uint64_t length);
    // The owner decides every edit of input id; a null filter refuses them all.
    void SetEditControlFilter(int id, LEditControlFilterFn filter);
    // The text of input id changed (typed or set) since it was made.
    bool IsTextChanged(int id) const;
    void SetUpDownRange(int id, int minimum, int maximum, int step);
    void SetUpDownValue(int id, int value);
    // Decimal range and step, and whether the input takes decimal numbers.
    void SetUpDownRangeDecimal(int id, double minimum, double maximum, double step);
    void SetUpDownDecimalFormat(int id, bool decimal);
    // The value cut to the range.
    int GetUpDownValue(int id) const;
    // Interface: a progress bar's position and its indeterminate run.
    // progress 0..100.
    void SetProgressBarPos(int id, int percent);
    // Interface: a bar that moves by itself, and whether it does.
    // An indeterminate bar moves by itself until switched back.
    void EnableProgressBarIndeterminate(int id, bool indeterminate);
    // Interface: whether the bar moves by itself.
    bool IsProgressBarIndeterminate(int id) const;
    void ShowControl(int id, bool show);
    void ShowControlRange(int first, int last, bool show);
    // Enabling never overrides a disabled window; disabling always works.
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    bool IsControlShown(int id) const;
    // Return for a push button, the keyboard focus for any other control.
    void SetDefaultControl(int id);
    // Interface: whether a control has the keyboard focus.
    bool IsViewFocused(int id) const;
    void SetControlFont(int id, const LGuiFont& font);
    void SetControlTextColor(int id, const LRGBColor& color);
    // Static texts: a background in the colour when its opacity is above 0.
    void SetStaticTextBackground(int id, const LGuiColorAlpha& colour);
    // The whole text of a text input or edit view selected.
    void SelectAllText(int id);
    // The 'ok  ' drop-down button titled "OK" (unplaced); the default button.
    bool AddOkDropDownButton();
    // The font set on control id; false when it has none of its own.
    bool GetControlFont(int id, LGuiFont& out) const;

    // --- controls: geometry (client pixels)
    bool MoveControl(int id, int x, int y, int width, int height);
    bool GetControlRect(int id, int* x, int* y, int* width, int* height) const;
    void MoveControlBy(int id, int dx, int dy);
    int GetButtonWidth(int id) const;
    // Places the status bar (control 800) along the bottom of view's window and takes
    // its height off *height while it is shown.
    static void LayoutStatusBar(LViewHandle view, int* width, int* height);
    // Interface: the button row with one more button at its left.
    // The button row with one more button or check box at the left of Cancel.
    void LayoutButtonRowWithExtra(int extraId, int x, int y, int width, int height);

    // --- tab strips (rectangles in points)
    bool CreateTabViewAtRect(int id, int x, int y, int w, int h);
    bool CreateTabView(int id, int x, int y, int w, int h) { return CreateTabViewAtRect(id, x, y, w, h); }
    void InsertTab(int id, const char* utf8Label, int index);
    void DeleteAllTabs(int id);
    // Past the end: the last tab. Sends the selected command (when set) as a click does.
    void SelectTab(int id, int index);
    // The selected tab (-1: none or not a tab view).
    int GetSelectedTab(int id) const;
    // The label cut on a character boundary; "" when id is no tab view.
    char* GetTabLabel(int id, int index, char (&text)[260]) const;
    // What the tabs take above the pages, in pixels (0: not a tab view).
    int GetTabHeight(int id) const;
    void SetTabSelectedCommand(int id, int command);
    // Tab views made above the visible area for the layout to place; a null-terminated
    // list of labels inserted from index 0 on; removal, count and current tab. Nothing
    // (or 0) when id is no tab view (LWindowTabOperations.cpp).
    bool CreateTabViewDefault(int id) { return CreateTabViewAtRect(id, 0, -300, 500, 30); }
    void InsertTabs(int id, const char* const* labels);
    void RemoveTab(int id, int index);
    int GetTabCount(int id) const;
    int GetCurrentTab(int id) const;
    // The text of a string object; a missing or empty one gives "".
    void SetControlTextSafe(int id, const LStringLongTemplate<char>* text);

    // --- item lists (a grid of pictures with captions in a scroll view); every wrapper
    // does nothing and answers -1, 0 or "" when id has no list
    bool ItemListBind(int id, int style);
    // Points.
    bool CreateItemListControl(int id, int x, int y, int w, int h);
    LItemListControl* ItemListGet(int id) const;
    void ItemListInit(int id);
    // Interface: item-list operations: groups, icons, selection by text.
    int ItemListAddItemToGroup(int id, const char* caption, int image, void* data, int groupId);
    // The window keeps no image: the list takes it over.
    int ItemListAddItem(int id, const char* caption, std::unique_ptr<LGuiCocoaImage> image, void* data, int imageWidth,
                        int imageHeight, int groupId);
    // Icons of the table's resource ids (a null text ends it); sizes when not 0.
    struct ItemListIcon {
        const char* text;
        int iconId;
    };
    // Interface: the icons the items draw from.
    void ItemListLoadIcons(int id, const ItemListIcon* table, int iconWidth, int iconHeight);
    void ItemListSelect(int id, int index);
    // Interface: the item of a text selected, and the selection read.
    void ItemListSelectByText(int id, const char* text);
    int ItemListGetSelection(int id) const;
    void ItemListGetSelectedText(int id, char (&text)[260]) const;
    void ItemListEnsureVisible(int id, int index);
    // Unbinds and deletes the list.
    void ItemListDestroy(int id);

    // --- hyperlinks: a click opens the address, or sends the id when there is none
    bool CreateHyperLinkUnplaced(int id, const char* utf8Text, bool underline = true);
    // Pixels.
    bool CreateHyperLinkAtRect(int id, const char* utf8Text, const char* url, int x, int y, int w, int h);
    // Points; alignment 0 left, 1 centre, 2 right (others: left).
    bool CreateHyperLinkAligned(int id, const char* utf8Text, const char* url, int alignment, int x, int y, int w,
                                int h);
    bool CreateHyperLinkLine(int id, const char* utf8Text, const char* url, int alignment, int x, int y, int w);
    // An empty address removes it.
    void SetHyperLinkURL(int id, const char* url);
    void SetHyperLinkText(int id, const char* utf8Text);
    void SetHyperLinkColor(int id, const LRGBColor& color);

    // --- command-link buttons: a click posts the id
    bool CreateCommandLinkButton(int id, const char* utf8Title, const char* utf8Note);
    // Pixels; 0 x 0 when id is no command-link button.
    void GetCommandLinkButtonSize(int id, int* width, int* height) const;

    // --- date-time pickers: values are seconds since 1970
    bool CreateDateTimePicker(int id, int flags);
    bool CreateDateTimePickerAtRect(int id, int x, int y, int w, int flags);
    // The program's value sends no command.
    void SetDateTime(int id, int64_t seconds);
    int64_t GetDateTime(int id) const;
    void SetDateTimePickerToNow(int id);
    // Sent before and after a change by the user is stored (-1: only a refresh).
    void SetDateTimeChangeCommand(int id, int command);

    // --- bubble tips: what is wrong with an entry, next to it
    // Hides the current tip, then shows text at control id (nothing when no control
    // has id). The icon kind and title are accepted and not shown.
    void ShowBubbleTip(int id, const char* utf8Text, int iconKind = 2, const char* title = nullptr);
    // The window's tip at a point in global pixels.
    void ShowOwnBubbleTip(const char* utf8Text, int x, int y);
    bool IsBubbleTipShown() const;
    // The control the tip points at (0: none).
    int GetBubbleTipControl() const;

    // --- pull-down lists (LWindowPullDownLists.cpp). Indexes count entries from 0,
    // separators not counted; a wrong id does nothing and answers -1 (indexes, counts)
    // or 0 (data). Rectangles in points.
    bool CreatePullDownList(int id);
    // height + 3 points tall; the new list (null when it could not be made).
    LPullDownList* CreatePullDownListAtRect(int id, int x, int y, int width, int height);
    int AddPullDownItem(int id, const char* utf8Text);
    // A null-terminated array.
    void AddPullDownItems(int id, const char* const* texts);
    int InsertPullDownItem(int id, int index, const char* utf8Text);
    void DeletePullDownItem(int id, int index);
    void ClearPullDown(int id);
    int GetPullDownItemCount(int id) const;
    void SetPullDownItemData(int id, int index, int64_t data);
    int64_t GetPullDownItemData(int id, int index) const;
    int FindPullDownItemByData(int id, int64_t data) const;
    int FindPullDownItem(int id, const char* utf8Text) const;
    // Only when the list has entries.
    void SelectPullDownItem(int id, int index);
    // The first entry with exactly this title, else entry 0; sends no command.
    void SelectPullDownItemByTitle(int id, const char* utf8Text);
    int GetPullDownSelection(int id) const;
    // The selected title (shortened to the control's width); "" when none.
    void GetPullDownText(int id, char (&text)[260]) const;
    // The command a pick by the user sends (the id by default).
    void SetPullDownSelectionCommand(int id, int command);
    // Sent before the list's menu opens, so the window can fill it; any control.
    void SetPullDownOpenCommand(int id, int command);
    // The font families, each shown in its own font.
    void FillFontList(int id);
    // Empties the list, adds the remembered entries and selects the first.
    void LoadPullDownRecent(int id, const char* section);
    // Remembers the selected title first in the section's list.
    void SavePullDownRecent(int id, const char* section);
    // The list's own interface (null when id is no pull-down list).
    LPullDownList* GetPullDownList(int id) const;

    // Always 24 points tall.
    bool CreateComboBoxAtRect(int id, int x, int y, int width);
    void SetComboBoxExtended(int id, bool on);
    // A text already in the list answers its position; an image index above 0 on a box
    // that is not extended answers -1.
    int AddComboBoxItem(int id, const char* utf8Text, int image, int selectedImage, uint64_t data);
    // Interface: a combo box row put in at an index.
    int InsertComboBoxItem(int id, int position, const char* utf8Text);
    // The field's text stays.
    void DeleteAllComboBoxItems(int id);
    void SelectComboBoxItemByText(int id, const char* utf8Text);
    void SetComboBoxFocus(int id);
    // Sent before the list drops down, so the window can fill it.
    void SetComboBoxDropdownCommand(int id, int command);
    // Sent on every change of the text; any control (the text-change slot).
    void SetComboBoxTextChangeCommand(int id, int command);
    int AddComboItem(int id, const char* utf8Text);
    void AddComboItems(int id, const char* const* texts);
    void SelectComboItem(int id, int index);
    // Item index of the first row with exactly this text; -1 when none.
    int FindComboItem(int id, const char* utf8Text) const;
    void GetComboText(int id, char (&text)[260]) const;
    // Only when it differs from the field's text: sets it and selects the row with it.
    void SetComboText(int id, const char* utf8Text);
    int GetComboItemCount(int id) const;
    void SetComboPrompt(int id, const char* utf8Text);
    void SetComboSelectionChangeCommand(int id, int command);
    // The separator entry (30 dashes), not counted by item indexes.
    void AddComboSeparator(int id);
    // The entry at an item index ("" when there is none or id is no combo box).
    void GetComboItemText(int id, int index, char (&text)[260]) const;
    // The selected entry's item index; -1 when none is (typed text matching no entry)
    // or id is no combo box.
    int GetComboSelection(int id) const;
    // Empties the list, adds the remembered entries and selects the last field text.
    void LoadComboRecent(int id, const char* section);
    // Remembers the field's text first in the section's list (and as the field text).
    void SaveComboRecent(int id, const char* section);

    // --- alerts, modal over this window
    // Critical style: title as the heading, text under it, one "OK".
    void MessageBox(const char* text, const char* title);
    // Warning style under the heading "Orvanta".
    void MessageBoxWarning(const char* text);
    // Interface: an information box with one OK button.
    void MessageBoxInfo(const char* text, const char* title);

    // --- measuring (pixels, rounded up)
    int MeasureTextWidth(const char* utf8Text) const;
    int MeasureCheckBoxWidth(int id) const;
    // Height of text wrapped at width in font: n lines of the point size with a third
    // of it between them and at both ends.
    int MeasureWrappedTextHeight(const LGuiFont& font, const char* utf8Text, int width) const;
    int MeasureTextHeight(const char* utf8Text, int width) const;
    // The wrapped height of text in the font of control id: the system label font for
    // an id of 0 or below or a control without a font of its own; 0 when a positive id
    // names no control.
    int MeasureTextHeightInControlFont(int id, const char* utf8Text, int width) const;
    // The same for the control's own text.
    int MeasureControlTextHeight(int id, int width) const;

private:
    void ForgetPeer();
    // The one path every control takes to the back-end; rectangle in points, or in
    // pixels when pixels is set.
    bool CreateControlFromRequest(LControlRequest request, bool pixels);
    void WritePlacement(const char* section, int height);
    // The title of control id into text when the accessor serves its kind, else "".
    void CopyTitle(int id, bool served, char (&text)[260]) const;

    std::atomic<LViewHandle> m_viewHandle{0};
    LWindowPeer* m_peer = nullptr;
    LWindow* m_parent = nullptr;  // the window this one was run over
    bool m_destroying = false;
    bool m_isPanel = false;
    bool m_isTopLevel = false;
    bool m_created = false;
    bool m_modal = false;
    bool m_modalEnded = false;
    int m_modalResult = kCommandCancel;
    bool m_resizeNotify = true;
    int m_placement = kPlacementNone;
    float m_charWidthPx = 8;
    float m_charHeightPx = 17;
    float m_charWidthPt = 8;
    float m_charHeightPt = 17;
    LStringLongTemplate<char> m_section;
};

// Height a visible toolbar takes from the top of the view's window (0 without one).
int LWindowGetContentTopInset(LViewHandle view);
class LPaintControl;
// Interface: where a painted control stands in its top-level window, for placing a
// pop-up beside it; nothing is scrolled or moved.
// The control's view's top-left corner in pixels of its top-level window's client
// area (a visible toolbar's height included); false without a window.
bool LWindowScrollToChild(const LPaintControl* control, int* x, int* y);

// Opens a help topic for the window of view. Does nothing until the help viewer sets
// its opener; tests set their own.
using LOpenHelpTopicFn = void (*)(LViewHandle view, const char* topic);
void LSetOpenHelpTopic(LOpenHelpTopicFn opener);
void LWindowOpenHelpTopic(LViewHandle view, const char* topic);
