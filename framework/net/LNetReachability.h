#pragma once
// Two questions put to the maker's reachability service over plain HTTP: can the
// Internet reach this TCP port, and what is our public address. The caller's monitor
// decides stops; results 0, 1 stopped, 2 as said below. Any thread.
#include <cstdint>

class LTaskMonitor;

// The service's base URL ("http://host[:port]"), without the path.
constexpr const char* kReachabilityDefaultBaseUrl = "http://www.solquen.com";
constexpr unsigned kReachabilityTimeoutMs = 16024;
// Test seam: the tests point the service at a fake on loopback (null restores the default).
void LNetSetReachabilityBaseUrl(const char* baseUrl);

// 0 reachable (address260 = the public address the service saw); 2 not reachable or
// a reply it does not understand; 1 stopped. When the service cannot be asked at
// all, 0 with an empty address: the caller cannot tell, so it does not warn.
int LNetTestPortReachable(LTaskMonitor& monitor, uint16_t port, char* address260);
// 0 with the address; 2 when the reply holds none or the service cannot be asked.
int LNetGetExternalAddress(LTaskMonitor& monitor, char* address260);

// The rest of the reply line that starts with marker (e.g. "\nCONNECT "), up to CR or
// LF and at most 259 bytes; false and "" when no line starts so.
bool LNetReplyLineValue(const char* reply, const char* marker, char* value260);
