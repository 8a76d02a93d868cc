#pragma once
// A window the layout engine can drive without a display: it records where each
// control goes and whether it is shown. Cell 8 x 17 px unless changed.
#include <map>
#include <ostream>

#include "framework/gui/LGUILayoutControlTemplate.h"

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

struct FakeWindow {
    float GetCharWidthPx() const { return charWidth; }
    float GetCharHeightPx() const { return 17; }
    bool MoveControl(int id, int x, int y, int w, int h) {
        rects[id] = {x, y, w, h};
        return true;
    }
    void ShowControl(int id, bool show) { shown[id] = show; }
    bool IsControlShown(int id) const {
        auto it = shown.find(id);
        return it == shown.end() || it->second;
    }
    // As an embedded page.
    void ArrangeScrollableContent(int x, int y, int w, int h) { pageRect = {x, y, w, h}; }
    void Show(bool show) { pageShown = show; }
    bool IsVisible() const { return pageShown; }
    bool IsAlive() const { return alive; }
    bool IsDestroying() const { return false; }

    float charWidth = 8;
    std::map<int, Rect> rects;
    std::map<int, bool> shown;
    Rect pageRect{};
    bool pageShown = false;
    bool alive = true;
};

inline LGUILayoutControlTemplate<FakeWindow>* Ctl(int id, int w, int h, int sx = 0, int sy = 0) {
    return new LGUILayoutControlTemplate<FakeWindow>(id, w, h, sx, sy);
}
