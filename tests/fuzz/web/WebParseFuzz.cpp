// Every parser of the web server's outside input over arbitrary bytes: request lines,
// targets and query texts, header lines, cookies, ranges, session ids, lengths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/LStringTreeMap.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebStaticFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();

    LWebRequestLine line;
    LWebParseRequestLine(p, &line);
    LWebParseMethod(line.method);
    char path[kShortTextSize];
    LStringTreeMap parameters;
    LWebDecodeTarget(line.target.GetText(), path, &parameters);
    LWebDecodeTarget(p, path, &parameters);
    LWebIsProbePath(path);
    LWebParseQueryString(&parameters, p);

    LStringTreeMap headers, cookies;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string one = text.substr(start, end - start);
        // With its real length too: a NUL inside a line is malformed, never cut short.
        if (LWebParseHeaderLine(&headers, one.data(), one.size()) == kWebHeaderOk &&
            one.find('\0') != std::string::npos)
            __builtin_trap();
        LWebParseHeaderLine(&headers, one.c_str());
        start = end + 1;
    }
    int64_t strict = -1;
    if (LWebParseContentLength(p, &strict) && strict < 0) __builtin_trap();
    LWebParseCookies(&cookies, p);
    LWebSessionIdIsValid(p);

    static const uint64_t kSizes[] = {0, 1, 50, UINT64_MAX};
    for (uint64_t fileSize : kSizes) {
        uint64_t first = 0, last = 0;
        if (LWebParseRange(p, fileSize, &first, &last) == kWebRangeOk && (first > last || last >= fileSize)) __builtin_trap();
    }
    LWebValidators validators;
    LWebHttpDate((time_t)size * 7919, size, p, p, &validators);
    LWebMimeTypeOf(p);
    return 0;
}
