/*
 * Multiplies 1 by ten once per digit: 3 gives 1000.
 */
#include "framework/core/LPowerOfTen.h"

int64_t LPowerOfTen(int digits) {
    int64_t value = 1;
    for (int i = 0; i < digits && i < 18; i++) value *= 10;
    return value;
}
