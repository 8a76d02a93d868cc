#include "framework/web/LWebHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "framework/core/LFormat.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"

namespace {

constexpr int kLineSize = 512;

std::mutex g_hostLock;  // guards g_host
LWebHost g_host;

void FormatLine(char* line, const char* format, va_list args) {
    LBoundedTextBuffer buffer(line, kLineSize);
    LFormatToBuffer(buffer, format, args);
    buffer.Terminate();
    for (char* p = line; *p; p++)
        if ((unsigned char)*p < 32) *p = ' ';
}

LWebHost Current() {
    std::lock_guard<std::mutex> guard(g_hostLock);
    return g_host;
}

}  // namespace

void LWebSetHost(const LWebHost& host) {
    std::lock_guard<std::mutex> guard(g_hostLock);
    g_host = host;
}

const LWebHost& LWebGetHost() { return g_host; }

void LWebLogFormat(int level, const char* format, ...) {
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    FormatLine(line, format, args);
    va_end(args);
    LWebHost host = Current();
    if (host.log)
        host.log(level, line);
    else
        LLogProgram().Write(line, level);
}

void LWebTraceFormat(int category, const char* format, ...) {
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    FormatLine(line, format, args);
    va_end(args);
    LWebHost host = Current();
    if (host.trace)
        host.trace(category, line);
    else
        fprintf(stderr, "[%d] %s\n", category, line);
}

int64_t LWebSettingsGetInt(const char* section, const char* key, int64_t defaultValue) {
    LWebHost host = Current();
    return host.getInt ? host.getInt(section, key, defaultValue) : LUserSettingsGetInt64(section, key, defaultValue);
}

void LWebSettingsSetText(const char* section, const char* key, const char* text) {
    LWebHost host = Current();
    if (host.setText)
        host.setText(section, key, text);
    else
        LSettingsSetString(kSettingsCurrentUser, section, key, text);
}

bool LWebSettingsIsOn(const char* section, const char* key) {
    LWebHost host = Current();
    char text[260] = {};
    bool found = host.getText ? host.getText(section, key, text) : LUserSettingsGetString(section, key, "", text);
    if (!found) return false;
    return text[0] != 0 && strcmp(text, "0") != 0;
}

void LWebSendToEngine(int code) {
    LWebHost host = Current();
    if (host.sendToEngine) host.sendToEngine(code);
}
