#pragma once
// The engine link: framed messages over the local stream socket between the background
// engine and the windowed applications. Every message is a 16-byte little-endian
// header, optionally followed by its payload. The I/O helpers work on non-blocking
// descriptors and give up when the monitor asks them to stop. Any thread.
#include <cstddef>
#include <cstdint>

class LTaskMonitor;

constexpr uint16_t kEngineMagic = 0x1234;
constexpr size_t kEngineHeaderSize = 16;

// Message kinds.
enum : uint16_t {
    kEngineKindRequest = 1,           // no reply
    kEngineKindRequestResult = 2,     // reply with a result
    kEngineKindRequestData = 3,       // reply with a result and data
    kEngineKindNotification = 0x11,
    kEngineKindReply = 0x12,
    kEngineKindLogRecord = 0x13,
    kEngineKindValueFlag = 0x8000,    // on kinds 1-3: the length is a value, no payload follows
};

// Request and notification codes.
enum : uint32_t {
    kEngineCodeRestartWebServer = 1,
    kEngineCodeSettingsChanged = 0x1000005,
    kEngineCodeRoutingDone = 0x100000c,
    kEngineCodeConnect = 0x100000d,
    kEngineCodeStop = 0x100000e,
    kEngineCodeAlive = 0x100000f,
    kEngineCodeVersion = 0x1000010,
    kEngineCodeListening = 0x1000013,
    kEngineCodeStockChanged = 5044,
    kEngineCodeInventoryRestart = 5045,
};

// The version text the engine answers, sent with its NUL.
constexpr char kEngineVersionText[] = "12.17JP";
// The engine pipe's name.
constexpr char kEnginePipeName[] = "orvantad";

// Payloads up to this size are received without allocation.
constexpr size_t kEngineStackPayload = 8192;
// A peer announcing more than this is dropped rather than trusted with an allocation
// of its choosing; no message of the link comes near it.
constexpr uint32_t kEngineMaxPayload = 1u << 20;

// Waits of 200 ms that may time out before a send gives up.
constexpr int kEngineSendBudgetRequest = 7500;
constexpr int kEngineSendBudgetBroadcast = 500;
constexpr int kEngineSendWaitMs = 200;

struct LEngineHeader {
    uint16_t magic = kEngineMagic;
    uint16_t kind = 0;
    uint32_t code = 0;
    uint32_t length = 0;
    uint32_t sequence = 0;
};

void LEngineHeaderEncode(const LEngineHeader& header, uint8_t out[kEngineHeaderSize]);
// False when the magic is wrong.
bool LEngineHeaderDecode(const uint8_t in[kEngineHeaderSize], LEngineHeader& header);
// True when a payload of header.length bytes follows the header.
bool LEngineHeaderHasPayload(const LEngineHeader& header);
// True when the payload the header announces is within the cap.
bool LEngineHeaderPayloadAllowed(const LEngineHeader& header);

// Sends all bytes; a would-block waits up to 200 ms for the socket, and after budget
// such waits have timed out the send gives up. False on failure or stop.
bool LEngineSendAll(LTaskMonitor& monitor, int fd, const void* data, size_t length, int budget);
// Header and then payload (when data is set and length is not 0).
bool LEngineSendMessage(LTaskMonitor& monitor, int fd, const LEngineHeader& header, const void* data, int budget);
// Reads exactly length bytes, waiting up to timeoutMs for each piece (-1: without
// limit). kWaitReady, kWaitStopped, or kWaitTimeout (also for a closed socket or an error).
int LEngineReadAll(LTaskMonitor& monitor, int fd, void* data, size_t length, int timeoutMs);

// A log record's payload: time text with its NUL, then the line with its NUL. Returns
// the payload length (0 when it does not fit in size) and sets firstLength to the
// length of the time text plus its NUL.
size_t LEngineLogRecordBuild(const char* time, const char* text, char* out, size_t size, uint32_t* firstLength);
// Splits a received log record in place at offset (0 counts as 1, beyond the payload
// as its last byte) and ends both texts; the buffer holds length + 1 bytes. False when
// the payload is too short.
bool LEngineLogRecordSplit(char* payload, size_t length, uint32_t offset, const char** time, const char** text);
