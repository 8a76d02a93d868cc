#pragma once
// The progress task of one CSV import: runs CsvImportRun with the task's monitor and
// keeps its result (2 until it ran).
#include "framework/core/LTaskMonitorRunInThread.h"

class LRecordImporter;

class LCsvImportTask : public LTaskMonitorJob {
public:
    explicit LCsvImportTask(LRecordImporter& importer) : m_importer(importer) {}
    virtual ~LCsvImportTask() = default;
    int Run(LTaskMonitor& monitor) override;

    int result = 2;

private:
    LRecordImporter& m_importer;
};
