/*
 * Carries a row-listing window from creation to its end. OnInit sets up the status and info bars,
 * and each layout pass gives the content whatever area the bars leave. The settings names have to
 * be set before the first layout that places the list, and OnDestroy uses them again to save the
 * column widths. Find and FindNext share findText and findPosition. In select mode OK puts the
 * picked id in selectedId and closes the window through a posted Cancel.
 */
#include "framework/gui/LListWindow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LGUILayoutTextTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LWindowCommands.h"

namespace {

// While this is null, the program commands are still consumed in OnCommand but have no effect.
LListWindowCommandHandler g_handler = nullptr;

constexpr int kCommandRelatedPrograms = 98;

bool IsProgramCommand(int id) { return id == 9002 || (id >= 9005 && id <= 9014) || id == 9090; }

// Bytes with ASCII letters folded: the search of every record list.
bool ContainsFolded(const char* cell, const char* text) {
    std::string a(cell), b(text);
    for (char& c : a)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    for (char& c : b)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    // An empty text would be found at position 0 of any cell; FindRowContaining turns it away
    // beforehand.
    return a.find(b) != std::string::npos;
}

void Trim(char* text) {
    size_t start = 0, length = strlen(text);
    while (start < length && (text[start] == ' ' || text[start] == '\t')) start++;
    while (length > start && (text[length - 1] == ' ' || text[length - 1] == '\t')) length--;
    // Source and target overlap, hence memmove. For "  ab " start is 2 and length 4, so two bytes
    // move and the end goes to index 2; a text of blanks alone becomes empty.
    memmove(text, text + start, length - start);
    text[length - start] = 0;
}

// Fills in %s by hand, so any other percent sign in the format, or one in the user's text, is
// copied as it stands. The result is cut to 519 bytes.
void FormatWith(char (&out)[520], const char* format, const char* text) {
    std::string result;
    for (const char* p = format; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            result += text;
            p++;
        } else {
            result += *p;
        }
    }
    snprintf(out, sizeof out, "%s", result.c_str());
}

}  // namespace

void LListWindowSetCommandHandler(LListWindowCommandHandler handler) { g_handler = handler; }

LListWindow::LListWindow() : infoBar(this) {}

// Repeats two steps of OnDestroy, so they also happen when the object goes without it.
LListWindow::~LListWindow() {
    m_timers.KillAllTimers();
    SetShortcutTable(nullptr, 0);
}

bool LListWindow::CreateAndRunModal(LViewHandle parentView, const char* name, int widthChars, int heightChars,
                                    int minWidthChars, int minHeightChars) {
    if (IsAlive()) return false;
    // The name is copied because windowName is needed until OnDestroy saves the placement, when
    // the caller's text may be gone.
    snprintf(m_windowName, sizeof m_windowName, "%s", name ? name : "");
    windowName = m_windowName;
    snprintf(toolbarIdentifier, sizeof toolbarIdentifier, "%s", m_windowName);
    return CreateChildAndRunModal(parentView, m_windowName, widthChars, heightChars + 10, minWidthChars,
                                  minHeightChars);
}

void LListWindow::OnInit() {
    LStatusBar::Create(this);
    infoBar.Create();
    ShowBanner();
}

void LListWindow::ShowBanner() { SetPartText(kListWindowBanner, 0); }

void LListWindow::CreateToolBar(const LToolBarItem* items, size_t count, const LKeyToCommandMap* keys,
                                size_t keyCount) {
    // Only the pointer is kept, and ShowContextMenu reads the table later, so the table must
    // outlive the window's use of it.
    m_keys = keys;
    m_keyCount = keyCount;
    // Done before the test for an empty toolbar, so a window without one still has its shortcuts.
    SetShortcutTable(keys, keyCount);
    if (!items || count == 0) return;
    // Adding the toolbar must not move or grow the window.
    int x = 0, y = 0, width = 0, height = 0;
    GetWindowPosPixels(&x, &y);
    GetWindowSizePixels(&width, &height);
    CreateStandard(this, items, count, keys, keyCount);
    SetWindowRect(x, y, width, height);
    // The frame has its old size again but the toolbar now takes part of the content, so the
    // controls are laid out anew.
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
}

// Width and height come in as the full client size and go out reduced. The order matters: toolbar
// and status bar are taken off first, and the info bar then reserves its space in what remains.
void LListWindow::GetClientArea(int* left, int* top, int* width, int* height) {
    // The client size counts the toolbar's band, which stands above the content.
    *height -= LWindowGetContentTopInset(GetViewHandle());
    LayoutStatusBar(GetViewHandle(), width, height);
    int x = 0, y = 0;
    infoBar.ReserveSpace(x, y, *width, *height);
    *left = x;
    *top = y;
}

