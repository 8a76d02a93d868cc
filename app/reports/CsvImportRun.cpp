#include "app/reports/CsvImportRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/reports/LRecordImporter.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LBufferedFileReader.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LCsvWriter.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

namespace {
constexpr uint64_t kMaxRecordBytes = LCsvFileReader::kLineSize - 1;

void AddLogEntry(LStringListTemplate<char>& log, int line, const char* text) {
    char entry[kShortTextSize * 2];
    snprintf(entry, sizeof entry, "行番号#%04d：%s", line, text);
    char cut[kShortTextSize];
    LTextCopyUtf8(cut, entry, sizeof cut);
    log.Add(cut);
}

// Walks the bytes once: UTF-8 sequences, quotes and record lengths as the CSV reader
// will see them.
class CsvByteCheck {
public:
    // Empty while the bytes are sound; else the fault.
    const char* Feed(const unsigned char* bytes, uint64_t n) {
        for (uint64_t i = 0; i < n; i++) {
            unsigned char b = bytes[i];
            if (b == 0) return "NULバイトがあります（BOMのないUTF-16やバイナリのファイルは読み込めません）";
            if (const char* fault = Utf8(b)) return fault;
            if (b == '"') quoteOpen = !quoteOpen;
            // The file's lines as the reader counts them: LF, CR, or CR LF as one.
            if (b == '\r' || (b == '\n' && !afterCr)) lines++;
            afterCr = b == '\r';
            if ((b == '\r' || b == '\n') && !quoteOpen) {
                if (recordBytes > 0) records++;
                recordBytes = 0;
                continue;
            }
            if (recordBytes++ == 0) recordLine = CurrentLine();
            if (recordBytes > kMaxRecordBytes) return "1行が8,191バイトを超えています";
        }
        return "";
    }
    const char* Finish() {
        if (pending) return "UTF-8ではない文字があります（Shift_JISなどのファイルは読み込めません）";
        if (quoteOpen) {
            // Told where the cell was opened, not at the end of the file it ran to.
            lines = recordLine - 1;
            return "引用符が閉じられていません";
        }
        if (recordBytes > 0) records++;
        recordBytes = 0;
        return "";
    }
    // The file's line the next byte lies on.
    int CurrentLine() const { return lines + 1; }
    int records = 0;

private:
    const char* Utf8(unsigned char b) {
        static const char* const kNotUtf8 = "UTF-8ではない文字があります（Shift_JISなどのファイルは読み込めません）";
        if (pending) {
            if (b < low || b > high) return kNotUtf8;
            low = 0x80;
            high = 0xBF;
            pending--;
            return nullptr;
        }
        if (b < 0x80) return nullptr;
        low = 0x80;
        high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            pending = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return kNotUtf8;
        }
        return nullptr;
    }

    bool quoteOpen = false;
    bool afterCr = false;
    int lines = 0;
    int recordLine = 0;
    uint64_t recordBytes = 0;
    int pending = 0;
    unsigned char low = 0x80, high = 0xBF;
};

bool StartsBigEndianUtf16(const char* path) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    unsigned char mark[2] = {};
    bool big = read(fd, mark, 2) == 2 && mark[0] == 0xFE && mark[1] == 0xFF;
    close(fd);
    return big;
}
}  // namespace

bool CsvImportCheckFile(const char* path, int lockWaitMs, LStringListTemplate<char>& errorLog, int& records) {
    records = 0;
    LCsvFileReader reader;
    reader.Open(path, lockWaitMs);
    if (reader.fd < 0) {
        int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
        char text[kShortTextSize];
        if (fd < 0) {
            snprintf(text, sizeof text, "ファイルを開けませんでした（%s）", strerror(errno));
        } else {
            close(fd);
            snprintf(text, sizeof text, "ファイルが他のプログラムで使用中のため読み込めませんでした");
        }
        AddLogEntry(errorLog, 0, text);
        return false;
    }
    if (StartsBigEndianUtf16(path)) {
        AddLogEntry(errorLog, 1, "ビッグエンディアンのUTF-16は読み込めません（UTF-8かBOM付きUTF-16LEで保存してください）");
        return false;
    }
    reader.RewindToText();
    CsvByteCheck check;
    unsigned char block[LBufferedFileReader::kBufferSize];
    for (;;) {
        uint64_t n = reader.Read(block, sizeof block);
        const char* fault = n ? check.Feed(block, n) : check.Finish();
        if (*fault) {
            AddLogEntry(errorLog, check.CurrentLine(), fault);
            return false;
        }
        if (!n) break;
    }
    records = check.records;
    return true;
}

