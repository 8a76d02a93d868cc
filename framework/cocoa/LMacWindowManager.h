#pragma once
// The delegate of one native window: turns GTK's signals (delete-event,
// notify::is-active, window-state-event, configure-event, notify::scale-factor,
// key-press-event) into the LWindow's operations, keeps the window's character cell,
// and is the window layer's LWindowPeer for it. Main thread only.
//
// The operations named after the window system's notifications are public so that a
// caller (and a test) can drive the delegate the way the window system does.
#include <cstdint>
#include <vector>

#include "framework/cocoa/LCocoaWindowImpl.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LWindowPeer.h"

class LCocoaControlImpl;
class LCocoaTooltipImpl;
class LCocoaView;
class LCocoaWindowContentView;
class LWindow;
struct LCocoaApplicationDelegate;
typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;
typedef struct _GtkAccelGroup GtkAccelGroup;

class LMacWindowManager : public LWindowPeer {
public:
    LMacWindowManager(LWindow* window, int widthPx, int heightPx, unsigned styleMask, bool isPanel,
                      LMacWindowManager* parent);
    ~LMacWindowManager() override;

    // An embedded window's is its host's.
    GtkWindow* GetGtkWindow() const { return m_impl ? m_impl->Window() : m_host->GetGtkWindow(); }
    LCocoaWindowImpl* GetWindowImpl() const { return m_impl; }
    LCocoaWindowContentView* GetContentView() const { return m_contentView; }
    LWindow* GetLWindow() const { return m_window; }
    static LMacWindowManager* FromGtkWindow(GtkWindow* window);
    // A plain Return in a widget that would keep it (an entry activates, a list view
    // activates its row) offered to the window's shortcuts first, as the native field
    // editor and table pass Return up; true when the window took it.
    static bool OfferReturnToWindow(GtkWidget* widget, GdkEvent* keyPress);
    // The modal run innermost now, or null.
    static LMacWindowManager* CurrentModal();
    // Whether the user's input may reach window while the innermost modal run is open
    // (always true without one); the rule is written at BeginModalRun.
    static bool TakesInputDuringModalRun(GtkWindow* window);

    // --- delegate operations
    // The close box: asks OnCancel; the window closes only through LWindow::Close.
    bool WindowShouldClose();
    // Escape: 'not!' to the window when it closes by Escape.
    bool Cancel();
    void WindowDidBecomeKey();
    void WindowDidResignKey();
    void WindowDidResize(const LResizableFrame& before, const LResizableFrame& after);
    // Window-state changes as GTK reports them (fullscreen, maximised, iconified).
    void WindowStateChanged(bool fullScreen, bool zoomed, bool miniaturized);
    // Who answers the main window's iconify and restore (LCocoaApplication.h).
    static void SetApplicationDelegate(LWindow* mainWindow, const LCocoaApplicationDelegate& delegate);
    void WindowDidExitFullScreen();
    void WindowDidChangeBackingScale(int oldScale, int newScale);
    void ToggleFullScreen();
    // Test seam: the tests read whether the window fills its screen through it.
    bool IsWindowInFullScreen() const { return m_fullScreen; }
    void UpdateCharacterSize();
    // Windows shown inside this one share its character cell.
    void AddEmbeddedWindow(LWindow* window);
    // Shows bar (a GtkMenuBar) above the client area, whose size stays as it was, and
    // activates the bar's shortcuts in this window; null takes the bar away.
    void SetMenuBar(GtkWidget* bar, GtkAccelGroup* shortcuts);
    GtkWidget* GetMenuBar() const { return m_menuBar; }
    // The toolbar band between the menu bar and the content view (null removes it); the
    // content view keeps its size (LMacWindowManagerToolbar.cpp).
    void SetToolbar(GtkWidget* toolbar);
    GtkWidget* GetToolbar() const { return m_toolbar; }
    // Shows or hides the band, keeps the content's size and lays the window out again.
    void ShowToolbarBand(bool show);
    // Points the shown toolbar takes (0 without one or hidden).
    int ToolbarHeight() const;
    void RemoveEmbeddedWindow(LWindow* window);

