/*
 * Wraps the import run as a task that keeps the outcome in result, and runs jobs directly on the
 * calling thread.
 */
#include "app/reports/CsvImportRun.h"
#include "app/reports/LCsvImportTask.h"
#include "app/reports/LTaskRunner.h"
#include "framework/core/LTaskMonitor.h"

int LCsvImportTask::Run(LTaskMonitor& monitor) {
    result = CsvImportRun(monitor, m_importer);
    return 0;
}

bool LPlainTaskRunner::Execute(const char* title, LTaskMonitorJob& job) {
    m_monitor.SetStatusText(title, 0);
    job.Run(m_monitor);
    return true;
}
