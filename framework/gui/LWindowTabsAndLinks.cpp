// Tab strips, hyperlinks and date-time pickers of a window, addressed by control id.
#include <cmath>
#include <ctime>

#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// A null address is stored as empty text, so the creators below can pass theirs on unchecked.
LControlRequest LinkRequest(int id, const char* text, const char* url, double x, double y, double w, double h) {
    LControlRequest request = LControlRequestMake(LControlKind::HyperLink, id, text, x, y, w, h);
    request.url = url ? url : "";
    return request;
}

// Pickers have a fixed height of 24; callers choose only position and width.
LControlRequest PickerRequest(int id, double x, double y, double w, int flags) {
    LControlRequest request = LControlRequestMake(LControlKind::DateTimePicker, id, "", x, y, w, 24);
    request.dateTimeFlags = flags;
    return request;
}
}  // namespace

bool LWindow::CreateTabViewAtRect(int id, int x, int y, int w, int h) {
    return CreateControlFromRequest(LControlRequestMake(LControlKind::TabView, id, "", x, y, w, h), false);
}

// Testing the kind, not just the id, keeps tab calls away from other controls; the methods below
// follow the same rule.
void LWindow::InsertTab(int id, const char* utf8Label, int index) {
    if (GetControlKind(id) == LControlKind::TabView) m_peer->InsertTab(id, utf8Label, index);
}

// Removes the first tab until none is left. The others move down each time, so index 0 stays
// valid: three tabs take three rounds. The loop relies on the count falling with each removal.
void LWindow::DeleteAllTabs(int id) {
    if (GetControlKind(id) != LControlKind::TabView) return;
    while (m_peer->GetTabCount(id) > 0) m_peer->RemoveTab(id, 0);
}

void LWindow::SelectTab(int id, int index) {
    if (GetControlKind(id) == LControlKind::TabView) m_peer->SelectTab(id, index);
}

// Answers -1 for an id that is no tab view, which keeps it apart from the first tab, 0.
int LWindow::GetSelectedTab(int id) const {
    return GetControlKind(id) == LControlKind::TabView ? m_peer->GetCurrentTab(id) : -1;
}

// Returns the caller's own buffer, so the call can be used directly as a text. It is empty when
// the id is no tab view.
char* LWindow::GetTabLabel(int id, int index, char (&text)[260]) const {
    text[0] = '\0';
    if (GetControlKind(id) != LControlKind::TabView) return text;
    LStringLongTemplate<char> label;
    m_peer->GetTabLabel(id, index, label);
    // The label's text may be null when it is empty, so an empty string stands in for it. The copy
    // is bounded by the buffer's 260 bytes.
    LTextCopyUtf8(text, label.GetText() ? label.GetText() : "", sizeof text);
    return text;
}

int LWindow::GetTabHeight(int id) const {
    if (GetControlKind(id) != LControlKind::TabView) return 0;
    // Points become pixels and the fraction is dropped: 25.5 points at scale 1.5 are 38.25, so 38.
    return int(m_peer->GetTabHeightPoints(id) * m_peer->GetBackingScale());
}

void LWindow::SetTabSelectedCommand(int id, int command) {
    if (GetControlKind(id) == LControlKind::TabView) m_peer->SetControlChangeCommand(id, command);
}

// The link starts without an address, which SetHyperLinkURL can supply later. Its height follows
// the character height: 16 pixels give 19.68, rounded to 20.
bool LWindow::CreateHyperLinkUnplaced(int id, const char* utf8Text, bool underline) {
    LControlRequest request = LinkRequest(id, utf8Text, "", 0, -300, 8, int(m_charHeightPx * 1.23f + 0.5f));
    request.underline = underline;
    return CreateControlFromRequest(request, false);
}

bool LWindow::CreateHyperLinkAtRect(int id, const char* utf8Text, const char* url, int x, int y, int w, int h) {
    return CreateControlFromRequest(LinkRequest(id, utf8Text, url, x, y, w, h), true);
}

