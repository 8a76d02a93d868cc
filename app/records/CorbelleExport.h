#pragma once
// Hands one recorded payment or applied credit note over to the accounting program
// Corbelle: a one-transaction XML file in the caches folder, then Corbelle started to
// import it as a transaction and delete it. Main thread, inside a progress task.
#include <cstdint>

#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;

constexpr const char* kCorbelleProgramName = "Corbelle";
constexpr unsigned kCorbelleLockTimeoutMs = 2000;

struct LTransactionExportArgs {
    char path[kShortTextSize] = {};
    // The record's "Date" as stored: YYYY-MM-DD.
    char date[kShortTextSize] = {};
    // Major currency units.
    double amount = 0;
    unsigned lockTimeoutMs = kCorbelleLockTimeoutMs;
};

// v minor units with d currency digits in major units (123456 with 2 digits: 1234.56).
double CorbelleAmountFromMinor(int64_t value, int digits);
// Makes a new empty file (mode 0600) named "0" and six unique characters in the caches
// folder; false (path empty) when it cannot be made.
bool CorbelleCreateExportFile(char* path);
// Writes the transaction file under an exclusive lock: 0 written; 2 when the file could
// not be opened, locked or written, or the date is not a date (said through the monitor).
int ExportTransactionXml(LTaskMonitor& monitor, LTransactionExportArgs& args);
// Exports the transaction and starts Corbelle on the file; Corbelle is not started
// when the export failed. The file is removed unless Corbelle was started to take it.
// 0 started, otherwise the failure.
int CorbelleExportTransaction(LTaskMonitor& monitor, const char* date, int64_t amount, int currencyDigits);
