#pragma once
// What both link exchanges share: the settings as read from Misc/Options, the value
// encoding of the requests and the texts every step reports. Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LTaskMonitor;
struct InventoryLinkState;

// Longest request line the link sends; settings that would make one longer are refused
// with kInventoryLinkTooLongText rather than sent cut.
constexpr uint64_t kInventoryLinkRequestMax = 2048;

extern const char* const kInventoryLinkTooLongText;
extern const char* const kInventoryLinkConnectingText;
extern const char* const kInventoryLinkNoConnectText;

struct InventoryLinkSettings {
    LStringLongTemplate<char> authKey;
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> location;
    int port = 0;
    // The encoded forms (A, H, L).
    LStringLongTemplate<char> authEncoded;
    LStringLongTemplate<char> addressEncoded;
    LStringLongTemplate<char> locationEncoded;
};

// Reads ClientAuthKey, ServerAddress, ServerPort and ClientLocation and encodes them.
void InventoryLinkReadSettings(const LProfile& profile, InventoryLinkSettings& settings);
// Letters, digits and ! - . _ ~ as they are, every other byte as "%XX", appended whole.
void InventoryLinkEncode(LStringLongTemplate<char>& out, const char* value);
// Resolves the server and connects (10 s); on failure the can't-connect text goes to
// message260 and no descriptor stays open. 0, 1 stopped, 2 failed.
int InventoryLinkConnect(LTaskMonitor& monitor, const InventoryLinkSettings& settings, int* fd, char* message260);
// The can't-connect text for the address and port into a 260-byte message.
void InventoryLinkSetNoConnect(char* message260, const char* address, int port);
void InventoryLinkSetMessage(char* message260, const char* text);
// The state's clock, or the system's.
int64_t InventoryLinkNow(const InventoryLinkState& state);
// Formats a request line; false (and the too-long message) when it would exceed the
// limit.
bool InventoryLinkFormatRequest(LStringLongTemplate<char>& out, char* message260, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
