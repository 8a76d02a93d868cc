#pragma once
// The run marker: a file in the caches folder ("_orvanta_rl_" + the login name) that a
// windowed run creates and holds open under an exclusive lock until it ends normally.
// Finding one at the next start means the last run crashed, hung or was killed; a
// marker still locked belongs to a running instance and is left alone. Main thread.
#include <cstdint>
#include <ctime>

struct LRunMarker {
    char path[260] = {};
    int fd = -1;  // -1 when closed
};

// What the start found; only Abnormal asks the user anything.
enum class RunMarkerFinding {
    Created,    // no marker: this run holds a new one
    Busy,       // another instance holds it, or it cannot be read: nothing touched
    Unrelated,  // an old marker whose two times disagree (the clock moved): deleted
    Abnormal,   // an old marker whose two times agree: the last run ended abnormally
};

// The process-wide marker, its path made on first use.
LRunMarker& LRunMarkerProcess();
// Fills path from the caches folder and the login name.
void LRunMarkerMakePath(LRunMarker& marker);
// Milliseconds of a time in 32-bit wrap-around arithmetic (seconds x 1000 + ms).
int32_t LRunMarkerMilliseconds(time_t seconds, long microseconds);
// Creates and holds the marker, or reads, judges and deletes an old one (the record is
// {start seconds, start milliseconds}; the old run's times agree with now within 2 s).
RunMarkerFinding LRunMarkerCheck(LRunMarker& marker, time_t now, int32_t nowMs);
// Closes and deletes a marker this run holds; nothing when it holds none.
void LRunMarkerRemove(LRunMarker& marker);
