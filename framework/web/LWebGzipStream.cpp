#include "framework/web/LWebGzipStream.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
// The fast end of the scale: a list page of ten thousand rows (6 MB) compresses to
// 583 KB instead of level 6's 478 KB in less than half the processor time, which is the
// larger cost of a long list on the server where a browser on the same network waits.
constexpr int kLevel = 3;
// Window bits for a gzip wrapper rather than a zlib one.
constexpr int kGzipWindow = 15 + 16;
constexpr size_t kChunk = 64 * 1024;
}  // namespace

struct LWebGzipStream::State {
    z_stream z = {};
    bool ready = false;
};

LWebGzipStream::LWebGzipStream() : state(new State) {
    state->ready = deflateInit2(&state->z, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    failed = !state->ready;
}

LWebGzipStream::~LWebGzipStream() {
    if (state->ready) deflateEnd(&state->z);
}

void LWebGzipStream::AddSecret(const char* secret) {
    if (!secret || !secret[0]) return;
    secrets.emplace_back(secret);
    if (secrets.back().size() > longestSecret) longestSecret = secrets.back().size();
}

bool LWebGzipStream::Compress(const char* data, size_t length, int flush, LStringLongTemplate<char>& out) {
    if (failed) return false;
    z_stream& z = state->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(length);
    char buffer[kChunk];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) return !(failed = true);
        out.Append(buffer, sizeof buffer - z.avail_out);
        if (flush == Z_FINISH ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
    }
}

// The first secret found in data from its start: where, and which; false for none.
static bool FindSecret(const std::vector<std::string>& secrets, const char* data, size_t length, size_t& at,
                       size_t& secretLength) {
    bool found = false;
    for (const std::string& s : secrets) {
        const void* hit = memmem(data, length, s.data(), s.size());
        if (!hit) continue;
        size_t where = size_t(static_cast<const char*>(hit) - data);
        if (!found || where < at) {
            at = where;
            secretLength = s.size();
            found = true;
        }
    }
    return found;
}

bool LWebGzipStream::CompressThrough(const char* data, size_t length, size_t ready, size_t& done,
                                     LStringLongTemplate<char>& out) {
    done = 0;
    size_t at = 0, secretLength = 0;
    // One search per secret through the text: each goes on after the last one found.
    while (done < ready && FindSecret(secrets, data + done, length - done, at, secretLength) && done + at < ready) {
        if (!Compress(data + done, at, Z_NO_FLUSH, out)) return false;
        // Nothing before the secret may be matched against it, nor it against anything
        // after: a full flush empties the window on both sides, and level 0 stores it.
        if (!Compress(nullptr, 0, Z_FULL_FLUSH, out)) return false;
        if (deflateParams(&state->z, 0, Z_DEFAULT_STRATEGY) != Z_OK) return !(failed = true);
        if (!Compress(data + done + at, secretLength, Z_FULL_FLUSH, out)) return false;
        if (deflateParams(&state->z, kLevel, Z_DEFAULT_STRATEGY) != Z_OK) return !(failed = true);
        done += at + secretLength;
    }
    if (done >= ready) return true;
    bool ok = Compress(data + done, ready - done, Z_NO_FLUSH, out);
    done = ready;
    return ok;
}

bool LWebGzipStream::Append(const char* data, size_t length, LStringLongTemplate<char>& out) {
    // The last bytes may be the start of a secret that the next part completes: they
    // wait. A secret that starts before them is compressed whole with what goes now.
    size_t keep = longestSecret > 1 ? longestSecret - 1 : 0;
    size_t done = 0;
    if (!held.empty() && length < keep) {
        held.append(data, length);
        if (held.size() <= keep) return !failed;
        if (!CompressThrough(held.data(), held.size(), held.size() - keep, done, out)) return false;
        held.erase(0, done);
        return Compress(nullptr, 0, Z_SYNC_FLUSH, out);
    }
    size_t skip = 0;
    if (!held.empty()) {
        // Only the held bytes and as many of the new ones as a secret begun in them may
        // reach are put together; the rest is compressed where it lies.
        std::string joint = held;
        joint.append(data, keep);
        if (!CompressThrough(joint.data(), joint.size(), held.size(), done, out)) return false;
        skip = done - held.size();
        held.clear();
    }
    data += skip;
    length -= skip;
    if (length > keep) {
        if (!CompressThrough(data, length, length - keep, done, out)) return false;
        data += done;
        length -= done;
    }
    held.assign(data, length);
    // Make what is ready leave the compressor, so a long page goes out as it is written.
    return Compress(nullptr, 0, Z_SYNC_FLUSH, out);
}

bool LWebGzipStream::Finish(LStringLongTemplate<char>& out) {
    size_t done = 0;
    bool ok = CompressThrough(held.data(), held.size(), held.size(), done, out);
    held.clear();
    return ok && Compress(nullptr, 0, Z_FINISH, out);
}

bool LWebAcceptsGzip(const char* acceptEncoding) {
    // Tokens separated by commas, each maybe with ";q=..."; q=0 refuses.
    for (const char* p = acceptEncoding ? acceptEncoding : ""; *p;) {
        while (*p == ' ' || *p == ',') p++;
        const char* end = p;
        while (*end && *end != ',') end++;
        size_t length = size_t(end - p);
        const char* semicolon = static_cast<const char*>(memchr(p, ';', length));
        size_t nameLength = semicolon ? size_t(semicolon - p) : length;
        while (nameLength && p[nameLength - 1] == ' ') nameLength--;
        if ((nameLength == 4 && strncasecmp(p, "gzip", 4) == 0) || (nameLength == 1 && *p == '*')) {
            bool refused = false;
            if (semicolon) {
                const char* q = semicolon + 1;
                while (*q == ' ') q++;
                if ((q[0] == 'q' || q[0] == 'Q') && q[1] == '=') {
                    double value = strtod(q + 2, nullptr);
                    refused = value <= 0.0;
                }
            }
            if (!refused && nameLength == 4) return true;
        }
        p = end;
    }
    return false;
}
