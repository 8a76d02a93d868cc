/*
 * Keeps the groups, items, images and selection of the grid, and works out its cell sizes and
 * scroll position. Groups own their items, while callers use one flat index that runs through the
 * groups in order; GetItem and GroupStart convert between the two. Selection lives in the items'
 * selected flags and in m_anchor, the lowest selected index or -1, and the methods that change it
 * update both before they send the selection command. AttachToWindow enters the list in a registry
 * by view, and DetachList must take it out before the list dies.
 */
#include "framework/gui/LItemListControl.h"

#include <cairo.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "framework/core/LUtf.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LPaintContext.h"

namespace {
// Lists by the view they are bound to: the window's wrappers find them by control id.
std::map<const LEventView*, LItemListControl*>& Registry() {
    static std::map<const LEventView*, LItemListControl*> registry;
    return registry;
}
}  // namespace

LItemListControl::LItemListControl(LWindow* window, int style) : m_owner(window), m_style(style) {
    // A first group with id -1 exists from the start, so items can be added to group -1 without
    // AddGroup.
    m_groups.emplace_back();
}

LItemListControl::~LItemListControl() {
    DetachList();
    m_groups.clear();
    m_images.clear();
}

LItemListControl* LItemListControl::FromView(const LEventView* view) {
    auto found = Registry().find(view);
    return found == Registry().end() ? nullptr : found->second;
}

bool LItemListControl::AttachToWindow(LWindow* window, int id) {
    if (!LScrolledPaintControl::AttachToWindow(window, id)) return false;
    SetDimWhenDisabled(false);
    Registry()[GetView()] = this;
    UpdateFonts();
    return true;
}

void LItemListControl::DetachList() {
    m_timers.KillAllTimers();
    // Erases by list rather than by view, so no entry can be left pointing at this object,
    // whatever GetView returns now.
    for (auto it = Registry().begin(); it != Registry().end();)
        it = it->second == this ? Registry().erase(it) : std::next(it);
    m_attached = false;
    LPaintControl::Detach();
    LScrollView::Detach();
}

