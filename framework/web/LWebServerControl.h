#pragma once
// The windowed application's control of the engine's web server: the one engine link
// of the process, the engine's version and health, the switch WebServer/Enabled and the
// port. The application changes the preference first and then lets the engine restart
// its web server. Main thread (the link's receive thread runs beside it).
#include <cstdint>

class LEngineProxy;

// The link the main window registered (D6); null restores "none", after which one is
// made on first need. A registered link is never deleted here.
void EngineProxySetGlobal(LEngineProxy* proxy);
LEngineProxy* EngineProxyGetGlobal();
// The engine's start and stop given to a link made here (and to a registered one when
// it has none): the application's progress windows.
void EngineProxySetStartStop(bool (*startEngine)(), bool (*stopEngine)());

// Makes the process-wide link when none exists and connects it to "orvantad" without
// starting the engine. opened: whether this call opened the connection, which the caller
// then closes with EngineProxyCloseTemporary. False when the engine did not answer.
bool EngineProxyConnectGlobal(bool* opened);
// Closes a connection EngineProxyConnectGlobal opened (never stops the engine).
void EngineProxyCloseTemporary(bool opened);
// Test seam: the tests shorten how long a link made here waits for the engine's replies.
void EngineProxySetReplyTimeouts(int resultMs, int dataMs);

// The running engine's version text (out holds 260 bytes); false when no reply came.
bool EngineQueryVersion(char* out);
// The agent runs, answers exactly kEngineVersionText and answers the alive request.
bool AgentIsHealthy();

void WebServerSetEnabled(bool on);
// When WebServer/Enabled is on, WebServerSetEnabled(false). True.
bool WebServerDisableIfEnabled();
// At the application's start: a healthy agent changes nothing; one that is not healthy
// switches the web server off; then the setting is applied.
void WebServerApplyEnabledState();
// Stores a new WebServer/Port and tells the engine (0x1000005); the same port (1096
// standing for 0) sends nothing. True when it changed.
bool WebServerStorePort(int port);

// The application's part of the engine's notifications: the settings-changed relay is
// answered with the web server's restart; the listening notice is counted.
void WebServerOnEngineNotify(LEngineProxy* proxy, int code);
// Asks the running engine to restart its web server and waits until it says it listens
// (0x1000013) on a link of its own. 0 listening, 1 stopped by the monitor, 2 no notice
// within timeoutMs (the port is taken, or the engine did not answer).
class LTaskMonitor;
int EngineWaitListening(LTaskMonitor& monitor, int timeoutMs);
// Asks a running engine over a link of its own to end itself (0x100000e), waiting up to
// timeoutMs for its answer; neither starts nor stops anything else and writes no setting.
// True when the engine said it ends. Any thread.
bool EngineAskToEnd(int timeoutMs);
