#pragma once
// Compresses a reply body as one gzip stream, part by part, keeping given secrets out of
// the compression: the compression state is reset before and after every occurrence of
// a secret, which goes out as a stored (uncompressed) block. No compressed byte then
// depends on whether text elsewhere in the page resembles the secret, so a reply that
// carries a session token beside text a stranger chose cannot give the token away by
// its compressed length. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"

class LWebGzipStream {
public:
    LWebGzipStream();
    ~LWebGzipStream();
    LWebGzipStream(const LWebGzipStream&) = delete;
    LWebGzipStream& operator=(const LWebGzipStream&) = delete;

    // A text never to be compressed with the rest (empty texts are ignored).
    void AddSecret(const char* secret);
    // Compresses more of the body, appending what is ready to out. A secret cut by the
    // end of a part is held back until the next part shows it whole. False on a failure
    // of the compressor.
    bool Append(const char* data, size_t length, LStringLongTemplate<char>& out);
    // Compresses the rest and ends the stream.
    bool Finish(LStringLongTemplate<char>& out);

private:
    struct State;
    bool Compress(const char* data, size_t length, int flush, LStringLongTemplate<char>& out);
    // Compresses data from its start through ready, and further through the end of a
    // secret that begins before ready, each secret kept apart; done: how far.
    bool CompressThrough(const char* data, size_t length, size_t ready, size_t& done, LStringLongTemplate<char>& out);
    std::unique_ptr<State> state;
    std::vector<std::string> secrets;
    size_t longestSecret = 0;
    std::string held;
    bool failed = false;
};

// Whether the request's Accept-Encoding takes gzip (not refused with q=0).
bool LWebAcceptsGzip(const char* acceptEncoding);