void CsvImportLogFailure(LRecordImporter& importer, int line, const char* text) {
    importer.failedCount++;
    AddLogEntry(importer.errorLog, line, text);
}

int CsvImportHandleResult(LRecordImporter& importer, LTaskMonitor& monitor, int line, int result) {
    if (result == 2) {
        importer.failedCount++;
        AddLogEntry(importer.errorLog, line, importer.errorText);
        return importer.OnLineError(monitor);
    }
    if (result == 1) {
        AddLogEntry(importer.errorLog, line, "インポート作業がユーザーによりキャンセルされました");
        importer.OnLineError(monitor);
        return 1;
    }
    return 0;
}

namespace {
// One record's fields into the importer; the step result that ends the line, or 0.
int FeedFields(LTaskMonitor& monitor, LRecordImporter& importer, const char* line, int fileLine, bool& lineFailed) {
    while (*line >= 1 && *line <= 32) line++;
    LCsvTokenizer tokenizer;
    tokenizer.Begin(line);
    for (int i = 0; !tokenizer.IsEnd(); i++, tokenizer.NextField()) {
        int field = importer.FieldOfColumn(i);
        if (field < 0 || field >= importer.FieldCount()) continue;
        // What the reports and exports guarded against formula reading comes back as typed.
        const char* text = LCsvUnguardCell(tokenizer.GetField());
        if (!importer.fields[field].required && !*text) continue;
        int s = importer.SetField(monitor, field, text);
        if (int h = CsvImportHandleResult(importer, monitor, fileLine, s)) return h;
        if (s == 2) {
            lineFailed = true;
            return 0;
        }
    }
    return 0;
}
}  // namespace

int CsvImportRun(LTaskMonitor& monitor, LRecordImporter& importer) {
    monitor.SetStatusText("CSVからデータをインポートしています...", 0);
    // The whole file is checked before anything is stored, so a file that turns bad
    // half-way never leaves a business half-imported.
    int records = 0;
    if (!CsvImportCheckFile(importer.path, importer.lockWaitMs, importer.errorLog, records)) return 2;
    int total = records + 1 - importer.firstLine;
    if (total <= 0) return 0;

    LCsvFileReader reader;
    reader.Open(importer.path, importer.lockWaitMs);
    double step = 1.0 / total, progress = 0;
    // v counts the records (the progress and the header lines go by it); a message names
    // the file's own line, as an editor shows it.
    int v = 1, outcome = 0, line = 0;
    for (; reader.HasLine(); v++, reader.NextNonEmptyLine()) {
        if (v < importer.firstLine) continue;
        line = int(reader.GetLineNumber());
        if (monitor.IsStopRequested()) {
            outcome = 1;
            break;
        }
        progress += step;
        monitor.SetProgress(progress);
        ProgressSetTextF(monitor, 1, "%d行目（計%d行）を読み込み中。", v, total);
        importer.errorText[0] = 0;
        int r = importer.ClearFields(monitor);
        if ((outcome = CsvImportHandleResult(importer, monitor, line, r))) break;
        if (r == 2) continue;
        bool lineFailed = false;
        if ((outcome = FeedFields(monitor, importer, reader.GetLine(), line, lineFailed))) break;
        if (lineFailed) continue;
        importer.currentLine = line;
        int s = importer.StoreRecord(monitor);
        if ((outcome = CsvImportHandleResult(importer, monitor, line, s))) break;
        if (s != 2) importer.importedCount++;
    }
    // What an importer gathered is stored whether the run ended or was stopped: the lines
    // it took count as imported.
    importer.errorText[0] = 0;
    if (importer.FinishRecords(monitor) == 2) CsvImportLogFailure(importer, line, importer.errorText);
    if (outcome) return outcome;
    monitor.SetStatusText("インポート完了", 0);
    return 0;
}
