#pragma once
// The base of every window that lists rows (the record lists, previews, the report
// view): a resizable modal dialog with a toolbar, a status bar along the bottom, an info
// bar at the top of the content, keyboard shortcuts and a remembered placement. It also
// holds what every record list does alike: its settings names, select mode, find and
// find next, the context menu, the refill timer with the selection kept by position,
// and the summary line. Main thread.
#include <cstddef>
#include <cstdint>

#include "framework/core/LTimerMap.h"
#include "framework/gui/LInfoBar.h"
#include "framework/gui/LKeyDialog.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LStatusBar.h"
#include "framework/gui/LToolBar.h"

class LListWindow;
class LListViewSorter;
struct LCurrencyFormat;

// The program's handler of the help and web commands every list window offers (98,
// 9002, 9005-9014, 9090); installed at start-up. False: the command was not taken.
using LListWindowCommandHandler = bool (*)(LListWindow& window, int command);
void LListWindowSetCommandHandler(LListWindowCommandHandler handler);

// The status bar's first part until a list's first fill.
constexpr const char* kListWindowBanner = "Orvanta 12.17";

// One item of a list's context menu; command 0 is a separator.
class LPopupMenu;

struct LListMenuEntry {
    int command = 0;
    const char* title = nullptr;
    bool enabled = true;
};

// A list's own wording of find and find next.
struct LListFindTexts {
    const char* dialogTitle;    // "営業担当者を検索"
    const char* notFoundTitle;  // "営業担当者が見つかりませんでした"
    const char* notFoundText;   // "「%s」に一致する情報は見つかりませんでした。"
    const char* endText;        // "「%s」に一致する営業担当者はこれ以上見つかりませんでした。"
};

class LListWindow : public LKeyDialog,
                    public LResizable,
                    public LToolBar,
                    public LStatusBar,
                    public LTimerReceiver {
public:
    static constexpr int kRefillTimerId = 1;
    static constexpr int kCommandCloseLikeCancel = 801;
    static constexpr int kCommandContextMenu = 1021;
    static constexpr int kCommandSelectionChanged = 1022;

    LListWindow();
    ~LListWindow() override;

    // Makes the window widthChars x (heightChars + 10) character cells (the screen
    // clamps both), keeps windowName for the placement and the toolbar, restores the
    // stored placement and runs the window modally over the window of parentView.
    // True when it ended with OK; false at once when the window already exists.
    bool CreateAndRunModal(LViewHandle parentView, const char* name, int widthChars, int heightChars,
                           int minWidthChars, int minHeightChars);
    // The window's toolbar: its items, a flexible space and "ヘルプ", tooltips with the
    // item's shortcut; the frame stays where it was. Nothing for an empty table.
    void CreateToolBar(const LToolBarItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount);
    // The area left for the window's own controls (pixels): below a visible toolbar,
    // above the status bar, below a shown info bar.
    void GetClientArea(int* left, int* top, int* width, int* height);
    // The client area (GetClientArea) handed to the layout; with a list control and no
    // layout of its own the window's layout becomes that one list filling the area.
    virtual void OnLayout(int width, int height);
    void OnResize(int clientWidth, int clientHeight) override { OnLayout(clientWidth, clientHeight); }
    LResizable* GetResizablePart() override { return this; }
    // Maximized, X, Y, Width and Height of the frame in pixels.
    void SavePlacement(const char* section) override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    // A list only shows what is stored: the program's quit closes it.
    bool EndsWithQuit() const override { return true; }
    // Agrees outside select mode; in it, takes the one selected row (TakeSelection) or
    // shows the pick tip at the list and keeps the window open.
    bool OnOK() override;
    // The status bar (banner in its first part) and the hidden info bar; the record
    // lists call it first from their own OnInit.
    void OnInit() override;
    // Stops the timers, saves the list's column widths and the placement, releases the
    // tips and the key table.
    void OnDestroy() override;
    // The refill timer: FillList.
    void OnTimer(int id) override;

    // --- the record lists' shared habits
    // "<stem>ListWithSelect" or "<stem>ListWithoutSelect" for the toolbar,
    // "<stem>ListColumnWidths" for the widths, "<stem>ListSortSettings" for the sorter.
    void SetSettingsStem(const char* stem, bool selectMode);
    // A window whose settings names do not follow the stem's pattern.
    void SetSettingsNames(const char* widthsSection, const char* sortName);
    const char* GetColumnWidthsSection() const { return m_widthsSection; }
    const char* GetSortSettingsName() const { return m_sortName; }
    bool IsSelectMode() const { return m_selectMode; }
    // Select mode's wording when OK finds no single row ("請求書を選択してください") and
    // the column holding the record id handed back.
    void SetPickTip(const char* tip, int idColumn = 0) {
        m_pickTip = tip;
        m_idColumn = idColumn;
    }
    // The list view the base saves and searches (101 or 121).
    void SetListControl(int id) { m_listId = id; }
    // Writes the version banner into the status bar's first part.
    void ShowBanner();

    // Arms the refill timer with no delay: several arms in one loop pass give one fill.
    void ArmRefill();
    virtual void FillList() {}
    // The index of the first selected row before a fill (-1 for none), and after it the
    // same position selected again and scrolled to.
    int RememberSelectedPosition() const;
    void RestoreSelectedPosition(int row);

    // The summary line: format holds %d (rows) and %s (amount).
    void ShowSummary(const char* format, int count, int64_t sum, const LCurrencyFormat& currency);
    // With more than one selected row: their count and the sum of their amount cells
    // in the summary line; false (nothing written) otherwise.
    bool ShowSelectionSummary(const char* format, int amountColumn, const LCurrencyFormat& currency);

    // Find (asks for the text, searches from the top) and find next (from after the
    // last hit); columns end with -1. Nothing without rows.
    void Find(const int* columns, const LListFindTexts& texts);
    void FindNext(const int* columns, const LListFindTexts& texts);
    // Shows the row a search found and notes where the next one starts; without one
    // (row < 0) starts over from the top and says so with format (given the text) and title.
    void ShowFindResult(int row, const char* format, const char* title);

    // A context menu built anew at the mouse, each item with its shortcut from the
    // mode's table.
    void ShowContextMenu(const LListMenuEntry* entries, size_t count);
    // Called by ShowContextMenu after the entries: a list's submenus go at the end.
    virtual void AddContextSubmenus(LPopupMenu& menu) {}

    // Select mode: with exactly one selected row its id (column idColumn) goes to
    // selectedId and the window closes ('not!'); false otherwise.
    bool TakeSelection(int idColumn = 0);

    const char* windowName = "";
    char findText[260] = "";
    unsigned findPosition = 0;
    char selectedId[260] = "";
    LInfoBar<LListWindow> infoBar;

protected:
    LTimerMap& Timers() { return m_timers; }

private:
    char m_windowName[260] = "";
    char m_widthsSection[300] = "";
    char m_sortName[300] = "";
    bool m_selectMode = false;
    int m_listId = 0;
    const char* m_pickTip = nullptr;
    int m_idColumn = 0;
    const LKeyToCommandMap* m_keys = nullptr;
    size_t m_keyCount = 0;
    LTimerMap m_timers{this};
};
