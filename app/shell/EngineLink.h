#pragma once
// The main window's link to the background engine at start-up. Main thread.
class LEngineProxy;

// Connects the proxy to the engine pipe and starts its receive thread when the engine
// answers. An engine that does not answer is left alone (not started) and nothing is
// shown: web access through the engine stays inactive in this window until the web
// access code connects again. True when connected.
bool ConnectEngineLink(LEngineProxy& proxy);
