/*
 * Resolves a host and port given as text and connects within 5 seconds, either to an LSocket or to
 * a bare descriptor.
 */
#pragma once
// Small helpers shared by the network tests.
#include <string>

#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketFd.h"

// The host text goes along with the addresses, and peerName, which StartTls needs, is set from it.
inline int ConnectSocket(LTaskMonitor& monitor, LSocket* socket, const std::string& hostSpec) {
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, hostSpec.c_str(), 0);
    return LNetConnectWithTimeout(monitor, socket, hostSpec.c_str(), &addresses, 5000);
}

inline int ConnectDescriptor(LTaskMonitor& monitor, int* fd, const std::string& hostSpec) {
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, hostSpec.c_str(), 0);
    return LSocketFdConnectAny(monitor, fd, &addresses, 5000);
}
