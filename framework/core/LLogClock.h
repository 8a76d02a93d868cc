#pragma once
// The wall clock of the log and the error throttle. Tests install their own to cross
// midnight or age throttle entries without waiting. Any thread; install before logging.
#include <sys/time.h>

#include <cstdint>

using LLogClockFunction = void (*)(struct timeval* now);

// Test seam: the tests install a clock to cross midnight; a null function restores
// gettimeofday.
void LLogSetClock(LLogClockFunction clock);
void LLogClockNow(struct timeval* now);
// Milliseconds of the clock (seconds x 1000 + microseconds / 1000), wrapped into 32 bits;
// differences are taken in the same width, so a wrap does not age an entry.
int32_t LLogClockMs();
