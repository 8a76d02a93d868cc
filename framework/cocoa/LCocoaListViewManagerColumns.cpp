// The columns of a list: fitting and stretching them to the list's width, their widths
// in the user's preferences, their order, the header and the cells' rectangles.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/core/LPreferenceDouble.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LVColDynamicGlobal.h"

namespace {
// Fitting counts each column's cell spacing and the list's own edges.
constexpr double kColumnSpacing = 12.0;
constexpr double kFitEdges = 20.0;
// Fitting measures characters in a fixed width, whatever the window's font.
constexpr double kFitCharWidth = 8.0;

// Room around a measured text: the cell's own padding, and the header's with its arrow.
constexpr double kCellTextPadding = 12.0;
constexpr double kHeaderTextPadding = 30.0;
// Rows measured while the list is not yet laid out.
constexpr int kRowsMeasuredUnlaid = 50;

// Numbers start at 1 and count only the columns that are not hidden, so saving and loading pair up
// only while the same columns are hidden.
void WidthKey(char (&key)[32], int number) { snprintf(key, sizeof key, "ColumnWidth%d", number); }
// "1" beside a stored width that the column fitted itself, so it keeps fitting.
void FittedKey(char (&key)[32], int number) { snprintf(key, sizeof key, "ColumnFitted%d", number); }
}  // namespace

// A width without the fitted mark beside it came from the user's own dragging and turns fitting
// off. A column with no stored width at all fits its content.
bool LCocoaListViewManager::ColumnFitsContent(const char* section, int number) {
    char key[32];
    WidthKey(key, number);
    if (!LUserSettingsKeyExists(section, key)) return true;
    FittedKey(key, number);
    char text[260];
    return LUserSettingsGetString(section, key, "", text) && strcmp(text, "1") == 0;
}

// Works in two steps: widen each fitting column to its widest measured text, then take the excess
// over the view's width back from the stretching columns. Only rows in view are measured, so the
// cost does not grow with the list. Columns are never narrowed merely because their texts became
// shorter.
void LCocoaListViewManager::FitColumnsToContent() {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    if (!display || display->TextWidth("0") < 0) return;
    // Must come before the widths are used: it clears fitsContent on columns the user dragged, and
    // these are then left alone below.
    TakeWidthsFromScreen();
    const int rows = int(rowCount());
    // With no rows, last is -1 and the row loop does not run, so only the titles are measured.
    int first = 0, last = std::min(rows, kRowsMeasuredUnlaid) - 1;
    // The display's range is cut to the present row count, so no row past the end is asked for its
    // text.
    if (display->VisibleRowRange(&first, &last)) last = std::min(last, rows - 1);
    std::vector<double> need(m_viewColumns.size(), 0);
    bool widened = false;
    const double room = display->ViewWidth();
    for (size_t v = 0; v < m_viewColumns.size(); v++) {
        LCocoaListColumn& c = m_viewColumns[v];
        // These columns keep a need of 0 and are not widened here.
        if (c.hidden || c.isCheckBox) continue;
        double widest = display->TextWidth(c.title.c_str()) + kHeaderTextPadding;
        for (int r = first; r <= last; r++) {
            char text[260];
            widest = std::max(widest, display->TextWidth(getItemText(text, r, c.dataColumn)) + kCellTextPadding);
        }
        // Kept without the cap to the view's width, because the first give-back pass uses it as
        // the floor.
        need[v] = std::max(c.minWidth, widest);
        // A column never grows past the list's own width.
        const double target = room > 0 ? std::min(need[v], room) : need[v];
        // The half unit of slack keeps tiny measuring differences from causing a new layout each
        // time.
        if (c.fitsContent && target > c.width + 0.5) {
            c.width = target;
            widened = true;
        }
    }
    if (!widened) return;
    // The stretching columns give back what the widened ones took, down to their own
    // need, and when the list is still too narrow down to their minimum: a long name is
    // cut before an amount leaves the list.
    // On screen the columns lie side by side, without the fitting's spacing.
    double over = -display->ViewWidth();
    // Counts the hidden columns out and the check box columns in, since the latter take room on
    // screen too.
    for (const LCocoaListColumn& c : m_viewColumns)
        if (!c.hidden) over += c.width;
    // With a view of 400, a name column of 250 that needs 230 and an amount column just widened to
    // 200, the excess is 50. The first pass takes 20 from the name. The second takes the other 30,
    // if its minimum allows, and leaves it at 200.
    for (bool toMinimum : {false, true})
        for (size_t v = 0; v < m_viewColumns.size() && over > 0; v++) {
            LCocoaListColumn& c = m_viewColumns[v];
            const double floor = toMinimum ? c.minWidth : need[v];
            // A column the user dragged has fitsContent off and gives nothing back, so the chosen
            // width survives.
            if (c.hidden || !c.resizable || !c.fitsContent || c.width <= floor) continue;
            const double take = std::min(over, c.width - floor);
            c.width -= take;
            over -= take;
        }
    if (outlineView->Display()) outlineView->Display()->ColumnWidthsChanged();
}

