#pragma once
// The view state of a list view: its flags from LListFlags, the text shown while it has
// no rows, and the manager it owns (attached when the columns are set). Main thread.
#include <memory>
#include <string>

#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/gui/LListFlags.h"

class LCocoaListViewManager;
class LGuiCocoaImage;
typedef struct _cairo_surface cairo_surface_t;
struct LRectangle;

class LCocoaListViewImpl : public LCocoaOutlineViewImpl {
public:
    explicit LCocoaListViewImpl(LWindow* window) : LCocoaOutlineViewImpl(window) {}
    // Marks the manager's queued work invalid before the manager goes.
    ~LCocoaListViewImpl() override;

    void setDefaultSettingsAndFlags(const LListFlags& flags);
    LCocoaListViewManager* manager() const { return _manager.get(); }
    void setManager(std::unique_ptr<LCocoaListViewManager> manager);
    // Takes the manager off the view (it is deleted).
    void DetachManager();
    const std::string& defaultText() const { return _defaultText; }
    void setDefaultText(const char* utf8) { _defaultText = utf8 ? utf8 : ""; }
    // Interface: a watermark drawn behind the rows.
    // A faint watermark kept at the bottom-right corner of the visible area, in front of
    // the rows; null (or an empty image) removes it. The view keeps its own reference.
    void setBackgroundImage(const LGuiCocoaImage* image);
    cairo_surface_t* backgroundImage() const { return m_backgroundImage; }
    // Interface: a row's rectangle in the view.
    // A row's rectangle in backing pixels {left, top, right, bottom}; empty for -1 or a
    // row not shown. A queued reload runs first.
    LRectangle getRowBounds(int row);
    // A cell's rectangle in points relative to the list {x, y, x + width, y + height};
    // empty for -1 or a row past the end. A queued reload runs first.
    LRectangle getCellBounds(int row, int viewColumn);

private:
    std::unique_ptr<LCocoaListViewManager> _manager;
    std::string _defaultText;
    LListFlags m_flags;
    cairo_surface_t* m_backgroundImage = nullptr;
};
