/*
 * Turns the stored options into what a request needs: settings are read and encoded, a request
 * line is built from the encoded forms and checked for length, and a connection is opened to the
 * configured server. Nothing is kept between calls, and failure texts go into a 260-byte buffer
 * that the caller owns.
 */
#include "app/sync/InventoryLinkWire.h"

#include <stdarg.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkState.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {
constexpr unsigned kInventoryLinkConnectMs = 10000;
}  // namespace

const char* const kInventoryLinkTooLongText = "設定が長すぎるため、サーバーに送信できません。";
const char* const kInventoryLinkConnectingText = "%sをポート%d経由で接続しようとしています。";
const char* const kInventoryLinkNoConnectText = "%sをポート%d経由で接続できません。";

// A null value encodes as empty text. Bytes are read as unsigned so that those above 127 do not
// turn negative: a UTF-8 "é" becomes "%C3%A9".
void InventoryLinkEncode(LStringLongTemplate<char>& out, const char* value) {
    out.Empty();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value ? value : ""); *p; p++)
        LStringAppendUrlEncodedChar(out, *p);
    out.Terminate();
}

void InventoryLinkReadSettings(const LProfile& profile, InventoryLinkSettings& settings) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    options.GetLongString("ClientAuthKey", "", settings.authKey);
    options.GetLongString("ServerAddress", "", settings.address);
    options.GetLongString("ClientLocation", "", settings.location);
    // The port travels as 16 bits.
    settings.port = static_cast<uint16_t>(options.GetInt("ServerPort", 0));
    InventoryLinkEncode(settings.authEncoded, settings.authKey.GetText());
    InventoryLinkEncode(settings.addressEncoded, settings.address.GetText());
    InventoryLinkEncode(settings.locationEncoded, settings.location.GetText());
}

// Keeps at most 259 bytes and the final zero. The "%s" format stops percent signs in a server's
// text from being read as conversions.
void InventoryLinkSetMessage(char* message260, const char* text) { snprintf(message260, 260, "%s", text ? text : ""); }

void InventoryLinkSetNoConnect(char* message260, const char* address, int port) {
    snprintf(message260, 260, kInventoryLinkNoConnectText, address, port);
}

int InventoryLinkConnect(LTaskMonitor& monitor, const InventoryLinkSettings& settings, int* fd, char* message260) {
    LNetHostAddresses addresses;
    LNetResolveHostPort(&addresses, settings.addressEncoded.GetText(), static_cast<uint16_t>(settings.port));
    // Set again after the lookup, so the connect uses the configured port whatever the lookup left
    // there.
    addresses.port = static_cast<uint16_t>(settings.port);
    *fd = -1;
    // A name that yields no address fails at once with 2, without waiting for a connect.
    int r = addresses.count ? LSocketFdConnectAny(monitor, fd, &addresses, kInventoryLinkConnectMs) : 2;
    if (r == 0) return 0;
    // This text is written after a stop as well, so callers must go by the code.
    InventoryLinkSetNoConnect(message260, settings.address.GetText(), settings.port);
    if (*fd >= 0) close(*fd);
    *fd = -1;
    return r;
}

int64_t InventoryLinkNow(const InventoryLinkState& state) {
    return state.clock ? state.clock() : static_cast<int64_t>(time(nullptr));
}

bool InventoryLinkFormatRequest(LStringLongTemplate<char>& out, char* message260, const char* format, ...) {
    va_list args;
    va_start(args, format);
    out.FormatV(format, args);
    va_end(args);
    // Exactly 2048 passes and 2049 does not. The refused line is emptied, so it cannot be sent by
    // mistake.
    if (out.GetLength() <= kInventoryLinkRequestMax) return true;
    out.Empty();
    InventoryLinkSetMessage(message260, kInventoryLinkTooLongText);
    return false;
}
