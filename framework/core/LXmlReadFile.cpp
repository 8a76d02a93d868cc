/*
 * Loads an XML file in stages: existence, memory, reading, then parsing by LXmlParseText, with
 * stop checks before and after the read. A stop before parsing leaves message untouched.
 */
#include "framework/core/LXmlReader.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>

#include "framework/core/LMemory.h"
#include "framework/core/LReadFile.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"

namespace {

void FormatMessage(char out[260], const char* format, const char* path) {
    char text[1024];
    snprintf(text, sizeof text, format, path);
    LTextCopyUtf8(out, text, 260);
}

}  // namespace

int LXmlReadFile(LXmlNode& root, LTaskMonitor& monitor, const char* path, char message[260]) {
    struct stat info;
    if (stat(path, &info) != 0) {
        FormatMessage(message, "ファイル%sがありません", path);
        return 2;
    }
    // The tree takes many times the file's size; an unknown amount refuses nothing.
    int64_t available = LMemoryAvailable();
    // A file of 10,000,000 bytes is refused unless more than 200,000,000 are available.
    if (available >= 0 && int64_t(info.st_size) * 20 >= available) {
        FormatMessage(message, "%sを読み込むには容量が不足しています", path);
        return 2;
    }
    if (monitor.IsStopRequested()) return 1;
    LStringLongTemplate<char> content;
    if (!LReadTextFile(path, content)) {
        FormatMessage(message, "xmlファイル%sを開くことができません", path);
        return 2;
    }
    if (monitor.IsStopRequested()) return 1;
    // The second test catches a stop requested after the parser's last check. A parse error still
    // gives 0, with its text in message.
    return LXmlParseText(root, &monitor, content.GetText(), message) == 1 || monitor.IsStopRequested() ? 1 : 0;
}
