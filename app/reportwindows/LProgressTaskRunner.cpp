/*
 * Runs a job under a progress window through JobProgress, which is itself the monitor the job
 * reports to; the job is held by reference and its result dropped.
 */
#include "app/reportwindows/LProgressTaskRunner.h"

#include "framework/gui/LProgressTask.h"

namespace {

class JobProgress : public LProgressTask {
public:
    JobProgress(const char* title, LTaskMonitorJob& job) : LProgressTask(title), m_job(job) {}
    int Run() override { return m_job.Run(*this); }

private:
    LTaskMonitorJob& m_job;
};

}  // namespace

bool LProgressTaskRunner::Execute(const char* title, LTaskMonitorJob& job) {
    JobProgress progress(title, job);
    if (!progress.Begin(m_parentView)) return false;
    progress.Run();
    progress.End();
    return true;
}
