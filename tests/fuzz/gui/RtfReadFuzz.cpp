// RTF from outside files: any bytes are read or refused without harm, and what is
// read writes out as RTF that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/gui/LRtfText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LRtfText text;
    if (!LRtfRead(reinterpret_cast<const char*>(data), size, &text)) return 0;
    std::string written = LRtfWrite(text);
    LRtfText again;
    if (!LRtfRead(written.data(), written.size(), &again)) abort();
    return 0;
}
