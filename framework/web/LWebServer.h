#pragma once
// The web server inside the background engine: its listener, the registration of the
// application's URL table, and start, stop and restart with their log lines. The
// pieces of the engine that live elsewhere (the URL table, the auto-routing thread,
// the background e-mail sender, the sync engine, notifications to the applications)
// are reached through hooks the engine installs. Start, stop and restart run on one
// thread at a time (the engine's); the registry is changed only while no listener runs.
#include <cstddef>
#include <cstdint>

#include "framework/web/LWebListener.h"

// The engine request that restarts the web server.
constexpr int kWebEngineRequestRestart = 1;

struct LWebServerHooks {
    // Registers the application's URL table (each entry with load session on).
    void (*registerUrlTable)() = nullptr;
    // At every start: the auto-routing thread (priority 4) when Internet access is on.
    void (*startAutoRouting)() = nullptr;
    // Raises the background e-mail sender while its queue is not empty.
    void (*emailBoost)() = nullptr;
    // Gives the sender up to 7000 ms to empty its queue, then stops it.
    void (*emailFlushAndStop)() = nullptr;
    // Stops the data-folder sync engine of this process when it runs.
    void (*syncEngineStop)() = nullptr;
    // Hands an engine request to the notify handler (sent on to every application).
    void (*notify)(int code, const void* data, size_t length) = nullptr;
    // Asked at every start: true when the folders the pages read and write may not be
    // used as they stand (the hook has logged which and why); the server stays stopped
    // until a later restart finds them sound.
    bool (*refuseFolders)() = nullptr;
};

// WebServer/Enabled and WebServer/PublicEnabled ("" and "0" are off).
bool WebServerIsEnabled();
bool WebServerIsPublic();
// WebServer/Port, 1096 when 0 or missing.
uint16_t WebServerGetPort();

class LWebServer {
public:
    LWebServer();
    ~LWebServer();
    LWebServer(const LWebServer&) = delete;
    LWebServer& operator=(const LWebServer&) = delete;

    // WebServerStart: registers the URL table, starts auto-routing when public, and
    // when enabled (re)starts the listener on the port read now.
    void Start();
    // StartServerEngine: once, at the service's start.
    void StartEngine();
    // StopServerEngine: at the service's end.
    void StopEngine();
    // WebServerRestart: stops connections and listener, then starts again when enabled.
    void Restart();
    // ServerEngineOnRequest: code 1 restarts; every other code goes to the notify hook.
    void OnRequest(int code, const void* data, size_t length);

    LWebListener listener;
    LWebServerHooks hooks;
    // The last start found folders it may not use (refuseFolders): no listener runs.
    bool foldersRefused = false;
    // Tests: a port used in place of WebServer/Port (-1: the preference), and the
    // address to bind (network order; any address unless set).
    int portOverride = -1;

private:
    void StopListenerAndConnections();
};

// The engine's server; built at first use with the web root "Web" of the shared folder.
LWebServer& LWebServerInstance();
void StartServerEngine();
void StopServerEngine();
void ServerEngineOnRequest(int code, const void* data, size_t length);
// The framework's own handlers that this library answers ("_webscriptlxamapdownload").
void LWebRegisterFrameworkHandlers();
