/*
 * Runs a job on a worker thread while the calling thread waits inside its own monitor. The job's
 * reports are posted to a queue, and OnNotifyData replays them on the caller's monitor. Completion
 * takes another path: Run stores the result and then signals done, which ends the caller's wait. A
 * stop travels the other way, from that wait to RequestStop, and the caller then stays until the
 * thread has ended, because the worker holds caller and job by reference.
 */
#include "framework/core/LTaskMonitorRunInThread.h"

#include "framework/core/LForwardingTaskMonitor.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LThread.h"

const char* const kTaskStopWaitText = "作業が停止するのを待っています";

namespace {

enum NotifyId : int { kNotifyMessage = 0, kNotifyStatus = 1, kNotifyProgress = 2, kNotifyBegin = 3, kNotifyEnd = 4 };
constexpr unsigned kStopPollMs = 10;

struct StatusNotice {
    char text[260];
    int line;
};

class LImageDecodeThread;

// The job's monitor on the worker: waits and stops go to the worker, reports are
// posted to the main thread.
class LNotifyForwardingMonitor : public LForwardingTaskMonitor {
public:
    LNotifyForwardingMonitor(LThread* parent, LQueuedNotifyDataHandler* handler)
        : LForwardingTaskMonitor(parent), m_handler(handler) {}

    void ShowMessage(const char* text) override {
        m_parent->ShowMessage(text);
        // The NUL goes along, because OnNotifyData reads the block as a C string.
        m_handler->PostData(kNotifyMessage, text, strlen(text) + 1);
    }
    void SetStatusText(const char* text, int line) override {
        m_parent->SetStatusText(text, line);
        // Zero-filled and copied one byte short, so the text stays NUL-terminated when it is cut
        // at 259 bytes.
        StatusNotice notice = {};
        strncpy(notice.text, text ? text : "", sizeof notice.text - 1);
        notice.line = line;
        m_handler->PostData(kNotifyStatus, &notice, sizeof notice);
    }
    void SetProgress(double fraction) override {
        m_parent->SetProgress(fraction);
        m_handler->PostData(kNotifyProgress, &fraction, sizeof fraction);
    }
    void BeginIndeterminateProgress() override {
        m_parent->BeginIndeterminateProgress();
        m_handler->PostData(kNotifyBegin, nullptr, 0);
    }
    void EndIndeterminateProgress() override {
        m_parent->EndIndeterminateProgress();
        m_handler->PostData(kNotifyEnd, nullptr, 0);
    }

private:
    // Not owned: Run passes the worker itself as both parent and handler, and the monitor is a
    // local of Run.
    LQueuedNotifyDataHandler* m_handler;
};

class LImageDecodeThread : public LThread, public LQueuedNotifyDataHandler {
public:
    LImageDecodeThread(LTaskMonitor& caller, LTaskMonitorJob& job) : m_caller(caller), m_job(job) {}
    ~LImageDecodeThread() override { Stop(); }

    LSignalObject done;
    // Stored before done is signalled, so a caller woken by done reads the job's value, not the
    // initial 2.
    std::atomic<int> result{2};

    void OnNotifyData(uint32_t id, const void* data, uint64_t length) override {
        // Once a stop is requested, late reports are dropped, so they can't replace the waiting
        // text.
        if (IsStopRequested()) return;
        switch (id) {
        case kNotifyMessage: m_caller.ShowMessage(static_cast<const char*>(data)); break;
        case kNotifyStatus:
            if (length == sizeof(StatusNotice)) {
                const StatusNotice* n = static_cast<const StatusNotice*>(data);
                m_caller.SetStatusText(n->text, n->line);
            }
            break;
        case kNotifyProgress:
            if (length == sizeof(double)) {
                double fraction;
                memcpy(&fraction, data, sizeof fraction);
                m_caller.SetProgress(fraction);
            }
            break;
        case kNotifyBegin: m_caller.BeginIndeterminateProgress(); break;
        case kNotifyEnd: m_caller.EndIndeterminateProgress(); break;
        }
    }

protected:
    void Run() override {
        LNotifyForwardingMonitor monitor(this, this);
        result = m_job.Run(monitor);
        done.Signal();
    }

private:
    LTaskMonitor& m_caller;
    LTaskMonitorJob& m_job;
};

}  // namespace

int LTaskMonitorRunInThread(LTaskMonitor& caller, LTaskMonitorJob& job) {
    LImageDecodeThread worker(caller, job);
    worker.Start(LThreadGetPriority(pthread_self()));
    int result;
    if (caller.WaitForDescriptorForever(worker.done) == kWaitStopped) {
        worker.RequestStop();
        caller.SetStatusText(kTaskStopWaitText, 0);
        // The worker is a local here, so the function can't return while the thread still uses it.
        while (worker.IsRunning()) {
            caller.IsStopRequested();  // keeps the caller's window alive meanwhile
            LSleepMs(kStopPollMs);
        }
        // The stop wins even when the job finished meanwhile with a result of its own.
        result = kWaitStopped;
    } else {
        result = worker.result;
    }
    worker.LQueuedNotifyDataHandler::Destroy();
    worker.done.Close();
    return result;
}
