#include "app/records/IsoDate.h"

#include <cstring>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(const char* text, int length) {
    int value = 0;
    for (int i = 0; i < length; i++) value = value * 10 + (text[i] - '0');
    return value;
}
}  // namespace

bool IsValidIsoDate(const char* text) {
    if (!text || strlen(text) != 10) return false;
    for (int i = 0; i < 10; i++) {
        bool separator = i == 4 || i == 7;
        if (separator ? text[i] != '-' : !IsDigit(text[i])) return false;
    }
    int year = Number(text, 4), month = Number(text + 5, 2), day = Number(text + 8, 2);
    if (month < 1 || month > 12 || day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}
