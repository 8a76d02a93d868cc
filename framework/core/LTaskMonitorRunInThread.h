#pragma once
// Moves a long job (an image decode) off the main thread while the caller's monitor
// stays live: the caller's waits keep pumping the main loop, the job's reports reach
// the caller's monitor on the main thread, and the caller's stop reaches the job.
class LTaskMonitor;

class LTaskMonitorJob {
public:
    // Runs on the worker thread; monitor is the worker's own. Returns the job's result.
    virtual int Run(LTaskMonitor& monitor) = 0;

protected:
    ~LTaskMonitorJob() = default;
};

// Main thread. Returns the job's result, or 1 when the caller asked to stop (after
// the worker has ended).
int LTaskMonitorRunInThread(LTaskMonitor& caller, LTaskMonitorJob& job);

// Status text shown while a stopped worker winds down.
extern const char* const kTaskStopWaitText;
