#pragma once
// A money text as a page, a PDF or a report shows it ("¥1,500", "-¥150", "(¥150)",
// "$1,007.90") in minor units: its digits, negative when it carries "-" or "(".
#include <cstdint>
#include <string>

namespace testsupport {

inline int64_t AmountOfText(const std::string& text) {
    std::string digits;
    bool negative = false;
    for (char c : text) {
        if (c == '-' || c == '(') negative = true;
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.empty() ? 0 : (negative ? -1 : 1) * std::stoll(digits);
}

}  // namespace testsupport
