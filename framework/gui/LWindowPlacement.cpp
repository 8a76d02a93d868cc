// Window placement kept in the preferences under "<section>/Width", "Height", "X", "Y"
// and "Maximized", as decimal texts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/core/LPreferencesStore.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// snprintf bounds the key to the array, so at most 299 characters and the terminator are kept.
// Section "Main" and name "X" give "Main/X".
void Key(char (&key)[300], const char* section, const char* name) { snprintf(key, sizeof key, "%s/%s", section, name); }

// The stored value read as text; empty when there is none.
void ReadText(const char* section, const char* name, LStringLongTemplate<char>& out) {
    char key[300];
    Key(key, section, name);
    LPreferencesStore::App().Get(key, out);
}

// The fallback stands in only for an empty text. Text that does not start with a number reads as
// 0, as strtol has it, and the callers' limits then bring that into range.
int ReadInt(const char* section, const char* name, int fallback) {
    LStringLongTemplate<char> text;
    ReadText(section, name, text);
    if (text.IsEmpty()) return fallback;
    return int(strtol(text.GetText(), nullptr, 10));
}

void WriteInt(const char* section, const char* name, int value) {
    // Sixteen characters hold the longest 32-bit value, "-2147483648", with its terminator.
    char key[300], text[16];
    Key(key, section, name);
    snprintf(text, sizeof text, "%d", value);
    LPreferencesStore::App().Set(key, text);
}

// Between low and high, the low bound winning when they cross.
int Limit(int value, int low, int high) { return std::max(low, std::min(value, high)); }
}  // namespace

// Size is settled first, because the limits for X and Y depend on it. A zoomed window returns
// early without a frame being set. Does nothing for a window that is not alive or a null section.
void LWindow::RestorePlacement(const char* section, int defaultWidth, int defaultHeight, int minWidth, int minHeight,
                               bool defaultMaximized) {
    if (!IsAlive() || !section) return;
    int left, top, right, bottom;
    GetScreenWorkArea(&left, &top, &right, &bottom);
    int areaWidth = right - left, areaHeight = bottom - top;
    // Limit lets the low bound win, so a minimum above the work area would push the window past
    // it. On an area 800 wide a minimum of 900 becomes 800.
    minWidth = std::min(minWidth, areaWidth);
    minHeight = std::min(minHeight, areaHeight);
    // With an area 1440 wide and a minimum of 400, a stored 2000 gives 1440 and a stored 100 gives
    // 400.
    int width = Limit(std::min(ReadInt(section, "Width", defaultWidth), areaWidth), minWidth, areaWidth);
    int height = Limit(std::min(ReadInt(section, "Height", defaultHeight), areaHeight), minHeight, areaHeight);
    LStringLongTemplate<char> maximized;
    ReadText(section, "Maximized", maximized);
    // The default counts only when nothing is stored. Otherwise the first character decides, and
    // whatever does not begin with '0' means zoomed.
    bool zoom = maximized.IsEmpty() ? defaultMaximized : maximized.GetText()[0] != '0';
    if (zoom) {
        m_peer->Zoom(true);
        return;
    }
    // Keeps the right edge inside the area: with an area from 0 to 1440 and a width of 600, a
    // stored 1300 becomes 840. The same is done for the bottom edge below.
    int x = Limit(ReadInt(section, "X", 200), left, right - width);
    int y = Limit(ReadInt(section, "Y", 200), top, bottom - height);
    SetWindowRect(x, y, width, height, false);
    if (m_created) Show(true);
}

// The height comes from the caller, since the two save methods measure it differently; position
// and width are read here. The peer is used without a test, so callers check it first.
void LWindow::WritePlacement(const char* section, int height) {
    // Zoomed is recorded only for a window whose style is resizable; other windows store 0.
    WriteInt(section, "Maximized", m_peer->IsResizableStyle() && m_peer->IsZoomed() ? 1 : 0);
    int x, y, width, ignored;
    GetWindowPosPixels(&x, &y);
    GetWindowSizePixels(&width, &ignored);
    WriteInt(section, "X", x);
    WriteInt(section, "Y", y);
    WriteInt(section, "Width", width);
    WriteInt(section, "Height", height);
}

// Stores the height with the content's top inset added and the status bar taken off. A height of
// 800 with an inset of 50 and a status bar at scale 2 is stored as 800 + 50 - 60 = 790.
void LWindow::SavePlacement(const char* section) {
    if (!m_peer || !section) return;
    int width, height;
    GetWindowSizePixels(&width, &height);
    height += m_peer->GetContentTopInset();
    if (HasControl(kControlIdStatusBar)) height -= int(30 * GetBackingScale());
    WritePlacement(section, height);
}

// Stores the height just as measured, without the inset and status bar corrections of
// SavePlacement.
void LWindow::SavePlacementTopLevel(const char* section) {
    if (!m_peer || !section) return;
    int width, height;
    GetWindowSizePixels(&width, &height);
    WritePlacement(section, height);
}

// Sizes come in character units and are turned into pixels with the window's character size. False
// is returned both when the window was already open and when it could not be created; otherwise
// the answer is RunModal's.
bool LWindow::CreateChildAndRunModal(LViewHandle parentView, const char* section, int widthChars, int heightChars,
                                     int minWidthChars, int minHeightChars) {
    // A second call on an open window only shows it, so no second native window is made.
    if (IsAlive()) {
        Show(true);
        return false;
    }
    auto round = [](float v) { return int(v + 0.5f); };
    float w = m_charWidthPx, h = m_charHeightPx;
    if (!CreateCocoaWindow(round(w * widthChars), round(h * heightChars),
                           kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
        return false;
    m_section = section ? section : "";
    int minWidth = round(w * minWidthChars), minHeight = round(h * minHeightChars);
    // A minimum larger than the screen would hold the frame past its edges (a large
    // text scale on a laptop): the work area is the most the window may ask for.
    int left = 0, top = 0, right = 0, bottom = 0;
    GetScreenWorkArea(&left, &top, &right, &bottom);
    // An empty work area leaves the minimum as it is; without this test it would drop to 0 or
    // below.
    if (right > left) minWidth = std::min(minWidth, right - left);
    if (bottom > top) minHeight = std::min(minHeight, bottom - top);
    // The resizable part is wired up, and the minimum size set, only if the view handle leads back
    // to this very window.
    if (LResizable* resizable = GetResizablePart(); resizable && FromViewHandle(GetViewHandle()) == this) {
        resizable->SetResizableWindow(this);
        SetResizableHandler(resizable);
        SetMinSize(minWidth, minHeight);
    }
    // Cleared before the restore, so that another value afterwards must have been set during it.
    // The zoomed state is tested separately below, because RestorePlacement leaves early on that
    // path without setting a frame.
    m_placement = kPlacementNone;
    RestorePlacement(GetPlacementSection(), round(widthChars * w), round(heightChars * h), minWidth, minHeight, false);
    // A restored frame stands; centring would throw the stored placement away.
    bool restored = m_placement != kPlacementNone || (m_peer && m_peer->IsZoomed());
    return RunModal(FromViewHandle(parentView), restored ? kPlacementNone : kPlacementCentreOnScreen);
}