// View columns are positions in m_viewColumns, which change when columns are rearranged. Data
// columns are the numbers that item texts and handlers use. Returns -1 for a position outside the
// list.
int LCocoaListViewManager::dataColumnForView(int viewColumn) const {
    if (viewColumn < 0 || size_t(viewColumn) >= m_viewColumns.size()) return -1;
    return m_viewColumns[size_t(viewColumn)].dataColumn;
}

// Reverse of dataColumnForView, by linear search. The -1 for an unknown column has to be checked
// before it is used as an index.
int LCocoaListViewManager::viewColumnOfData(int column) const {
    if (column < 0) return -1;
    for (size_t v = 0; v < m_viewColumns.size(); v++)
        if (m_viewColumns[v].dataColumn == column) return int(v);
    return -1;
}

// Copies the widths on screen into the model, so that later arithmetic starts from what the user
// sees. Columns are matched by position, so call it before changing m_viewColumns. After a change
// of order or width the comparison would meet the wrong values and could take a column for a
// dragged one. It is const so that getColumnWidth can use it, hence the cast.
void LCocoaListViewManager::TakeWidthsFromScreen() const {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    if (!display) return;
    auto& columns = const_cast<std::vector<LCocoaListColumn>&>(m_viewColumns);
    for (size_t v = 0; v < columns.size(); v++) {
        double onScreen = display->ColumnWidthOnScreen(int(v));
        // Without a positive width on screen there is nothing to learn, and the model's value
        // stays.
        if (onScreen <= 0) continue;
        // Columns have fixed widths on screen: one that differs was dragged by the user.
        if (std::abs(onScreen - std::max(1.0, std::round(columns[v].width))) > 1) columns[v].fitsContent = false;
        // A model width of 87.4 is rounded to 87 for the comparison: 88 on screen still counts as
        // unchanged, while 95 ends the fitting. In both cases the screen's value is taken, but not
        // below the minimum.
        columns[v].width = std::max(onScreen, columns[v].minWidth);
    }
}

void LCocoaListViewManager::ColumnsChangedOnScreen() {
    if (outlineView->Display()) outlineView->Display()->ColumnsChanged();
}

// Sets minimum widths from a table that ends at an entry with a null name, then divides the room
// left by the fixed columns equally among the resizable ones. Entries without a matching column
// are skipped.
void LCocoaListViewManager::adjustColumns(const LVColDynamicGlobal* columns) {
    if (!columns) return;
    TakeWidthsFromScreen();
    double total = kFitEdges;
    std::vector<LCocoaListColumn*> resizable;
    for (int i = 0; columns[i].name; i++) {
        char prefix[300];
        snprintf(prefix, sizeof prefix, "%s_", columns[i].name);
        auto found = std::find_if(m_viewColumns.begin(), m_viewColumns.end(), [&](const LCocoaListColumn& c) {
            // The underscore belongs to the prefix, so an entry "Name" matches an id "Name_1" but
            // not "NameExtra_1".
            return !c.isCheckBox && c.id.compare(0, strlen(prefix), prefix) == 0;
        });
        if (found == m_viewColumns.end()) continue;
        // An entry 10 characters wide gives 10 * 8 - 12 = 68.
        found->minWidth = columns[i].width * kFitCharWidth - kColumnSpacing;
        // The pointers stay valid because m_viewColumns neither grows nor shrinks in this method.
        if (columns[i].resizable) resizable.push_back(&*found);
        else total += std::max(found->width, found->minWidth) + kColumnSpacing;
    }
    if (!resizable.empty()) {
        double width = outlineView->Display() ? outlineView->Display()->ViewWidth() : 0;
        // With a view of 500 and one fixed column of 68, total is 20 + 68 + 12 = 100. Two
        // resizable columns then get 400 / 2 - 12 = 188 each. Without a display the share is
        // negative and each of them falls back to its minimum.
        double share = (width - total) / double(resizable.size()) - kColumnSpacing;
        for (LCocoaListColumn* c : resizable) c->width = std::max(c->minWidth, share);
    }
    for (LCocoaListColumn& c : m_viewColumns) c.width = std::max(c.width, c.minWidth);
    ColumnsChangedOnScreen();
    reloadAndRestoreSelections();
}

