/*
 * Builds and runs the progress window around a piece of work. Execute takes the whole path:
 * Prepare finds the parent and builds the window, ShowModal begins the session, Run works and
 * reports, End tears down. Begin stops after ShowModal, so its caller must call End itself.
 * Cancelling only marks the task done; the window stays until End or CloseWindow removes it. Both
 * end the modal session before they destroy the window.
 */
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LProgressTaskHook.h"

#include <cmath>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// The one-line notice under the status lines.
const char kProgressNotice[] = "処理が終わるまでお待ちください。";

// Rounds to the nearest pixel for sizes of zero or more: 15.04 gives 15 and 19.68 gives 20.
int R(float v) { return int(v + 0.5f); }
}  // namespace

// The base starts with no window because m_window is a member and is not constructed yet;
// SetWindow supplies it in the body. The title is kept as a pointer, not copied, so the caller's
// string must outlive the task.
LProgressTask::LProgressTask(const char* title) : LModalProgress(nullptr), m_window(this), m_title(title ? title : "") {
    SetWindow(&m_window);
}

LProgressTask::~LProgressTask() {
    // The session is ended while the window still exists: ending it needs the window.
    if (HasModalSession()) EndModalSession();
    m_window.Destroy();
}

namespace {
void (*g_startHook)(LProgressTask&) = nullptr;
}  // namespace

void LProgressTaskSetStartHook(void (*hook)(LProgressTask& task)) { g_startHook = hook; }

int LProgressTask::Execute(LViewHandle parentView) {
    if (!Prepare(parentView, false)) return 0;
    ShowModal();
    // The hook runs inside the session and may already stop the task; Run is called all the same.
    if (g_startHook) g_startHook(*this);
    int result = Run();
    End();
    return result;
}

bool LProgressTask::Begin(LViewHandle parentView) {
    if (!Prepare(parentView, false)) return false;
    ShowModal();
    return true;
}

// Returns true only with a live window. On false nothing was shown and no session was begun, so
// Execute returns 0, which a caller can't tell from a Run that returned 0.
bool LProgressTask::Prepare(LViewHandle parentView, bool extraLine) {
    m_extraLine = extraLine;
    if (!parentView) {
        LWindowBackend* backend = LWindowBackend::Get();
        LWindow* modal = backend ? backend->GetModalWindow() : nullptr;
        if (modal) parentView = modal->GetViewHandle();
    }
    m_parentView = parentView;
    LWindow* parent = LWindow::FromViewHandle(parentView);
    // The top-level window is used because parentView may belong to a window embedded in another
    // one.
    m_parent = parent ? parent->GetTopLevelWindow() : nullptr;
    if (m_parent && !m_parent->GetResizeNotify()) return false;
    BuildWindow(m_parent ? m_parent->GetViewHandle() : 0);
    return m_window.IsAlive();
}

void LProgressTask::BuildWindow(LViewHandle parentView) {
    LWindow& w = m_window;
    if (!w.CreateCocoaWindow(1, 1, kWindowStyleTitled | kWindowStyleClosable, false, parentView)) return;
    // Sizes follow the font. With cw 8, ch 16 and scale 1 the window is 440 by 120 pixels, or 149
    // high with the extra line, which adds 9 for the gap and 20 for the row.
    float cw = w.GetCharWidthPx(), ch = w.GetCharHeightPx(), scale = w.GetBackingScale();
    int width = R(55 * cw);
    int height = R(7.5f * ch) + (m_extraLine ? R(0.59f * ch) + R(1.23f * ch) : 0);
    w.GetWindowManager()->SetClosable(false);
    w.SetTitle(m_title);
    int x0, y0;
    w.GetWindowPosPixels(&x0, &y0);
    w.SetWindowRect(x0, y0, width, height);

    int m = R(0.94f * ch), r = R(1.23f * ch), g = R(0.59f * ch), u = R(2 * cw), o = R(1.25f * cw);
    int s = int(scale * 64);
    w.CreateResourceImageControl(kProgressImageId, m_iconResource, u, m, s, s);
    // Continuing those numbers: u is 16, s 64 and o 10, so x is 90 and textWidth 334. The text
    // ends at 424, which leaves the same margin of 16 on the right as the icon has on the left.
    int x = s + o + u, textWidth = width - (o + s + 2 * u);
    auto place = [&](int id, const char* text, int y, int h) {
        w.CreateStaticTextAtRect(id, text, LStaticTextStyle(), 0, 0, 8, 8);
        w.MoveControl(id, x, y, textWidth, h);
    };
    place(kProgressStatusLine0Id, "", m, r);
    place(kProgressStatusLine1Id, "", m + r, r);
    // The bar sits one gap below the second status line: 15 + 20 + 20 + 9 = 64, with a height of
    // 6. The extra line then starts at 79.
    int barTop = r + g + m + r, barHeight = R(0.35f * ch);
    w.CreateProgressBar(kProgressBarId, 0, 0, 8);
    w.MoveControl(kProgressBarId, x, barTop, textWidth, barHeight);
    if (m_extraLine) place(kProgressExtraLineId, "", barTop + g + barHeight, r);
    w.CreateButton(kCommandCancel, "キャンセル");
    w.SetCancelButton(kCommandCancel);
    m_window.LayoutButtonRow(0, 0, width, height);
    int noticeWidth = w.MeasureTextWidth(kProgressNotice);
    w.CreateStaticTextAtRect(kProgressNoticeId, kProgressNotice, LStaticTextStyle(), 0, 0, 8, 8);
    w.MoveControl(kProgressNoticeId, x, height - m - r, noticeWidth, r);

    w.GetWindowManager()->SetModalLevel(true);
    w.GetWindowManager()->SetCloseWindowByEsc(true);
    w.GetWindowManager()->SetEnabled(true);
    w.CompleteCreation(m_parent ? kPlacementCentreOnParent : kPlacementCentreOnScreen, true);
}

