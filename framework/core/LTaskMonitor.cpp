/*
 * Formats printf-style arguments into a fixed stack buffer and passes the finished text to the
 * virtual ShowMessage or SetStatusText, so a monitor class overrides just the plain-text forms;
 * longer output is cut.
 */
#include "framework/core/LTaskMonitor.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kFormatBufferSize = 8192;
}

void LTaskMonitor::ShowMessageFormat(const char* format, ...) {
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowMessage(text);
}

void ProgressSetTextF(LTaskMonitor& monitor, int line, const char* format, ...) {
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    monitor.SetStatusText(text, line);
}
