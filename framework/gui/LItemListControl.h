#pragma once
// A painted, scrolling grid of picture items with captions in titled groups. Items are
// numbered across the groups in group order. Selection by mouse (single, multiple,
// rubber band), by the arrow keys in two dimensions and by typing the start of a
// caption; the window hears about selection changes through the selection command.
// Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LRGBColor.h"

class LGuiCocoaImage;
struct LKey;

class LItemListControl : public LScrolledPaintControl, public LTimerReceiver {
public:
    enum : int {
        kStyleMultipleSelection = 1,
        kTimerAutoScroll = 1000,
    };
    // Milliseconds of a monotonic clock; tests pass their own so the type-ahead delay
    // never depends on how fast the machine runs.
    using TypeAheadClock = uint64_t (*)();
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    struct Item {
        int image = -1;
        char text[260] = {};
        void* data = nullptr;
        bool selected = false;
        bool inBand = false;
        int contentHeight = 0;
        bool captionCut = false;
        Rect cellRect, imageRect, captionRect;
    };
    struct Group {
        int id = -1;
        char title[260] = {};
        int top = 0;
        std::vector<std::unique_ptr<Item>> items;
    };

    LItemListControl(LWindow* window, int style);
    ~LItemListControl() override;

    // The list bound to a view (the document of its scroll view), or null.
    static LItemListControl* FromView(const LEventView* view);

    bool AttachToWindow(LWindow* window, int id) override;
    // Unbinds from the view, kills the timers.
    void DetachList();
    bool IsAttached() const { return m_attached; }
    void SetAttached(bool attached) { m_attached = attached; }

    // --- model
    void AddGroup(int id, const char* title);
    // Index of the new item (appended to its group), -1 without such a group; an item
    // added at or before the selection keeps the same item selected.
    int AddItemToGroup(const char* caption, int image, void* data, int groupId);
    // Appends an owned image (the first sets the image size); its position.
    int AddImage(std::unique_ptr<LGuiCocoaImage> image, int width, int height);
    void SetImageSize(int width, int height);
    // Replaces the images by the program's image resources of the ids (those that load,
    // in order); clears the selection.
    void LoadIcons(const int* ids, int count);
    int GetItemCount() const { return m_itemCount; }
    // Test seam: the tests read the list's images and cell size through these.
    int GetImageCount() const { return int(m_images.size()); }
    Item* GetItem(int index) const;
    // Test seam: the tests read the cell's width through it.
    int GetCellWidth() const { return m_cellWidth; }
    // Test seam: the tests read the cell's height through it.
    int GetCellHeight() const { return m_cellHeight; }
    void SetShowGroupHeaders(bool show) { m_showGroupHeaders = show; }

    // --- selection
    void Select(int index);
    void ClearSelection();
    void ClickItem(int index, bool toggle, bool value);
    bool SetItemSelected(int index, bool toggle, bool value);
    int FindAndSelect(const char* text, bool exact);
    bool IsItemSelected(int index) const;
    // Interface: how many items are selected.
    int GetSelectedCount() const;
    int GetSelection() const { return m_anchor; }
    void EnsureVisible(int index);
    void SetSelectionCommand(int command) { m_selectionCommand = command; }
    void SetClickCommand(int command) { m_clickCommand = command; }
    // Test seam: the tests shorten the time after which the type-ahead prefix is
    // forgotten and give their own clock.
    void SetTypeAheadDelayMs(unsigned ms) { m_typeAheadDelayMs = ms; }
    // Test seam: the tests' clock for the type-ahead delay.
    void SetTypeAheadClock(TypeAheadClock clock);
    // Test seam: the tests read the prefix typed so far through it.
    // The prefix typed so far, empty once the delay has passed.
    const char* GetTypeAhead() const;

    // --- geometry
    int HitTest(int x, int y) const;
    // Navigation grid of a group of count items: columns and rows.
    void GetGrid(int count, int* columns, int* rows) const;
    void SetScrollPosition(int y);
    void UpdateScrollRange();
    void UpdateFonts();
    // Test seam: the tests count the items the last paint drew, to see that a paint
    // leaves out the rows that do not show.
    int GetPaintedItemCount() const { return m_paintedItems; }

    // --- events
    void OnTimer(int id) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnRButtonDown(int x, int y) override;
    void OnMouseWheelY(int x, int y, int delta) override;
    void OnBackingScaleChanged(double scale) override;
    bool OnKeyDown(const LKey& key) override;
    bool OnKey(const LKey& key);
    void MeasureContent(LPaintContext& context, int* width, int* height) override;
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) override;

private:
    enum class Mode { Measure, Paint };
    int Layout(LPaintContext& context, Mode mode);
    void SendToWindow(int command);
    void UpdateWindowControls();
    int GroupStart(const Group& group) const;
    void OnMouseDrag(int x, int y);
    void OnMouseHover(int x, int y);
    void MarkBand();
    void ApplyBand();
    bool MoveByArrow(int keyCode);
    void StartBand(int x, int y);
    uint64_t TypeAheadNow() const;

    LWindow* m_owner;
    int m_style;
    int m_imageWidth = 0, m_imageHeight = 0, m_cellWidth = 0, m_cellHeight = 0;
    LRGBColor m_textColour;
    LRGBColor m_backgroundColour = LRGBColor::FromBytes(255, 255, 255);
    std::vector<std::unique_ptr<LGuiCocoaImage>> m_images;
    std::vector<Group> m_groups;
    int m_anchor = -1;
    int m_lastClicked = -1;
    int m_selectionCommand = -1, m_clickCommand = -1;
    bool m_painting = true;
    bool m_passMouseUp = false;
    bool m_showGroupHeaders = false;
    bool m_bandActive = false;
    bool m_dragging = false;
    bool m_pointerOutside = false;
    bool m_buttonDown = false;
    int m_bandStartX = -1, m_bandStartY = -1;
    Rect m_band;
    int m_itemCount = 0;
    bool m_showCaptionTips = true;
    LGuiFont m_captionFont;
    LGuiFont m_groupFont;
    int m_lineHeight = 0;
    LStringLongTemplate<char> m_typeAhead;
    unsigned m_typeAheadDelayMs = 1000;
    uint64_t m_typeAheadLastMs = 0;
    TypeAheadClock m_typeAheadClock = nullptr;
    bool m_attached = false;
    int m_paintedItems = 0;
    int m_pointerY = 0;
    LTimerMap m_timers{this};
};
