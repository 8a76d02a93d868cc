#pragma once
// The provider's wire forms: API paths, JSON strings that stay ASCII (they also travel in
// an HTTP header), and the listing entry check. Any thread.
#include <ctime>

#include "framework/core/LForwardingTaskMonitor.h"
#include "framework/core/LStringLongTemplate.h"
struct LJsonMember;

// Passes everything on except messages: for replies whose failure is not the user's business.
class DropboxQuietMonitor : public LForwardingTaskMonitor {
public:
    explicit DropboxQuietMonitor(LTaskMonitor& parent) : LForwardingTaskMonitor(&parent) {}
    void ShowMessage(const char*) override {}
};

// Replies above this are refused.
constexpr uint64_t kDropboxReplyLimit = 16ull * 1024 * 1024;
// Retries of a 429 or 503 reply, and the pause bounds in seconds.
constexpr int kDropboxRetries = 3;
constexpr int kDropboxDefaultRetryAfter = 5;
constexpr int kDropboxMaxRetryAfter = 300;

// "/" and "" become "" (the root); a leading '/' is added when missing. False for a path
// longer than 259 bytes, which would otherwise be cut into another file's name.
bool DropboxApiPath(const char* path, char out[260]);
// Appends text as a JSON string: quotes, backslash and controls escaped, and every
// character above ASCII as \uXXXX (surrogate pairs above the BMP). False for text that
// is not UTF-8.
bool DropboxJsonAppendString(LStringLongTemplate<char>& out, const char* text);
// A listing's path is used when none of its components is empty, "." or "..", and it
// holds no backslash, no byte below 0x20 nor 0x7F, and at most 259 bytes.
bool DropboxEntryPathIsSafe(const char* path);
// {"<name>":<path>} with the path in the provider's form and tail before the closing
// brace; false for an unusable path.
bool DropboxPathArgument(LStringLongTemplate<char>& out, const char* name, const char* path, const char* tail = "");
// The listing entry is left out, with a line in the log naming it (controls shown as '?').
void DropboxLogSkippedEntry(const char* path);
// Parses a reply into root (0, else the reader's code).
int DropboxParseReply(LTaskMonitor& monitor, const char* reply, LJsonMember& root);
// A member's text ("" when missing or not a string).
const char* DropboxJsonText(const LJsonMember& root, const char* name);
// "YYYY-MM-DDTHH:MM:SSZ" as Unix seconds; false when malformed.
bool DropboxParseUtcStamp(const char* text, time_t* out);

// Files up to this size go in one request; larger ones in an upload session of
// requests of this size, the last one carrying the rest.
constexpr uint64_t kDropboxChunkSize = 157286400;
uint64_t DropboxChunkSize();
// Test seam: the tests move small files through upload sessions.
// Tests move smaller files through sessions; 0 restores kDropboxChunkSize.
void DropboxSetChunkSize(uint64_t bytes);

enum DropboxUploadKind : int { kUploadWhole = 0, kUploadStart = 1, kUploadAppend = 2, kUploadFinish = 3 };
// The request that carries a file of size once sent bytes went: its kind and length.
void DropboxNextUpload(uint64_t size, uint64_t sent, uint64_t chunk, int* kind, uint64_t* length);
// The Dropbox-API-Arg of an upload request (ASCII). apiPath in the provider's form;
// sessionId and offset only for append and finish. False for text that is not UTF-8.
bool DropboxUploadArgument(LStringLongTemplate<char>& out, int kind, const char* apiPath, bool overwrite,
                           const char* revision, const char* sessionId, uint64_t offset);
