#pragma once
// Whether a request's Host names this server. A page of another site that a name of its
// own leads to this machine (DNS rebinding) sends its own name as Host, so a request
// under a foreign name is refused before it can change anything. Any thread.

// True for no Host at all (HTTP/1.0), "localhost" and names under it, an IP literal,
// this computer's name (also with ".local"), and the host parts of the server's local
// and Internet address texts; a port after the name is ignored, case too.
bool LWebHostIsOwn(const char* host);
// True when the name resolves to an address of this machine (loopback or one of its
// interfaces). Pages, which change nothing, are served under such names.
bool LWebHostResolvesHere(const char* host);
// Test seam: the tests stand in for how names are resolved. The resolver fills up to
// max IPv4 addresses (network order) and returns how many; null restores the system's.
using LWebHostResolver = int (*)(const char* name, unsigned* addresses, int max);
void LWebHostSetResolver(LWebHostResolver resolver);
