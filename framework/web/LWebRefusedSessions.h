#pragma once
// Session ids that named no session, remembered per client address. A browser whose
// session is gone (ended elsewhere, purged, lost in a kill) goes on sending its one
// stale cookie until a reply makes it drop it; guessing has to present new ids. So only
// an id not seen from its address for a long window counts as a session attempt, and the
// address-wide block stays for guessing, never for one browser's stale cookie. Fixed
// size, no allocation; an address belongs to bucket (address & 63), as in the rate
// tables. Any thread: one lock, held for one look-up.
#include <cstdint>

constexpr int kWebRefusedIdsPerBucket = 32;

// True when id was not refused from address within the long rate window (it is
// remembered now); false for an id seen there since (its sighting is refreshed).
bool LWebRefusedSessionIsNew(uint32_t address, const char* id);
// Forgets every id (with the rate tables).
void LWebRefusedSessionsReset();
