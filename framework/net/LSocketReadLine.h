#pragma once
// Reading one line from a connection: the one line reader of the program (the web
// server's request lines and headers, the HTTP and SMTP clients, the line readers of
// sockets). Lines are read in chunks of at most kSocketLineChunk bytes up to "\n", so
// nothing after the line is consumed; each chunk gets the full time-out. The line
// break ("\n" or "\r\n") is dropped, and so is a "\r" that ends a chunk.
//
// Results: 0 a line was read (also a line cut short by the peer's close: the part
// read stands as the line; an empty line appends nothing), 1 stopped, 2 closed or timed
// out before any byte, or the line ran past maxLength bytes (what fitted stays; the
// rest of the line is not read).
#include <cstddef>
#include <cstdint>

class LTaskMonitor;
struct LSocket;
struct LBoundedTextBuffer;
template <typename C>
class LStringLongTemplate;

constexpr size_t kSocketLineChunk = 1024;
// Outside input never makes a line longer than this unless the caller asks for more.
constexpr uint64_t kSocketLineMaxLength = 16384;

// Appends to line.
int LSocketReadLine(LTaskMonitor& monitor, LSocket* socket, LStringLongTemplate<char>* line, unsigned timeoutMs,
                    uint64_t maxLength = kSocketLineMaxLength);
// The same with one deadline (LSocketNowMs) for the whole line in place of a time-out
// per chunk: a peer that sends a byte now and then cannot hold the line open longer.
int LSocketReadLineBy(LTaskMonitor& monitor, LSocket* socket, LStringLongTemplate<char>* line, uint64_t deadlineMs,
                      uint64_t maxLength = kSocketLineMaxLength);
// Into a bounded text: what does not fit is dropped (the line is still read whole).
int LSocketReadLineBounded(LTaskMonitor& monitor, LSocket* socket, LBoundedTextBuffer* buffer, unsigned timeoutMs,
                           uint64_t maxLength = kSocketLineMaxLength);
// The same on a bare descriptor.
int LSocketReadLine(LTaskMonitor& monitor, int* descriptor, LStringLongTemplate<char>* line, unsigned timeoutMs,
                    uint64_t maxLength = kSocketLineMaxLength);
int LSocketFdReadLine(LTaskMonitor& monitor, int* descriptor, LBoundedTextBuffer* buffer, unsigned timeoutMs,
                      uint64_t maxLength = kSocketLineMaxLength);
