#pragma once
// The engine stopped while the data folder is replaced under it (a restore), and started
// again afterwards when it ran before. A pause is the program's, not the user's: neither
// step writes the web access switch (WebServer/Enabled), so a pause that fails leaves it
// as the user set it. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LWindow.h"

// How long a pause waits for a stopping engine to let go of the data folder, unless the
// user setting "Service"/"EngineStopWaitMs" says otherwise.
constexpr unsigned kEnginePauseWaitMs = 30000;
unsigned EnginePauseWaitMs();

class EnginePause {
public:
    // Asks the engine of the data folder to end (over its pipe, and the agent through its
    // manager as well) and waits, under a progress window over owner, until no engine
    // holds the folder (at most waitMs). The waits run the main loop, which the stop
    // itself never needs. True when no engine holds the folder, also when none ran.
    // False when one still does or the user cancelled the wait: Why() says why.
    bool Stop(LViewHandle owner, unsigned waitMs);
    // Starts the engine again, under a progress window over owner, when Stop found one
    // and it has gone since.
    void Resume(LViewHandle owner);
    const char* Why() const { return m_why.GetText(); }

private:
    bool m_engineRan = false;
    LStringLongTemplate<char> m_why;
};