    // --- LWindowPeer
    bool IsContentViewInWindow() const override;
    void CloseWindow() override;
    bool IsVisible() const override;
    bool IsActive() const override;
    void Show(bool show) override;
    void SetTitle(const char* utf8) override;
    void SetClosable(bool closable) override;
    void SetEnabled(bool enabled) override;
    float GetBackingScale() const override { return float(m_backingScale); }
    void ResignFirstResponder() override;
    void Invalidate() override;
    void GetWindowSizePixels(int* width, int* height) const override;
    void GetClientSizePixels(int* width, int* height) const override;
    void GetWindowPosPixels(int* x, int* y) const override;
    void SetWindowRectPixels(int x, int y, int width, int height) override;
    void GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const override;
    void CenterOnScreen() override;
    void CenterOnPeer(LWindowPeer* parent) override;
    int GetContentTopInset() const override;
    void SetMinSizePixels(int width, int height) override;
    void SetResizableHandler(LResizable* handler) override { m_resizable = handler; }
    bool IsZoomed() const override { return m_zoomed; }
    void Zoom(bool zoom) override;
    void Miniaturize() override;
    bool IsMiniaturized() const override { return m_miniaturized; }
    void Deminiaturize() override;
    void SetKeyEventMonitor(LKeyEventMonitor* monitor) override;
    void SetParentPeer(LWindowPeer* parent) override;
    void SetCommandRoutingPeer(LWindowPeer* parent) override;
    LWindow* FindCommandTarget() const override;
    void SetModalLevel(bool modal) override;
    void SetCloseWindowByEsc(bool close) override { m_closeWindowByEsc = close; }
    void BeginModalRun() override;
    void EndModalRun() override;
    bool IsWindowEnabled() const override { return m_impl->IsEnabled(); }
    bool IsResizableStyle() const override { return m_resizableStyle; }
    // Controls (LMacWindowManagerControls.cpp).
    bool CreateControl(const LControlRequest& request) override;
    void StartRadioGroup() override;
    LControlKind GetControlKind(int id) const override;
    bool MoveControl(int id, int x, int y, int width, int height) override;
    bool GetControlRect(int id, int* x, int* y, int* width, int* height) const override;
    bool IsControlShown(int id) const override;
    void ShowControl(int id, bool show) override;
    bool IsControlEnabled(int id) const override;
    void EnableControl(int id, bool enable) override;
    int GetControlNaturalWidth(int id) const override;
    int GetControlState(int id) const override;
    void SetControlState(int id, int state) override;
    void SetButtonKeyEquivalent(int id, const char* key) override;
    bool SetButtonHoverBorder(int id, bool hoverOnly) override;
    // Test seam: the tests read the button's border and arrow through it.
    bool IsButtonHoverBorder(int id) const override;
    bool IsDropDownButton(int id) const override;
    bool SetButtonCustomDraw(int id, LCoolButtonContainer* painter) override;
    void SetButtonCommand(int id, LButtonCommand which, int command) override;
    void SetControlText(int id, const char* utf8) override;
    void GetControlText(int id, LStringLongTemplate<char>& out) const override;
    void SetControlPlaceholder(int id, const char* utf8) override;
    double GetControlValue(int id, LControlValue which) const override;
    void SetControlValue(int id, LControlValue which, double value) override;
    bool IsControlVertical(int id) const override;
    void SetControlChangeCommand(int id, int command) override;
    void SetControlDecimalFormat(int id, bool decimal) override;
    void SetControlFont(int id, const LGuiFont& font) override;
    void SetControlTextColor(int id, const LRGBColor& color) override;
    void SetControlBackgroundColor(int id, const LRGBColor& color) override;
    void SelectControlText(int id, int start, int end) override;
    bool GetControlFont(int id, LGuiFont& out) const override;
    void SetControlMaximumTextLength(int id, uint64_t length) override;
    void SetControlEditFilter(int id, LEditControlFilterFn filter, LWindow* window) override;
    bool IsControlTextChanged(int id) const override;
    void SetTrackBarShowToolTip(int id, bool show) override;
    bool GetCommandLinkButtonSize(int id, int* width, int* height) const override;
    void InsertTab(int id, const char* utf8Label, int index) override;
    void RemoveTab(int id, int index) override;
    int GetTabCount(int id) const override;
    void SelectTab(int id, int index) override;
    int GetCurrentTab(int id) const override;
    void GetTabLabel(int id, int index, LStringLongTemplate<char>& out) const override;
    int GetTabHeightPoints(int id) const override;
    void SetHyperLinkURL(int id, const char* url) override;
    void SetHyperLinkColor(int id, const LRGBColor& color) override;
    void SetControlImage(int id, const LGuiCocoaImage& image) override;
    void ShowBubbleTipAtControl(int id, const char* utf8) override;
    void ShowBubbleTipAtPixel(const char* utf8, int x, int y) override;
    void HideBubbleTip() override;
    int GetBubbleTipControl() const override;
    bool IsBubbleTipShown() const override;
    // The window's tip, made on first use (LMacWindowManagerTips.cpp).
    LCocoaTooltipImpl* BubbleTip();
    int GetFocusedControl() const override;
    void FocusControl(int id) override;
    void BringToFront() override;
    int MeasureTextWidth(const char* utf8) const override;
    int CountWrappedLines(const LGuiFont& font, const char* utf8, int widthPx) const override;
    LEventView* GetContentEventView() const override;
    LEventView* GetControlEventView(int id) const override;
    bool AddPaintControlView(int id, bool withScrollers) override;
    LNativeScrollView* GetNativeScrollView(int id) const override;
    void SetControlCommand(int id, int which, int command) override;
    void LoseEditControlFocus() override;
    // List and tree views (LMacWindowManagerLists.cpp).
    bool CreateListView(int id, const LListFlags& flags, double x, double y, double width, double height) override;
    bool InitListViewColumns(int id, const LVColDynamicGlobal* columns, const char* section = nullptr) override;
    void SetRightClickCommand(int id, int command) override;
    LListViewControl* GetListViewControl(int id) const override;
    void DetachListViewManager(int id) override;
    bool CreateTreeView(int id, uint32_t flags) override;
    bool AttachTreeViewManager(int id) override;
    LTreeViewControl* GetTreeViewControl(int id) const override;
    // The on-screen list or tree view in the scroll view with id, or null.
    class LCocoaOutlineGtkView* FindOutlineView(int id) const;
    void SetControlToolTip(int id, const char* utf8) override;
    void HideToolTip() override;
    int GetTitleBarHeight() const override;
    // Pull-down lists, combo boxes and up/down inputs (LMacWindowManagerChoices.cpp).
    LPullDownList* GetPullDownList(int id) const override;
    LComboBoxView* GetComboBoxView(int id) const override;
    LCocoaComboBoxManager* GetComboBoxManager(int id) const override;
    LUpDownInputView* GetUpDownInputView(int id) const override;
    void FillFontList(int id) override;
    // The list controls of a request (null for other kinds).
    LCocoaControlImpl* CreateListControl(const LControlRequest& request);
    void LeaveFullScreen() override;
    bool SetFrameOnExitingFullScreen(int x, int y, int width, int height) override;

protected:
    // A window shown inside host's content view: no native window of its own.
    LMacWindowManager(LWindow* window, LMacWindowManager* host);
    LMacWindowManager* m_host = nullptr;

private:
    friend class LEmbeddedWindowPeer;
    static int OnDelete(GtkWidget*, GdkEvent*, void* self);
    static int OnKeyPress(GtkWidget*, GdkEvent*, void* self);
    static int OnUnhandledKey(GtkWidget*, GdkEvent*, void* self);
    static int OnConfigure(GtkWidget*, GdkEvent*, void* self);
    static int OnMapped(GtkWidget*, GdkEvent*, void* self);
    static int OnWindowState(GtkWidget*, GdkEvent*, void* self);
    static void OnActiveChanged(void* object, void* request, void* self);
    static void OnScaleChanged(void* object, void* request, void* self);
    static void RunExitAction(void* data);
    static void ClearResignDone(void* data);
    void FinishClose();
    void ApplyGeometryHints();
    LCocoaControlImpl* FindControl(int id) const;
    // Points the menu bar and a shown toolbar take above the content view.
    int MenuBarHeight() const;
    void EnsureFrameBox();
    // The window sized to the content view's frame plus the bands above it.
    void KeepContentSize();

