#pragma once
// The URL seam of the tests: what OpenURL would have handed to the desktop's opener.
#include <string>
#include <vector>

namespace installtest {

inline std::vector<std::string> g_opened;
inline bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

}  // namespace installtest
