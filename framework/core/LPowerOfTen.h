#pragma once
// 10^digits: the minor units of one unit of a currency with that many decimals, or the
// factor between two precisions of an amount. 1 below 0 digits; 10^18, the most an
// int64 holds, from 18 digits on. Any thread.
#include <cstdint>

int64_t LPowerOfTen(int digits);