    LWindow* m_window;
    LResizable* m_resizable = nullptr;
    LCocoaWindowImpl* m_impl;
    LCocoaWindowContentView* m_contentView;
    bool m_resizableStyle;
    bool m_titled;
    int m_backingScale = 1;
    float m_charWidthPixels = 0, m_charHeightPixels = 0, m_charWidthPoints = 0, m_charHeightPoints = 0;
    LResizableFrame m_frame;  // points, y down, as GTK last reported it
    bool m_haveFrame = false;
    int m_minWidth = 1, m_minHeight = 1;  // points
    bool m_fullScreen = false;
    bool m_zoomed = false;
    bool m_miniaturized = false;
    // The window's key monitor and its two signal handlers (LMacWindowManagerKeyMonitor.cpp).
    LKeyEventMonitor* m_keyMonitor = nullptr;
    unsigned long m_keyMonitorHandlers[2] = {0, 0};
    unsigned m_lastMonitoredKey = 0;
    static int OnMonitoredKey(GtkWidget* widget, GdkEvent* event, void* self);
    bool m_togglingFullScreenOut = false;
    bool m_closeOnExitingFullScreen = false;
    bool m_hideOnExitingFullScreen = false;
    bool m_redrawOnExitingFullScreen = false;
    bool m_frameOnExitingFullScreen = false;
    int m_exitFrame[4] = {};  // global pixels
    bool m_closeWindowByEsc = false;
    bool m_closing = false;
    bool m_firstResponderResignDone = false;  // for the rest of this loop turn
    uint64_t m_serial;
    uint64_t m_modalRun = 0;  // the number of its latest modal run
    LCocoaView* m_radioGroup = nullptr;  // the current radio group (owned by the content view)
    std::vector<LWindow*> m_embeddedWindows;  // not owned
    LCocoaTooltipImpl* m_bubbleTip = nullptr;
    int m_bubbleTipControl = 0;
    GtkWidget* m_frameBox = nullptr;           // menu bar above content view, once a bar came
    GtkWidget* m_menuBar = nullptr;            // not owned: the menu's creator keeps it
    GtkAccelGroup* m_menuShortcuts = nullptr;  // not owned
    GtkWidget* m_toolbar = nullptr;            // not owned: its LCocoaToolbarImpl keeps it
};
