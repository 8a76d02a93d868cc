#include "framework/gui/NaturalCompare.h"

#include <cstdint>
#include <cstring>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

struct DigitRun {
    const char* end;          // the first byte after the run
    const char* significant;  // the first digit that is not a leading zero (end when all zeros)
    size_t length() const { return size_t(end - significant); }
};

DigitRun ReadRun(const char* p) {
    DigitRun run{p, p};
    while (*run.significant == '0') run.significant++;
    run.end = run.significant;
    while (IsDigit(*run.end)) run.end++;
    if (!IsDigit(*run.significant)) run.significant = run.end;
    return run;
}

// Compares the values of two runs without reading them into a number that could overflow.
int CompareValues(const DigitRun& a, const DigitRun& b) {
    constexpr size_t kDifferenceDigits = 9;  // 999999999 - 0 fits a 32-bit int
    if (a.length() <= kDifferenceDigits && b.length() <= kDifferenceDigits) {
        int64_t va = 0, vb = 0;
        for (const char* p = a.significant; p < a.end; p++) va = va * 10 + (*p - '0');
        for (const char* p = b.significant; p < b.end; p++) vb = vb * 10 + (*p - '0');
        return int(va - vb);
    }
    if (a.length() != b.length()) return a.length() < b.length() ? -1 : 1;
    int c = memcmp(a.significant, b.significant, a.length());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

int NaturalCompare(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        if (!*a) return *b ? -1 : 0;
        if (!*b) return 1;
        if (IsDigit(*a) && IsDigit(*b)) {
            DigitRun ra = ReadRun(a), rb = ReadRun(b);
            if (int c = CompareValues(ra, rb)) return c;
            // Equal values: at the ends of both texts the shorter spelling comes first.
            if (!*ra.end && !*rb.end) {
                size_t la = size_t(ra.end - a), lb = size_t(rb.end - b);
                return la < lb ? -1 : la > lb ? 1 : 0;
            }
            a = ra.end;
            b = rb.end;
            continue;
        }
        auto ca = static_cast<signed char>(AsciiUpper(*a));
        auto cb = static_cast<signed char>(AsciiUpper(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        a++;
        b++;
    }
}