void LListWindow::OnLayout(int width, int height) {
    int x = 0, y = 0;
    GetClientArea(&x, &y, &width, &height);
    // The default row is built once, on the first pass where the list exists; later passes find
    // rows and only arrange them. A layout the window has filled itself is kept.
    if (!layout.HasRows() && m_listId && GetListView(m_listId)) {
        // Moved through its widths section, the list keeps the widths the user gave
        // its columns whatever the window's size.
        LGUILayoutItemTemplate<LWindow> fill(0, 0, 100, 100);
        layout.AddItem(new LGUILayoutTextTemplate<LWindow>(fill, m_listId, this, m_widthsSection));
        layout.EndRow();
    }
    ArrangeControls(x, y, width, height);
}

void LListWindow::SavePlacement(const char* section) {
    // Called from OnDestroy too, when the window no longer counts as alive but still
    // has its frame.
    if (section && *section) SavePlacementTopLevel(section);
}

void LListWindow::OnHelp() { LWindow::OnHelp(); }

bool LListWindow::OnOK() {
    if (!m_selectMode) return true;
    // A taken row closes the window through its own Cancel, so OK itself never ends it.
    if (!TakeSelection(m_idColumn) && m_pickTip) ShowBubbleTip(m_listId, m_pickTip);
    return false;
}

void LListWindow::OnCommand(int id, int extraDetail) {
    if (id == kCommandCloseLikeCancel) {
        // Posted rather than run here, so closing starts after this command has returned.
        PostCommand(kCommandCancel);
        return;
    }
    if (id == kCommandRelatedPrograms) {
        // Counted here once per opening; the chooser itself counts nothing.
        const char* key = GetViewHandle() ? "oi" : "oe";
        int64_t count = LUserSettingsGetInt64("SuiteUsage", key, 0);
        LSettingsSetUserString("SuiteUsage", key, std::to_string(count + 1).c_str());
        if (g_handler) g_handler(*this, id);
        return;
    }
    if (IsProgramCommand(id)) {
        if (g_handler) g_handler(*this, id);
        return;
    }
    LKeyDialog::OnCommand(id, extraDetail);
}

void LListWindow::OnDestroy() {
    // Timers stop first, so no refill can reach the list once it is destroyed below.
    m_timers.KillAllTimers();
    // The widths are saved as part of destroying the list; without a section name null is passed
    // instead.
    if (m_listId) DestroyListView(m_listId, m_widthsSection[0] ? m_widthsSection : nullptr);
    SetResizableHandler(nullptr);
    SavePlacement(windowName);
    HideToolTip();
    SetShortcutTable(nullptr, 0);
}

// The id is not looked at, so a window that adds timers of its own must override this or each of
// them refills the list.
void LListWindow::OnTimer(int) { FillList(); }

// Only settingsName depends on the mode; column widths and sort order are shared by the window's
// select and plain forms.
void LListWindow::SetSettingsStem(const char* stem, bool selectMode) {
    m_selectMode = selectMode;
    snprintf(settingsName, sizeof settingsName, "%sList%s", stem, selectMode ? "WithSelect" : "WithoutSelect");
    snprintf(m_widthsSection, sizeof m_widthsSection, "%sListColumnWidths", stem);
    snprintf(m_sortName, sizeof m_sortName, "%sListSortSettings", stem);
}

void LListWindow::SetSettingsNames(const char* widthsSection, const char* sortName) {
    snprintf(m_widthsSection, sizeof m_widthsSection, "%s", widthsSection);
    snprintf(m_sortName, sizeof m_sortName, "%s", sortName);
}

void LListWindow::ArmRefill() { m_timers.SetTimer(kRefillTimerId, 0); }

int LListWindow::RememberSelectedPosition() const { return GetListViewFirstSelectedRow(m_listId); }

void LListWindow::RestoreSelectedPosition(int row) {
    int rows = GetListViewRowCount(m_listId);
    if (row < 0 || rows <= 0) return;
    // The list may have shrunk: position 7 with 4 rows left becomes 3, the last row.
    if (row >= rows) row = rows - 1;
    EnsureListViewRowVisible(m_listId, row);
    ScrollListViewToRow(m_listId, row);
}

// The format is walked by hand, not given to printf, so %d and %s may come in either order, repeat
// or be left out.
void LListWindow::ShowSummary(const char* format, int count, int64_t sum, const LCurrencyFormat& currency) {
    char amount[260];
    currency.FormatAmount(sum, amount, "", false);
    std::string text;
    for (const char* p = format; *p; p++) {
        if (p[0] == '%' && p[1] == 'd') text += std::to_string(count), p++;
        else if (p[0] == '%' && p[1] == 's') text += amount, p++;
        else text += *p;
    }
    SetPartText(text.c_str(), 0);
}

