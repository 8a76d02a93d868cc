#pragma once
// Session ids that named no session, remembered per client (LWebPeer). A browser whose
// session is gone (ended elsewhere, purged, lost in a kill) goes on sending its one
// stale cookie until a reply makes it drop it; guessing has to present new ids. So only
// an id not seen from its client for a long window counts as a session attempt, and the
// client-wide block stays for guessing, never for one browser's stale cookie. Fixed
// size, no allocation; a client belongs to the bucket it has in the rate tables. Any
// thread: one lock, held for one look-up.
#include <cstdint>

#include "framework/web/LWebPeer.h"

constexpr int kWebRefusedIdsPerBucket = 32;

// True when id was not refused from the client within the long rate window (it is
// remembered now); false for an id seen there since (its sighting is refreshed).
bool LWebRefusedSessionIsNew(const LWebPeer& peer, const char* id);
// Forgets every id (with the rate tables).
void LWebRefusedSessionsReset();
