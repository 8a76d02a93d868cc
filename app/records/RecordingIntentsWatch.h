#pragma once
// A running program finishes what a killed one left, without waiting for a start: a
// watch thread looks at every business of the installation at an interval and recovers
// the intents it finds exactly as a start does (RecordingIntentsRecover). That recovery
// holds the intents' lock exclusively, and every recording in flight holds it shared
// from before its intent is written until after it is removed, so whatever intent the
// watch finds under the lock belongs to a process that died; while recordings run the
// lock is not had and the watch tries again at its next round. Both programs run one:
// the background engine and the desktop program.
#include "framework/core/LThread.h"

// The default interval: a balance left wrong by a kill is mended within it.
constexpr unsigned kIntentWatchIntervalMs = 15000;
// How long a round waits for recordings in flight before it leaves a business for the
// next round.
constexpr unsigned kIntentWatchLockWaitMs = 500;

// One round: each business holding intents is recovered, waiting at most waitMs for its
// lock. The number of intents handled.
int RecordingIntentsRecoverLeftAll(unsigned waitMs = kIntentWatchLockWaitMs);

class LRecordingIntentsWatch : public LThread {
public:
    ~LRecordingIntentsWatch() override { Stop(); }
    // Set before Start.
    unsigned intervalMs = kIntentWatchIntervalMs;

protected:
    void Run() override;
};

// The process's watch, started once (a second call changes nothing); the interval is
// the user setting "Service"/"IntentWatchMs" when above 0 (tests shorten it), else the
// default.
void RecordingIntentsWatchStart();
// Stops it (a round under way ends first) before the program ends in order.
void RecordingIntentsWatchStop();
