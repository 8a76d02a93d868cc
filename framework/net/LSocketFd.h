#pragma once
// Waiting, reading, writing and connecting on bare socket descriptors (never TLS). The
// caller owns the descriptor. Every wait is cut into slices of kSocketWaitSliceMs with
// a stop check of the monitor between slices; results are 0 done, 1 stopped, 2 failed
// (error, closed connection or time-out). Time-outs are milliseconds; (unsigned)-1 is
// no limit in practice. Waits use poll, so descriptors above FD_SETSIZE work too.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

class LTaskMonitor;
struct LNetHostAddresses;

constexpr unsigned kSocketWaitSliceMs = 200;
constexpr int kSocketSendBufferSize = 262144;
constexpr int kSocketReceiveBufferSize = 524288;

// Ignores SIGPIPE for the whole process (once): a write to a connection the peer has
// dropped must fail with EPIPE, never end the program. Every socket path calls it.
void LNetIgnoreSigPipe();

int LSocketFdWaitReadable(LTaskMonitor& monitor, int* descriptor, unsigned timeoutMs);
// The wait used for UDP replies; the same poll-based wait.
int LSocketFdSelectReadable(LTaskMonitor& monitor, int* descriptor, unsigned timeoutMs);
// One wait, then one receive of at most size bytes; count gets what arrived.
int LSocketFdReceive(LTaskMonitor& monitor, int* descriptor, void* buffer, size_t size, size_t* count,
                     unsigned timeoutMs);
// Reads at most n bytes up to and including the first byte that is one of delimiters,
// never consuming anything beyond it.
int LSocketPeekUntil(LTaskMonitor& monitor, int* descriptor, char* buffer, size_t n, size_t* count,
                     const char* delimiters, unsigned timeoutMs);
// The budget shrinks only on quiet slices.
int LSocketFdSendAll(LTaskMonitor& monitor, int* descriptor, const void* data, size_t length, int timeoutMs);
// Closes what *descriptor held, then makes a non-blocking IPv4 stream socket and
// connects it to address; *descriptor is -1 unless the result is 0.
int LSocketFdConnect(LTaskMonitor& monitor, int* descriptor, const struct sockaddr_in& address, unsigned timeoutMs);
// Each address in turn with the full time-out; the first result that is not 2.
int LSocketFdConnectAny(LTaskMonitor& monitor, int* descriptor, const LNetHostAddresses* addresses,
                        unsigned timeoutMs);

// Shared by the descriptor and LSocket operations.
// The first index of a delimiter byte in the n bytes (NUL never is one), or n.
size_t LSocketFindDelimiter(const char* bytes, size_t n, const char* delimiters);
// Polls for writability for one slice: >0 writable (or error reported), 0 quiet, <0 failed.
int LSocketPollWritable(int fd, unsigned sliceMs);
// Makes the non-blocking, close-on-exec stream socket with its buffer sizes; -1 on failure.
int LSocketCreateStream(bool largeReceiveBuffer);
// The connect wait of a new socket: 0 connected, 1 stopped, 2 failed. Closes nothing.
int LSocketConnectDescriptor(LTaskMonitor& monitor, int fd, const struct sockaddr_in& address, unsigned timeoutMs);
// Milliseconds of a steady clock, for budgets.
uint64_t LSocketNowMs();