void LProgressTask::ShowModal() {
    // A parent that has gone or was not created is passed over, and the session begins without
    // one.
    if (m_parent && m_parent->IsAlive() && m_parent->IsCreated()) {
        if (!m_parent->IsActive() || !m_parent->IsVisible()) m_parent->Show(true);
        if (m_window.GetWindowManager()) m_window.GetWindowManager()->SetParentPeer(m_parent->GetWindowManager());
    }
    BeginModalSession();
}

void LProgressTask::End() {
    // The link to the parent is undone first, while both windows still exist.
    if (m_parent && m_parent->IsAlive() && m_parent->IsCreated() && m_window.GetWindowManager())
        m_window.GetWindowManager()->SetParentPeer(nullptr);
    if (m_window.GetWindowManager()) {
        EndModalSession();
        m_window.Destroy();
    }
    SetDone();
}

void LProgressTask::CloseWindow(int) {
    if (m_window.GetWindowManager()) m_window.GetWindowManager()->SetParentPeer(nullptr);
    EndModalSession();
    m_window.Destroy();
    // Forgetting the parent keeps a later End from reaching for it.
    m_parent = nullptr;
    m_parentView = 0;
}

// The disabled button shows that the request was taken while the work runs on to its next check.
void LProgressTask::OnCancel() {
    m_window.EnableControl(kCommandCancel, false);
    m_window.Invalidate();
    SetDone();
}

void LProgressTask::OnCommandForward() { OnCancel(); }

void LProgressTask::ShowMessage(const char* text) {
    LMessageBox box(m_window.GetViewHandle(), text, m_title);
    box.style = kMessageBoxCritical;
    LMessageBox::SetText(box.button1, "続行");
    box.Run();
}

void LProgressTask::SetStatusText(const char* text, int line) {
    if (line != 0 && line != 1) return;
    m_window.SetStaticText(kProgressStatusLine0Id + line, text ? text : "");
    m_window.EnableControl(kProgressStatusLine0Id + line, true);
}

void LProgressTask::SetProgress(double fraction) {
    if (LWindowPeer* peer = m_window.GetWindowManager())
        if (peer->GetControlKind(kProgressBarId) == LControlKind::ProgressBar)
            peer->SetControlValue(kProgressBarId, LControlValue::Value, fraction);
}

void LProgressTask::BeginIndeterminateProgress() {
    if (LWindowPeer* peer = m_window.GetWindowManager())
        peer->SetControlValue(kProgressBarId, LControlValue::Indeterminate, 1);
}

void LProgressTask::EndIndeterminateProgress() {
    if (LWindowPeer* peer = m_window.GetWindowManager())
        peer->SetControlValue(kProgressBarId, LControlValue::Indeterminate, 0);
}

LCancellableProgressTask::LCancellableProgressTask(const char* title, const char* confirmation) : LProgressTask(title) {
    m_confirmation[0] = 0;
    // Unlike the title, the confirmation is copied, cut to the 260-byte buffer, so the caller may
    // free its string.
    if (confirmation) LTextCopyUtf8(m_confirmation, confirmation, sizeof m_confirmation);
}

void LCancellableProgressTask::OnCommandForward() {
    if (m_confirmation[0]) {
        LMessageBox box(GetProgressWindow().GetViewHandle(), m_confirmation, "キャンセルを確認");
        box.style = kMessageBoxWarning;
        LMessageBox::SetText(box.button1, "中止する");
        LMessageBox::SetText(box.button2, "続行");
        // Only the first button cancels; any other result lets the work continue.
        if (box.Run() != 1) return;
    }
    OnCancel();
}

// Closes here, before the base destructor runs, so a caller that used Begin without End leaves no
// session open.
LManualProgressTask::~LManualProgressTask() { CloseWindow(0); }
