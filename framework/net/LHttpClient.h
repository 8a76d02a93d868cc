#pragma once
// A small HTTP client over the socket layer: one request per connection, plain or TLS,
// no reuse, cookies, proxies or compression. Every operation takes the caller's monitor
// first and returns 0 done, 1 stopped or 2 failed unless said otherwise. Replies kept in
// memory never grow beyond LHttpMemoryBodyLimit(); a longer reply fails (2). Each call
// runs on its caller's thread with its own socket.
#include <cstddef>
#include <cstdint>

class LTaskMonitor;
class LByteBuffer;
struct LSocket;
template <typename C>
class LStringLongTemplate;

// The default cap on a reply body held in memory.
constexpr uint64_t kHttpMemoryBodyLimit = 256ull * 1024 * 1024;
uint64_t LHttpMemoryBodyLimit();
// Test seam: the tests set a small cap for the whole process to see a longer reply
// fail. Any thread.
void LHttpSetMemoryBodyLimit(uint64_t bytes);

// Resolves "host[:port]" (port 80) and connects a plain descriptor.
int LHttpConnect(LTaskMonitor& monitor, int* descriptor, const char* hostSpec, unsigned timeoutMs);
// Resolves "host[:port]" (port 443), connects and runs the TLS handshake; the handshake
// gets the same time-out. A refused handshake gives 2.
int LHttpsConnect(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec, unsigned timeoutMs);

// GET of an http or https URL into a file or a text (either may be null; so may query,
// extraHeaders (header lines joined by CRLF, no final CRLF), status and etag260).
// With a file and followRedirects, a 3xx reply is followed to its target (one more
// redirect after that); an https request is never followed to plain http.
// A file is written to a temporary file beside it and renamed over it only when the
// whole body arrived (and check, when given, accepts it); otherwise the file stays as it
// was and the temporary file is removed.
struct LHttpGetCheck {
    // A reply header whose value is kept in headerValue (e.g. the body's metadata).
    const char* headerName = nullptr;
    LStringLongTemplate<char>* headerValue = nullptr;
    // Called with the kept header and the bytes received; false refuses the body (2).
    bool (*accept)(void* context, const char* headerValue, uint64_t bytes) = nullptr;
    void* context = nullptr;
    // When set, the body of a reply outside 2xx is read into it (the call still fails and
    // the file stays as it was), so the caller can tell why the server refused.
    LStringLongTemplate<char>* errorBody = nullptr;
};
int LHttpGet(LTaskMonitor& monitor, const char* url, const char* query, const char* extraHeaders,
             const char* filePath, LStringLongTemplate<char>* toBuffer, int* status, bool followRedirects,
             char* etag260, const LHttpGetCheck* check = nullptr);
// POST or PUT of a body (body, bodyLength) or of a file; the reply body (plain, with a
// length or chunked) goes into reply. 0 only for a 2xx status. A file upload shows its
// progress on status line 1.
int LHttpSend(LTaskMonitor& monitor, const char* method, const char* url, const char* extraHeaders,
              const char* filePath, const char* body, uint64_t bodyLength, LStringLongTemplate<char>* reply,
              const char* contentType, unsigned statusTimeoutMs);

// One HTTPS request with an HTTP/1.0 head; the whole reply body into reply. Any status
// is accepted (0) for the caller to judge.
// Interface: one HTTPS request whose whole reply is kept in memory.
int LHttpsRequest(LTaskMonitor& monitor, const char* method, const char* url, const char* extraHeaders,
                  const void* body, size_t bodyLength, int* status, LByteBuffer* reply, unsigned sendTimeoutMs,
                  unsigned replyTimeoutMs);
int LHttpExchange(LTaskMonitor& monitor, LSocket* socket, const char* method, const char* host, const char* path,
                  const char* extraHeaders, const void* body, size_t bodyLength, int* status, LByteBuffer* reply,
                  unsigned sendTimeoutMs, unsigned replyTimeoutMs);
int LHttpSendRequest(LTaskMonitor& monitor, LSocket* socket, const char* method, const char* host, const char* path,
                     size_t bodyLength, const char* extraHeaders, unsigned timeoutMs);
int LHttpReadStatusAndLength(LTaskMonitor& monitor, LSocket* socket, int* status, LByteBuffer* reply,
                             unsigned timeoutMs);
int LHttpReadBodyOfLength(LTaskMonitor& monitor, LSocket* socket, uint64_t length, LByteBuffer* reply,
                          unsigned timeoutMs);
// Until the peer closes (or a wait times out): both end the body successfully.
int LHttpReadBodyToEnd(LTaskMonitor& monitor, LSocket* socket, LByteBuffer* reply, unsigned timeoutMs);

// GET on a connected socket (plain or TLS) or descriptor: the raw reply (status line,
// headers, body) as text of at most size - 1 bytes. 1 when stopped, else 0, also when
// the reply was cut short or the socket was closed (an empty text).
int LHttpGetToBufferPlain(LTaskMonitor& monitor, LSocket* socket, const char* host, const char* path, char* buffer,
                          size_t size, unsigned timeoutMs);
int LHttpGetToBuffer(LTaskMonitor& monitor, int* descriptor, const char* host, const char* path, char* buffer,
                     size_t size, unsigned timeoutMs);