void LItemListControl::UpdateFonts() {
    float scale = float(std::max(1.0, GetBackingScale()));
    m_captionFont.Create(nullptr, false, false, 0, kSystemFontSize * 0.9f * scale);
    m_groupFont.Create(nullptr, true, false, 0, kSystemFontSize * 1.1f * 0.9f * scale);
    // Two lines of the caption font, with room for Japanese and for descenders.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    int height = 0;
    {
        // The inner block ends the context before the cairo objects it draws to are destroyed.
        LPaintContext context;
        context.SetTarget(cr, 0, 0, 1, 1);
        context.font = m_captionFont;
        float cw = m_owner ? m_owner->GetCharWidthPx() : 8;
        LDrawTextFormat format;
        format.wrap = 1;
        for (const char* sample : {"日本\n日本", "Y\ny"}) {
            float w = 0, h = 0;
            // The box is 1000 characters wide, so the samples break at their newline and not by
            // wrapping. The taller one counts.
            context.MeasureText(&w, &h, sample, LBoundingBox2T<float>{0, 0, 1000 * cw, 1e6f}, format);
            height = std::max(height, int(h));
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // If measuring gave 0, one and a half character heights stand in: without a window that is
    // int(25.5 + 0.5) = 26.
    m_lineHeight = height ? height : int(1.5f * (m_owner ? m_owner->GetCharHeightPx() : 17) + 0.5f);
    // The same image size again, so that the cell height takes in the new line height.
    SetImageSize(m_imageWidth, m_imageHeight);
}

void LItemListControl::SetImageSize(int width, int height) {
    int scale = int(std::max(1.0, GetBackingScale()));
    m_imageWidth = width;
    m_imageHeight = height;
    if (!width && !height) return;
    // Cells grow but do not shrink here. At scale 1 with a line height of 26, a 32 x 32 image
    // needs a cell of 42 x 74; a smaller image set later leaves that cell as it is.
    m_cellWidth = std::max(m_cellWidth, width + 10 * scale);
    m_cellHeight = std::max(m_cellHeight, height + m_lineHeight + 16 * scale);
}

void LItemListControl::AddGroup(int id, const char* title) {
    Group group;
    group.id = id;
    LTextCopyUtf8(group.title, title ? title : "", sizeof group.title);
    // Growing the vector may move the groups, but items are held by pointer, so an Item* stays
    // valid. With duplicate ids, AddItemToGroup uses the first group.
    m_groups.push_back(std::move(group));
}

int LItemListControl::GroupStart(const Group& group) const {
    int start = 0;
    for (const Group& g : m_groups) {
        // Compares addresses, so the argument must be an element of m_groups; a copy would give
        // the total item count.
        if (&g == &group) return start;
        start += int(g.items.size());
    }
    return start;
}

int LItemListControl::AddItemToGroup(const char* caption, int image, void* data, int groupId) {
    for (Group& group : m_groups) {
        if (group.id != groupId) continue;
        auto item = std::make_unique<Item>();
        item->image = image;
        item->data = data;
        LTextCopyUtf8(item->text, caption ? caption : "", sizeof item->text);
        group.items.push_back(std::move(item));
        m_itemCount++;
        int index = GroupStart(group) + int(group.items.size()) - 1;
        // With groups of 2 and 3 items and anchor 3, an item added to the first group gets index
        // 2, and the selected item moves to 4.
        if (m_anchor >= 0 && index <= m_anchor) m_anchor++;
        // The next paint measures again (filling thousands of items stays linear).
        Invalidate();
        return index;
    }
    return -1;
}

int LItemListControl::AddImage(std::unique_ptr<LGuiCocoaImage> image, int width, int height) {
    if (!m_imageWidth && !m_imageHeight) SetImageSize(width, height);
    m_images.push_back(std::move(image));
    return int(m_images.size()) - 1;
}

void LItemListControl::LoadIcons(const int* ids, int count) {
    m_images.clear();
    for (int i = 0; ids && i < count; i++) {
        char name[16];
        snprintf(name, sizeof name, "%d", ids[i]);
        auto image = std::make_unique<LGuiCocoaImage>();
        // An id that fails to load leaves no gap: if the second of three fails, the third image
        // gets position 1.
        if (image->LoadResource(name) || image->LoadNamed(name)) m_images.push_back(std::move(image));
    }
    ClearSelection();
}

// Takes each group's size off the index until it fits: with groups of 2 and 3 items, index 3
// becomes 1 in the second group. Null when out of range.
LItemListControl::Item* LItemListControl::GetItem(int index) const {
    if (index < 0) return nullptr;
    for (const Group& group : m_groups) {
        if (index < int(group.items.size())) return group.items[size_t(index)].get();
        index -= int(group.items.size());
    }
    return nullptr;
}

void LItemListControl::SendToWindow(int command) {
    if (command >= 0 && m_owner) m_owner->OnCommand(command, 0);
}

void LItemListControl::UpdateWindowControls() {
    if (m_owner && !m_owner->IsDestroying()) m_owner->UpdateControls();
}

void LItemListControl::Select(int index) {
    if (!m_itemCount) return;
    if (index == -1) {
        ClearSelection();
        return;
    }
    // Selecting the anchor again does nothing, so no second command is sent and other selected
    // items stay selected.
    if (index < 0 || index >= m_itemCount || index == m_anchor) return;
    m_anchor = index;
    int i = 0;
    // Writes the flag of every item, which also ends a multiple selection.
    for (Group& group : m_groups)
        for (auto& item : group.items) item->selected = i++ == index;
    UpdateScrollRange();
    if (m_selectionCommand >= 0) SendToWindow(m_selectionCommand);
    UpdateWindowControls();
}

void LItemListControl::ClearSelection() {
    // No anchor means nothing is selected, so no command goes out for an empty selection.
    if (!m_itemCount || m_anchor < 0) return;
    m_anchor = -1;
    for (Group& group : m_groups)
        for (auto& item : group.items) item->selected = false;
    UpdateScrollRange();
    if (m_selectionCommand >= 0) SendToWindow(m_selectionCommand);
    UpdateWindowControls();
}

// Returns true when the anchor lost its selection, even if another item took over, and not merely
// when something changed. ClickItem adds the scroll and control updates that are left out here.
bool LItemListControl::SetItemSelected(int index, bool toggle, bool value) {
    Item* item = GetItem(index);
    if (!item) return false;
    bool selected = toggle ? !item->selected : value;
    if (selected == item->selected) return false;
    item->selected = selected;
    bool anchorLost = false;
    if (selected) {
        if (m_anchor < 0 || index < m_anchor) m_anchor = index;
        EnsureVisible(index);
    } else if (index == m_anchor) {
        anchorLost = true;
        m_anchor = -1;
        // Searching upwards is enough, since the anchor was the lowest selected index: with 2, 5
        // and 7 selected, deselecting 2 makes 5 the anchor.
        for (int i = index + 1; i < m_itemCount; i++)
            if (GetItem(i)->selected) {
                m_anchor = i;
                break;
            }
    }
    if (m_selectionCommand >= 0) SendToWindow(m_selectionCommand);
    Invalidate();
    return anchorLost;
}

void LItemListControl::ClickItem(int index, bool toggle, bool value) {
    SetItemSelected(index, toggle, value);
    UpdateScrollRange();
    UpdateWindowControls();
}

int LItemListControl::FindAndSelect(const char* text, bool exact) {
    if (!text) return -1;
    size_t n = strlen(text);
    for (int i = 0; i < m_itemCount; i++) {
        const char* caption = GetItem(i)->text;
        // The search starts at the first item and ignores case. An empty text without exact
        // matches the first item.
        bool match = exact ? strcasecmp(caption, text) == 0 : strncasecmp(caption, text, n) == 0;
        if (!match) continue;
        Select(i);
        return i;
    }
    return -1;
}

bool LItemListControl::IsItemSelected(int index) const {
    const Item* item = GetItem(index);
    return item && item->selected;
}

int LItemListControl::GetSelectedCount() const {
    int count = 0;
    for (const Group& group : m_groups)
        for (const auto& item : group.items) count += item->selected;
    return count;
}

void LItemListControl::SetScrollPosition(int y) {
    // Content of 1000 in a visible height of 300 scrolls to 700 at most; content that fits stays
    // at 0.
    int maximum = std::max(m_contentHeight - GetVisibleHeight(), 0);
    y = std::clamp(y, 0, maximum);
    ScrollToY(y);
    SetOrigin(GetOriginX(), y);
}

void LItemListControl::EnsureVisible(int index) {
    const Item* item = GetItem(index);
    if (!item || !IsVerticalScrollNeeded()) return;
    int top = GetScrollY(), visible = GetVisibleHeight();
    // Scrolls no further than needed: at scroll 100 with 300 visible, a cell from 380 to 450 gives
    // 150.
    if (item->cellRect.bottom > top + visible) SetScrollPosition(item->cellRect.bottom - visible);
    else if (item->cellRect.top < top) SetScrollPosition(item->cellRect.top);
}

void LItemListControl::UpdateScrollRange() {
    // In these states a repaint is requested in place of an immediate change of the content size.
    if (!m_attached || !m_painting) {
        Invalidate();
        return;
    }
    UpdateContentSize();
}

// A width of 500 and cells of 120 give 4 columns, so 10 items take 3 rows. An empty group can come
// back with 0 columns, so callers must skip it before dividing.
void LItemListControl::GetGrid(int count, int* columns, int* rows) const {
    int w = GetViewWidth();
    if (w < m_cellWidth || m_cellWidth == 0) {
        *columns = 1, *rows = count;
        return;
    }
    *columns = w / m_cellWidth;
    if (*columns < count) {
        *rows = (count + *columns - 1) / *columns;
        // More than 124 rows are spread over more columns instead: 1000 items in 4 columns would
        // need 250 rows and become 124 rows of 9 columns, even if those are wider than the view.
        if (*rows > 124) *rows = 124, *columns = (count + 123) / 124;
    } else {
        *columns = count, *rows = 1;
    }
}

// Takes content coordinates, so callers add the scroll position to y first. A point on the edge
// between two cells belongs to the right or lower one.
int LItemListControl::HitTest(int x, int y) const {
    int i = 0;
    for (const Group& group : m_groups)
        for (const auto& item : group.items) {
            if (item->cellRect.Contains(x, y)) return i;
            i++;
        }
    return -1;
}