// Gives one column whatever room the other counted columns leave in the visible rectangle. The
// stretched column is named by its position on screen, not by its data column.
void LCocoaListViewManager::resizeColumns(int count, int stretchViewColumn, int minWidthPixels) {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    if (!display || stretchViewColumn < 0 || stretchViewColumn >= count) return;
    TakeWidthsFromScreen();
    double x = 0, y = 0, available = 0, height = 0;
    if (!display->VisibleRect(&x, &y, &available, &height)) return;
    const int n = std::min<int>(count, int(m_viewColumns.size()));
    // Checked again because count may exceed the number of columns that exist.
    if (stretchViewColumn >= n) return;
    for (int v = 0; v < n; v++)
        if (v != stretchViewColumn) available -= m_viewColumns[size_t(v)].width + kColumnSpacing;
    LCocoaListColumn& stretch = m_viewColumns[size_t(stretchViewColumn)];
    // The minimum arrives in device pixels while widths are in view units: 200 pixels at a scale
    // of 2 are 100 units, and 88 after the spacing.
    stretch.width = std::max(available, minWidthPixels / backingScale()) - kColumnSpacing;
    ColumnsChangedOnScreen();
    reloadAndRestoreSelections();
}

// Stores the widths by position among the visible columns: with the second of three hidden, the
// first and third are saved as 1 and 2. loadColumnWidths counts the same way.
void LCocoaListViewManager::saveColumnWidths(const char* section) {
    if (!section || !*section) return;
    TakeWidthsFromScreen();
    int number = 0;
    for (const LCocoaListColumn& c : m_viewColumns) {
        if (c.hidden) continue;
        char key[32];
        WidthKey(key, ++number);
        // Always with '.': a comma locale's "%f" would not read back as the same width.
        char text[G_ASCII_DTOSTR_BUF_SIZE];
        g_ascii_formatd(text, sizeof text, "%.16f", c.width);
        LSettingsSetUserString(section, key, text);
        FittedKey(key, number);
        if (c.fitsContent) LSettingsSetUserString(section, key, "1");
        else LSettingsDelete(kSettingsCurrentUser, section, key);
    }
    // The widths are read back by position: those of a longer list saved earlier under
    // this section would land on columns they never belonged to.
    for (;;) {
        char key[32];
        WidthKey(key, ++number);
        // Stored numbers run without gaps, so the first missing width ends the clean-up.
        if (!LUserSettingsKeyExists(section, key)) break;
        LSettingsDelete(kSettingsCurrentUser, section, key);
        FittedKey(key, number);
        LSettingsDelete(kSettingsCurrentUser, section, key);
    }
}

// A missing width loads as the column's minimum with fitting on, so the next FitColumnsToContent
// can widen it. Hidden columns use up no number and keep their widths.
void LCocoaListViewManager::loadColumnWidths(const char* section) {
    if (!section || !*section) return;
    int number = 0;
    for (LCocoaListColumn& c : m_viewColumns) {
        if (c.hidden) continue;
        char key[32];
        WidthKey(key, ++number);
        c.width = std::max(c.minWidth, ReadPreferenceDouble(section, key, c.minWidth));
        c.fitsContent = ColumnFitsContent(section, number);
    }
    ColumnsChangedOnScreen();
    reloadAndRestoreSelections();
}

// The order lists data columns, and each is moved to its place from left to right. Starting from 0
// 1 2, the order 2 1 0 gives 2 0 1 after the first step and 2 1 0 after the second. Columns not
// named in the order end up behind the named ones.
void LCocoaListViewManager::rearrangeColumns(int count, const int* order) {
    if (!outlineView->Display() || !order) return;
    TakeWidthsFromScreen();
    for (int i = 0; i < count && i < ColumnCount(); i++) {
        // Looked up anew in each step, because the moves before it have shifted the positions.
        int from = viewColumnOfData(order[i]);
        if (from < 0 || size_t(i) >= m_viewColumns.size()) continue;
        LCocoaListColumn moved = m_viewColumns[size_t(from)];
        m_viewColumns.erase(m_viewColumns.begin() + from);
        m_viewColumns.insert(m_viewColumns.begin() + i, moved);
    }
    ColumnsChangedOnScreen();
    reloadAndRestoreSelections();
}

