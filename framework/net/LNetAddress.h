#pragma once
// Small facts about the computer's place on the network: its hardware address, private
// ranges, local interface addresses and a strict dotted-quad parser. Addresses are four
// bytes, first byte first. Any thread.
#include <cstdint>

// The hardware address of the main wired or wireless interface (the first, by name,
// that has a device behind it, else the first that is not loopback); all zero when
// there is none.
// Interface: the hardware address of this computer's main interface.
void LNetGetMacAddress(uint8_t address[6]);
// 10/8, 127.0/16, 169.254/16, 172.16/12 and 192.168/16.
bool LNetIsPrivateIPv4(const uint8_t address[4]);
// The first IPv4 address of an interface that is up, neither loopback nor
// point-to-point, not private and not starting 0 or 127; false and 0.0.0.0 otherwise.
bool LNetGetPublicInterfaceAddress(uint8_t address[4]);
// The same walk for an interface that is also running and whose address is private.
bool GetLocalIpv4Address(uint8_t address[4]);
// "a.b.c.d" or "a.b.c.d:port". Octets and port accumulate without range checks (as
// 8- and 16-bit values); the port is untouched unless a ':' is read.
bool LNetParseIPv4(const char* text, uint8_t address[4], uint16_t* port);
