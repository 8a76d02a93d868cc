#pragma once
// The text of a PDF as pdftotext lays it out ("" when it cannot be read).
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string PdfText(const std::string& pdf) {
    std::string text;
    if (FILE* pipe = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

}  // namespace testsupport
