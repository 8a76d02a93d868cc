/*
 * Reads network facts from two sources: hardware addresses from the files under /sys/class/net,
 * and IPv4 addresses from the system's interface list. The public and local address lookups share
 * one walk, which uses the private-range test to tell them apart. The text parser stands by itself
 * and touches neither source.
 */
#include "framework/net/LNetAddress.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

bool ReadHardwareAddress(const char* name, uint8_t out[6]) {
    char path[512];
    snprintf(path, sizeof path, "/sys/class/net/%s/address", name);
    FILE* file = fopen(path, "re");
    if (!file) return false;
    unsigned v[6];
    bool ok = fscanf(file, "%2x:%2x:%2x:%2x:%2x:%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
    fclose(file);
    if (!ok) return false;
    bool nonZero = false;
    for (int i = 0; i < 6; i++) {
        out[i] = static_cast<uint8_t>(v[i]);
        nonZero = nonZero || v[i];
    }
    // An all-zero address counts as none, so the caller passes over such an interface.
    return nonZero;
}

bool HasDevice(const char* name) {
    char path[512];
    snprintf(path, sizeof path, "/sys/class/net/%s/device", name);
    return access(path, F_OK) == 0;
}

// The first matching IPv4 address in the interface list.
bool FindInterfaceAddress(uint8_t address[4], bool wantPrivate) {
    memset(address, 0, 4);
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (struct ifaddrs* ifa = list; ifa && !found; ifa = ifa->ifa_next) {
        unsigned flags = ifa->ifa_flags;
        if (!(flags & IFF_UP) || (flags & (IFF_LOOPBACK | IFF_POINTOPOINT))) continue;
        // Only the private lookup also demands a running link.
        if (wantPrivate && !(flags & IFF_RUNNING)) continue;
        // An interface can be listed without an address, so the pointer is tested before its
        // family.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
        uint8_t a[4];
        // sin_addr is in network order, so a plain copy puts the first octet in a[0].
        memcpy(a, &reinterpret_cast<struct sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr, 4);
        if (a[0] == 0 || a[0] == 127 || LNetIsPrivateIPv4(a) != wantPrivate) continue;
        memcpy(address, a, 4);
        found = true;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

void LNetGetMacAddress(uint8_t address[6]) {
    memset(address, 0, 6);
    DIR* dir = opendir("/sys/class/net");
    if (!dir) return;
    // Sorted by name, so the same interface wins on every run whatever the listing order.
    char best[256] = {};
    bool bestHasDevice = false;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' || strcmp(name, "lo") == 0) continue;
        uint8_t candidate[6];
        if (!ReadHardwareAddress(name, candidate)) continue;
        bool device = HasDevice(name);
        // A device behind the interface outweighs the name, and the name decides between equals.
        // With wlan0 and eth0 backed by devices and br0 not, eth0 wins in whatever order they are
        // read.
        bool better = !best[0] || (device && !bestHasDevice) || (device == bestHasDevice && strcmp(name, best) < 0);
        if (!better) continue;
        snprintf(best, sizeof best, "%s", name);
        // Name, device flag and address must change together, as the next entry is compared with
        // the first two and the caller receives the third.
        bestHasDevice = device;
        memcpy(address, candidate, 6);
    }
    closedir(dir);
}

bool LNetIsPrivateIPv4(const uint8_t a[4]) {
    return a[0] == 10 || (a[0] == 127 && a[1] == 0) || (a[0] == 169 && a[1] == 254) ||
           (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

bool LNetGetPublicInterfaceAddress(uint8_t address[4]) { return FindInterfaceAddress(address, false); }

bool GetLocalIpv4Address(uint8_t address[4]) { return FindInterfaceAddress(address, true); }

bool LNetParseIPv4(const char* text, uint8_t address[4], uint16_t* port) {
    memset(address, 0, 4);
    int dots = 0;
    bool inPort = false;
    char previous = 0;
    for (const char* p = text ? text : ""; *p; previous = *p++) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            if (inPort)
                *port = static_cast<uint16_t>(*port * 10 + (c - '0'));
            else
                address[dots] = static_cast<uint8_t>(address[dots] * 10 + (c - '0'));
        } else if (c == '.') {
            // Refusing a fourth dot keeps dots at 3 or less, inside the array; the look at
            // previous refuses an empty octet, as in "1..2.3".
            if (dots >= 3 || previous == '.') return false;
            dots++;
        } else if (c == ':') {
            if (dots < 3 || previous == '.') return false;
            inPort = true;
            *port = 0;
        } else {
            return false;
        }
    }
    // Null or empty text ends here with no dots and so gives false; "1.2.3." fails for its last,
    // empty octet.
    return dots == 3 && previous != '.';
}