// Takes a data column and returns 0 if it has no place in the view. The screen is read first, so a
// width just dragged by the user is included.
double LCocoaListViewManager::getColumnWidth(int column) const {
    int v = viewColumnOfData(column);
    if (v < 0) return 0;
    TakeWidthsFromScreen();
    return m_viewColumns[size_t(v)].width;
}

void LCocoaListViewManager::setColumnWidth(double width, int column) {
    int v = viewColumnOfData(column);
    if (v < 0) return;
    TakeWidthsFromScreen();
    LCocoaListColumn& c = m_viewColumns[size_t(v)];
    // The fitsContent flag is left as it is, so a column that still fits its content may be
    // widened again by a later fitting.
    c.width = std::max(width, c.minWidth);
    ColumnsChangedOnScreen();
}

// The choice is recorded even while there is no display to show it.
void LCocoaListViewManager::showHeader(bool show) {
    m_headerShown = show;
    if (outlineView->Display()) outlineView->Display()->SetHeaderVisible(show);
}

void LCocoaListViewManager::setCheckboxHeaderTitle(const char* utf8) {
    TakeWidthsFromScreen();
    // The column is as wide as its caption needs (the header button's padding added),
    // so the caption is never cut to a few letters.
    int captionWidth = 0;
    // A null or empty caption measures as 0, which leaves the column at its minimum width.
    if (utf8 && utf8[0]) {
        gchar* fontName = nullptr;
        if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &fontName, nullptr);
        PangoContext* context = gdk_pango_context_get();
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_from_string(fontName ? fontName : "Sans 10");
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, utf8, -1);
        int height = 0;
        pango_layout_get_pixel_size(layout, &captionWidth, &height);
        pango_font_description_free(font);
        g_object_unref(layout);
        g_object_unref(context);
        g_free(fontName);
        captionWidth += 20;
    }
    double extra = 0;
    for (LCocoaListColumn& c : m_viewColumns) {
        if (!c.isCheckBox) continue;
        c.title = utf8 ? utf8 : "";
        // A caption of 46 pixels needs 66 with the padding. A check box column that was 24 wide
        // then adds 42 to extra, which the other columns have to give up.
        double wider = std::max(c.minWidth, double(captionWidth));
        extra += wider - c.width;
        c.width = c.minWidth = wider;
    }
    // The stretching columns give the room back, so the list does not scroll sideways.
    for (LCocoaListColumn& c : m_viewColumns) {
        // Continuing with 42: a column 20 above its minimum gives 20 and the next one the
        // remaining 22. If the check box columns did not grow, nothing is taken.
        if (extra <= 0) break;
        if (c.isCheckBox || !c.resizable || c.width <= c.minWidth) continue;
        double take = std::min(extra, c.width - c.minWidth);
        c.width -= take;
        extra -= take;
    }
    ColumnsChangedOnScreen();
}

void LCocoaListViewManager::setAlternatingRows(bool on) {
    if (outlineView->Display()) outlineView->Display()->SetAlternatingRows(on);
}

void LCocoaListViewManager::setListBackgroundColor(const LRGBColor& color) {
    if (outlineView->Display()) outlineView->Display()->SetListBackground(color);
}

bool LCocoaListViewManager::getCellBounds(int row, int viewColumn, double* x, double* y, double* width,
                                          double* height) const {
    if (viewColumn < 0 || size_t(viewColumn) >= m_viewColumns.size()) return false;
    // Rows are brought up to date before the display is asked, as otherwise the rectangle could
    // belong to an outdated row layout.
    const_cast<LCocoaListViewManager*>(this)->ReloadAndRestoreSelectionsNow(true);
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    return display && display->GetRowRect(row, viewColumn, x, y, width, height);
}

bool LCocoaListViewManager::getVisibleRect(double* x, double* y, double* width, double* height) const {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    return display && display->VisibleRect(x, y, width, height);
}

// Never below 1, also without a display, so callers can divide by it.
double LCocoaListViewManager::backingScale() const {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    return display ? std::max(1.0, display->GetBackingScale()) : 1.0;
}

// Takes a data column, since m_prototypes does not follow the order on screen. Unknown columns
// count as ascending.
bool LCocoaListViewManager::isColumnSortAscending(int column) const {
    return column >= 0 && column < ColumnCount() ? m_prototypes[size_t(column)].ascending : true;
}

bool LCocoaListViewManager::viewToContentPoints(double x, double y, double* cx, double* cy) const {
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    return display && display->ViewToContentPoints(x, y, cx, cy);
}
