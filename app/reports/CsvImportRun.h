#pragma once
// The CSV import run: checks the whole file, then feeds every non-empty line from the
// importer's firstLine on to the importer, counting and logging. Lines are numbered from
// 1 over non-empty lines only. The caller's thread.
class LRecordImporter;
class LTaskMonitor;
template <typename C>
class LStringListTemplate;

// 0 the run ended or there was nothing to import; 1 stopped by the user; 2 the file was
// refused whole (nothing stored, the reason in errorLog); else an importer's answer.
int CsvImportRun(LTaskMonitor& monitor, LRecordImporter& importer);
// 0 go on; otherwise end the run with the value. A failed line (2) is counted and logged
// "行番号#%04d：" with errorText.
int CsvImportHandleResult(LRecordImporter& importer, LTaskMonitor& monitor, int line, int result);

// A failure of line logged as the run logs a failed line ("行番号#%04d：" and text) and
// counted; for an importer that stores a line after the run has moved on.
void CsvImportLogFailure(LRecordImporter& importer, int line, const char* text);

// Reads the whole file through the CSV reader and refuses it (false, one log entry) when
// it cannot be opened or locked within lockWaitMs, or after its byte-order step holds
// text that is not UTF-8, a NUL byte, a quote left open or a record over 8,191 bytes.
// records receives the number of non-empty records.
bool CsvImportCheckFile(const char* path, int lockWaitMs, LStringListTemplate<char>& errorLog, int& records);
