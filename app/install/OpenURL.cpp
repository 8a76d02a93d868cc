/*
 * Turns a text into one URL and hands it to the replaceable handler, or to the desktop when none
 * is set; the handler is atomic because addresses may be opened from several threads.
 */
#include "app/install/OpenURL.h"

#include <cstring>

#include <atomic>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LTextEscape.h"

namespace {

std::atomic<LOpenUrlHandler> g_handler{nullptr};

}  // namespace

void OpenURLSetHandler(LOpenUrlHandler handler) { g_handler = handler; }

bool OpenURLMakeUrl(const char* text, LStringLongTemplate<char>& out) {
    out.Empty();
    if (!text || !text[0]) return false;
    if (strncmp(text, "file://", 7) == 0 || text[0] == '/') {
        const char* path = text[0] == '/' ? text : text + 7;
        if (path[0] != '/') return false;
        LFileUrlFromPath(path, out);
        return true;
    }
    if (strstr(text, "://")) return LUrlFromText(text, out);
    LStringLongTemplate<char> web;
    web.Format("http://%s", text);
    return LUrlFromText(web.GetText(), out);
}

bool OpenURL(const char* text) {
    LStringLongTemplate<char> url;
    // An argument that starts with '-' would be read by the opener as an option.
    if (!OpenURLMakeUrl(text, url) || url.GetText()[0] == '-') return false;
    // Loaded once, so the test and the call see the same handler.
    LOpenUrlHandler handler = g_handler.load();
    return handler ? handler(url.GetText()) : LOpenUrlActivateApplication(url.GetText());
}
