#include "app/shell/EnginePause.h"

#include <algorithm>
#include <chrono>

#include "app/settings/EngineProgress.h"
#include "app/shell/EngineFolderLock.h"
#include "framework/core/LForwardingTaskMonitor.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LTaskMonitorRunInThread.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/web/LWebServerControl.h"

namespace {

using Clock = std::chrono::steady_clock;

// A healthy engine answers its stop at once; one that does not within this is hung, and
// only its folder lock tells when it has gone.
constexpr int kStopAnswerMs = 5000;

// The progress window's monitor with the pause's one bound on every step: a step that
// waits past the deadline is told to stop, as by the user's Cancel.
class DeadlineMonitor : public LForwardingTaskMonitor {
public:
    DeadlineMonitor(LTaskMonitor* parent, unsigned waitMs)
        : LForwardingTaskMonitor(parent), m_deadline(Clock::now() + std::chrono::milliseconds(waitMs)) {}
    bool IsStopRequested() override { return m_parent->IsStopRequested() || Clock::now() >= m_deadline; }
    bool Sleep(unsigned ms) override {
        unsigned left = RemainingMs();
        if (m_parent->Sleep(std::min(ms, left))) return true;
        return IsStopRequested();
    }
    unsigned RemainingMs() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        return left > 0 ? unsigned(left) : 0;
    }
    bool Cancelled() { return m_parent->IsStopRequested(); }

private:
    Clock::time_point m_deadline;
};

// The ask runs on a worker: while a hung engine keeps it waiting for the answer, the
// progress window stays alive and its Cancel is heard.
class AskToEnd final : public LTaskMonitorJob {
public:
    explicit AskToEnd(int timeoutMs) : m_timeoutMs(timeoutMs) {}
    int Run(LTaskMonitor&) override { return EngineAskToEnd(m_timeoutMs) ? 0 : 2; }

private:
    int m_timeoutMs;
};

// Whether an engine holds the data folder now (its holder in *holder).
bool EngineHoldsFolder(long* holder) {
    LStringShortTemplate<char> root;
    if (!LDataRootPath(root)) return false;
    EngineFolderLock probe;
    return !probe.Acquire(root.GetText(), holder);
}

}  // namespace

unsigned EnginePauseWaitMs() {
    int64_t ms = LUserSettingsGetInt64("Service", "EngineStopWaitMs", kEnginePauseWaitMs);
    return ms > 0 && ms <= int64_t(24) * 3600 * 1000 ? unsigned(ms) : kEnginePauseWaitMs;
}

bool EnginePause::Stop(LViewHandle owner, unsigned waitMs) {
    m_why.Empty();
    long holder = 0;
    m_engineRan = EngineHoldsFolder(&holder);
    if (!m_engineRan) return true;
    LStringShortTemplate<char> root;
    LDataRootPath(root);
    int result = EngineProgressRunOver(owner, "Webサーバーを停止中。", [&](LTaskMonitor& progress) {
        DeadlineMonitor monitor(&progress, waitMs);
        monitor.SetStatusText("Webサーバーを停止中...", 0);
        // Over its pipe an engine ends itself, also one started by hand. Its answer comes
        // on the link's own thread: nothing here waits for work of the main loop.
        AskToEnd ask(int(std::min<unsigned>(kStopAnswerMs, monitor.RemainingMs())));
        LTaskMonitorRunInThread(monitor, ask);
        // The agent's manager is told as well, so that it does not start the agent again.
        if (AgentIsRunning() && AgentStop(monitor) == 2) {
            m_why.SetText(AgentLastFailure());
            return 2;
        }
        int wait = EngineFolderWaitFree(monitor, root.GetText(), monitor.RemainingMs(), &holder);
        if (wait == kEngineFolderFree) return 0;
        if (monitor.Cancelled()) return 1;
        unsigned seconds = (waitMs + 999) / 1000;
        if (holder > 0)
            m_why.Format("Webサーバーのエンジン（プロセス %ld）が%u秒以内に終了しませんでした。", holder, seconds);
        else
            m_why.Format("Webサーバーのエンジンが%u秒以内に終了しませんでした。", seconds);
        return 2;
    });
    if (result == 0) return true;
    if (result == 1) m_why.SetText("Webサーバーの停止が取り消されました。");
    LLogFormatError("The engine was not stopped for the data folder: %s", m_why.GetText());
    return false;
}

void EnginePause::Resume(LViewHandle owner) {
    long holder = 0;
    // An engine that never went (a stop that failed) still serves as before.
    if (!m_engineRan || EngineHoldsFolder(&holder)) return;
    m_engineRan = false;
    LViewHandle previous = EngineProgressGetOwner();
    EngineProgressSetOwner(owner);
    EngineStartWithProgress();
    EngineProgressSetOwner(previous);
}
