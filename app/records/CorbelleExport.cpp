/*
 * Turns a date and an amount in minor units into a small XML file and starts the importing program
 * on it. The path buffer in the argument struct ties the steps together: file creation fills it,
 * the writer opens it by name, and the launch passes it on the command line. The file is first
 * made empty and closed, then reopened and locked for writing. In the full export, a failure after
 * the file exists removes it before the code is returned.
 */
#include "app/records/CorbelleExport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/LRunProgram.h"
#include "framework/core/LFile.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LPowerOfTen.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LXmlWriter.h"

namespace {

constexpr const char* kOpenFailed = "書き込み用のxmlファイルを開くことができません。";

bool IsDigits(const char* text, int n) {
    for (int i = 0; i < n; i++)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int TwoDigits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// Only "YYYY-MM-DD" with a month and a day in range goes into the file.
bool IsTransactionDate(const char* date) {
    // The length is tested first, so the fixed positions read here and below all lie inside the
    // text.
    if (strlen(date) != 10 || date[4] != '-' || date[7] != '-') return false;
    if (!IsDigits(date, 4) || !IsDigits(date + 5, 2) || !IsDigits(date + 8, 2)) return false;
    int month = TwoDigits(date + 5);
    int day = TwoDigits(date + 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

double CorbelleAmountFromMinor(int64_t value, int digits) {
    if (digits <= 0) return double(value);
    // Division and remainder both truncate toward zero, so the two parts carry the same sign:
    // -1250 with 2 digits gives -12 and -50/100, together -12.5.
    int64_t p = LPowerOfTen(digits);
    return double(value / p) + double(value % p) / double(p);
}

bool CorbelleCreateExportFile(char* path) {
    path[0] = 0;
    LStringShortTemplate<char> folder;
    if (!LStandardFolderPath(LStandardFolder::Caches, folder)) return false;
    char name[kShortTextSize];
    // snprintf returns the length it needed, so a folder path too long for the buffer is refused;
    // a cut name would lose the six X characters that mkostemp must find at its end.
    if (snprintf(name, sizeof name, "%s/0XXXXXX", folder.GetText()) >= int(sizeof name)) return false;
    int fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    snprintf(path, kShortTextSize, "%s", name);
    return true;
}

int ExportTransactionXml(LTaskMonitor& monitor, LTransactionExportArgs& args) {
    monitor.SetStatusText("xmlファイルを保存しています", 0);
    monitor.SetStatusText("お待ちください...", 1);
    if (!IsTransactionDate(args.date)) {
        monitor.ShowMessageFormat("取引の日付が正しくありません: %s", args.date);
        return 2;
    }
    LFile file;
    // The file is opened without O_TRUNC because another holder of the lock may still be using it;
    // its content is dropped only once the lock is held. O_NOFOLLOW makes the open fail when the
    // last part of the path is a symbolic link.
    if (!args.path[0] || !file.Open(args.path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600) ||
        LFileLockWithRetry(file.fd, LOCK_EX, args.lockTimeoutMs) != 0) {
        monitor.ShowMessage(kOpenFailed);
        return 2;
    }
    LStringLongTemplate<char> text;
    text.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<transactions>\r\n\t<transaction>\r\n");
    text.Append("\t\t<type>1</type>\r\n\t\t<date>");
    LXmlAppendEscaped(text, args.date);
    // Written with a point whatever the process's numeric locale: "%.2f" would follow
    // a locale that another part of the program set (a comma under de_DE).
    long long cents = std::llround(args.amount * 100.0);
    // Subtracting from an unsigned zero gives the magnitude even for the lowest long long, which
    // plain negation would overflow. An amount of -12.5 becomes -1250 cents, then 1250, written as
    // "-12.50".
    unsigned long long whole = cents < 0 ? 0ull - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    text.AppendFormat("</date>\r\n\t\t<amount>%s%llu.%02llu</amount>\r\n", cents < 0 ? "-" : "", whole / 100,
                      whole % 100);
    text.Append("\t</transaction>\r\n</transactions>");
    // Without the truncation, a longer earlier content would leave its tail after the closing tag.
    if (ftruncate(file.fd, 0) != 0 || !LWriteAll(file.fd, text.GetText(), text.GetLength())) {
        monitor.ShowMessage("xmlファイルを書き込めませんでした。");
        return 2;
    }
    return 0;
}

int CorbelleExportTransaction(LTaskMonitor& monitor, const char* date, int64_t amount, int currencyDigits) {
    LTransactionExportArgs args;
    if (!CorbelleCreateExportFile(args.path)) {
        monitor.ShowMessage(kOpenFailed);
        return 2;
    }
    // A null date becomes an empty one, which the writer refuses with its message, and the file
    // just made is then removed below.
    snprintf(args.date, sizeof args.date, "%s", date ? date : "");
    args.amount = CorbelleAmountFromMinor(amount, currencyDigits);
    int result = ExportTransactionXml(monitor, args);
    if (result != 0) {
        unlink(args.path);
        return result;
    }
    const char* const arguments[] = {"--deleteimportfile", "--importtransaction", args.path, nullptr};
    result = LRunNamedProgram(monitor, kCorbelleProgramName, arguments);
    // Only a started Corbelle deletes the file.
    if (result != 0) unlink(args.path);
    return result;
}