bool LWindow::CreateHyperLinkAligned(int id, const char* utf8Text, const char* url, int alignment, int x, int y,
                                     int w, int h) {
    LControlRequest request = LinkRequest(id, utf8Text, url, x, y, w, h);
    // Only 1 and 2 pass through; another value, such as 3, falls back to 0.
    request.staticStyle.alignment = alignment == 1 || alignment == 2 ? alignment : 0;
    return CreateControlFromRequest(request, false);
}

// A link one line high: the height comes from the character height by the same formula as in
// CreateHyperLinkUnplaced, so the two should change together.
bool LWindow::CreateHyperLinkLine(int id, const char* utf8Text, const char* url, int alignment, int x, int y, int w) {
    return CreateHyperLinkAligned(id, utf8Text, url, alignment, x, y, w, int(m_charHeightPx * 1.23f + 0.5f));
}

// A null address clears the link's address.
void LWindow::SetHyperLinkURL(int id, const char* url) {
    if (GetControlKind(id) == LControlKind::HyperLink) m_peer->SetHyperLinkURL(id, url ? url : "");
}

void LWindow::SetHyperLinkText(int id, const char* utf8Text) {
    if (GetControlKind(id) == LControlKind::HyperLink) m_peer->SetControlText(id, utf8Text ? utf8Text : "");
}

void LWindow::SetHyperLinkColor(int id, const LRGBColor& color) {
    if (GetControlKind(id) == LControlKind::HyperLink) m_peer->SetHyperLinkColor(id, color);
}

bool LWindow::CreateDateTimePickerAtRect(int id, int x, int y, int w, int flags) {
    return CreateControlFromRequest(PickerRequest(id, x, y, w, flags), false);
}

// Created at y -300 with a provisional width of 500, for a caller that places it afterwards.
bool LWindow::CreateDateTimePicker(int id, int flags) {
    return CreateControlFromRequest(PickerRequest(id, 0, -300, 500, flags), false);
}

// The seconds travel to the peer as a double, which holds whole numbers exactly up to 2 to the
// power of 53, far beyond practical dates.
void LWindow::SetDateTime(int id, int64_t seconds) {
    if (GetControlKind(id) == LControlKind::DateTimePicker)
        m_peer->SetControlValue(id, LControlValue::Value, double(seconds));
}

// A fraction of a second is dropped. Zero is the answer for an id that is no picker, but it is
// also a valid time value.
int64_t LWindow::GetDateTime(int id) const {
    if (GetControlKind(id) != LControlKind::DateTimePicker) return 0;
    return int64_t(m_peer->GetControlValue(id, LControlValue::Value));
}

// Sets the picker from the system clock in whole seconds, the unit SetDateTime takes.
void LWindow::SetDateTimePickerToNow(int id) { SetDateTime(id, int64_t(time(nullptr))); }

void LWindow::SetDateTimeChangeCommand(int id, int command) {
    if (GetControlKind(id) == LControlKind::DateTimePicker) m_peer->SetControlChangeCommand(id, command);
}

// Starts with a provisional size of 500 by 30; GetCommandLinkButtonSize asks the peer for the size
// to lay it out with.
bool LWindow::CreateCommandLinkButton(int id, const char* utf8Title, const char* utf8Note) {
    LControlRequest request = LControlRequestMake(LControlKind::CommandLinkButton, id, utf8Title, 0, 0, 500, 30);
    request.note = utf8Note ? utf8Note : "";
    return CreateControlFromRequest(request, false);
}

// Both results are zeroed first, so another kind of control reads as 0 by 0. Neither pointer may
// be null.
void LWindow::GetCommandLinkButtonSize(int id, int* width, int* height) const {
    *width = *height = 0;
    if (GetControlKind(id) == LControlKind::CommandLinkButton) m_peer->GetCommandLinkButtonSize(id, width, height);
}
