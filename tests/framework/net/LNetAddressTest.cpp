// Address parsing, private ranges and host specs.
#include "framework/net/LNetAddress.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/net/LNetHostAddresses.h"

// Checks IPv4 classification and parsing, host and port splitting, name resolution and the
// hardware address lookup. Most expectations are fixed tables or literals, but the last test
// compares against what the kernel lists under /sys/class/net. Several outputs start with marker
// values, so that an untouched output can be told from a written one.
TEST(LNetAddress, PrivateRanges) {
    struct Case {
        uint8_t a[4];
        bool isPrivate;
    } cases[] = {
        {{10, 1, 2, 3}, true},      {{172, 16, 0, 1}, true},   {{172, 31, 255, 255}, true},
        {{172, 32, 0, 1}, false},   {{172, 15, 0, 1}, false},  {{127, 0, 0, 1}, true},
        {{127, 1, 0, 1}, false},    {{169, 254, 3, 4}, true},  {{192, 168, 1, 1}, true},
        {{192, 169, 1, 1}, false},  {{8, 8, 8, 8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LNetIsPrivateIPv4(c.a), c.isPrivate) << int(c.a[0]) << "." << int(c.a[1]);
}

TEST(LNetAddress, StrictIPv4Parse) {
    // Without a colon the port keeps its starting 7, while a colon with nothing after it sets 0.
    // An octet of 256 is accepted and stored as 0.
    struct Case {
        const char* text;
        bool ok;
        uint8_t a[4];
        uint16_t port;  // starts as 7
    } cases[] = {
        {"1.2.3.4", true, {1, 2, 3, 4}, 7},
        {"1.2.3.4:8080", true, {1, 2, 3, 4}, 8080},
        {"1.2.3.4:", true, {1, 2, 3, 4}, 0},
        {"256.1.1.1", true, {0, 1, 1, 1}, 7},
        {"1.2.3", false, {}, 7},
        {"1..2.3", false, {}, 7},
        {"1.2.3.4.", false, {}, 7},
        {"1.2.3.x", false, {}, 7},
        {"1.2:3.4", false, {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t a[4] = {9, 9, 9, 9};
        uint16_t port = 7;
        EXPECT_EQ(LNetParseIPv4(c.text, a, &port), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(0, memcmp(a, c.a, 4));
        EXPECT_EQ(port, c.port);
    }
}

TEST(LNetAddress, HostSpecsAndResolving) {
    char host[260];
    uint16_t port = 0;
    LNetSplitHostPort("smtp.example.com:587", host, 25, &port);
    EXPECT_STREQ(host, "smtp.example.com");
    EXPECT_EQ(port, 587);
    // An empty port after the colon gives 0; the default of 25 applies when there is no colon.
    LNetSplitHostPort("smtp.example.com:", host, 25, &port);
    EXPECT_EQ(port, 0);
    LNetSplitHostPort("smtp.example.com", host, 25, &port);
    EXPECT_EQ(port, 25);

    LNetHostAddresses addresses;
    // The port in the spec, 99, wins over the default 80.
    LNetResolveHostPort(&addresses, "127.0.0.1:99", 80);
    ASSERT_EQ(addresses.count, 1u);
    EXPECT_EQ(addresses.addresses[0], htonl(INADDR_LOOPBACK));
    EXPECT_EQ(addresses.port, 99);
    LNetResolveHost(&addresses, "localhost");
    EXPECT_GE(addresses.count, 1u);
    // Resolving an empty name resets the count left by the previous lookup.
    LNetResolveHost(&addresses, "");
    EXPECT_EQ(addresses.count, 0u);
}

// The hardware address is one the kernel lists for an interface other than loopback,
// or all zero when there is none.
TEST(LNetAddress, HardwareAddressIsAnInterfacesOwn) {
    uint8_t mac[6] = {1, 1, 1, 1, 1, 1};
    LNetGetMacAddress(mac);
    // Six pairs of digits, five colons and the terminator make 18 bytes.
    char text[18];
    snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    std::vector<std::string> listed;
    if (DIR* dir = opendir("/sys/class/net")) {
        while (struct dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || strcmp(entry->d_name, "lo") == 0) continue;
            std::ifstream file(std::string("/sys/class/net/") + entry->d_name + "/address");
            std::string line;
            if (std::getline(file, line) && line != "00:00:00:00:00:00") listed.push_back(line);
        }
        closedir(dir);
    }
    if (listed.empty()) EXPECT_STREQ(text, "00:00:00:00:00:00");
    else EXPECT_NE(std::find(listed.begin(), listed.end(), text), listed.end()) << text;
}
