#pragma once
// The background service's main-thread loop on the GLib main context (no GTK): handles
// the engine's client messages whenever its message signal fires and returns once the
// engine is asked to stop. Main thread.
class LWebletEngine;

void RunServiceLoop(LWebletEngine& engine);