// The false result lets the caller write its summary of the whole list instead.
bool LListWindow::ShowSelectionSummary(const char* format, int amountColumn, const LCurrencyFormat& currency) {
    int selected = GetListViewSelectedCount(m_listId);
    if (selected <= 1) return false;
    int64_t sum = 0;
    for (int row = 0, rows = GetListViewRowCount(m_listId); row < rows; row++) {
        if (!IsListViewRowSelected(m_listId, row)) continue;
        char cell[260];
        // Amounts are read back from the displayed text, so the column must hold what this
        // currency's ParseAmount understands.
        GetListViewItemText(m_listId, row, amountColumn, cell);
        if (__builtin_add_overflow(sum, currency.ParseAmount(cell), &sum)) sum = INT64_MAX;
    }
    ShowSummary(format, selected, sum, currency);
    return true;
}

namespace {
// The first column with a hit wins; within a column the first row from start.
int FindRowContaining(const LWindow& window, int listId, const int* columns, const char* text, int start) {
    if (!text[0]) return -1;
    int rows = window.GetListViewRowCount(listId);
    // Columns are the outer loop: from start 0, a hit in row 8 of the first listed column is
    // returned before one in row 2 of the second.
    for (const int* c = columns; *c >= 0; c++)
        for (int row = start < 0 ? 0 : start; row < rows; row++) {
            char cell[260];
            window.GetListViewItemText(listId, row, *c, cell);
            if (ContainsFolded(cell, text)) return row;
        }
    return -1;
}
}  // namespace

void LListWindow::Find(const int* columns, const LListFindTexts& texts) {
    if (GetListViewRowCount(m_listId) <= 0) return;
    char text[260];
    // The dialog edits a copy that starts with the last search, so cancelling leaves findText as
    // it was.
    snprintf(text, sizeof text, "%s", findText);
    if (!LDialogAskText(text, texts.dialogTitle, GetViewHandle(), "検索ワードをここに入力してください：", "findstring",
                        nullptr, "OK"))
        return;
    Trim(text);
    // Blank input is stored as empty: this search reports no hit and FindNext then does nothing.
    snprintf(findText, sizeof findText, "%s", text);
    ShowFindResult(FindRowContaining(*this, m_listId, columns, findText, 0), texts.notFoundText,
                   texts.notFoundTitle);
}

void LListWindow::FindNext(const int* columns, const LListFindTexts& texts) {
    if (!findText[0] || GetListViewRowCount(m_listId) <= 0) return;
    ShowFindResult(FindRowContaining(*this, m_listId, columns, findText, int(findPosition)), texts.endText,
                   "検索終了");
}

void LListWindow::ShowFindResult(int row, const char* format, const char* title) {
    if (row >= 0) {
        EnsureListViewRowVisible(m_listId, row);
        ScrollListViewToRow(m_listId, row);
        // A hit in row 4 stores 5, so FindNext does not return the same row again.
        findPosition = unsigned(row + 1);
        return;
    }
    // After a miss the next FindNext begins at the top, which makes repeated searching go round
    // the list.
    findPosition = 0;
    ClearListViewSelection(m_listId);
    char message[520];
    FormatWith(message, format, findText);
    LMessageBoxOK(GetViewHandle(), message, title);
}

void LListWindow::ShowContextMenu(const LListMenuEntry* entries, size_t count) {
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    for (size_t i = 0; i < count; i++) {
        if (entries[i].command == 0) {
            menu.AddSeparator();
            continue;
        }
        menu.AddTableItem(entries[i].command, entries[i].title, m_keys, m_keyCount, 0);
        // Addresses the item by its command, so it has to follow the adding.
        menu.EnableItem(entries[i].command, entries[i].enabled);
    }
    AddContextSubmenus(menu);
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

// None or several selected rows are refused, as one id is handed back.
bool LListWindow::TakeSelection(int idColumn) {
    if (GetListViewSelectedCount(m_listId) != 1) return false;
    char id[260];
    GetListViewItemText(m_listId, GetListViewFirstSelectedRow(m_listId), idColumn, id);
    snprintf(selectedId, sizeof selectedId, "%s", id);
    // The id is copied before the close is asked for. The window ends by Cancel, so
    // CreateAndRunModal does not return true for a pick; selectedId carries it.
    PostCommand(kCommandCancel);
    return true;
}
