#pragma once
// Pixel format conversion between formats 0..6 (formats 7 and 8 convert only to
// themselves). Channels widen by bit replication and narrow by truncation; alpha rules:
//   into 0 or 5: copied from 0/5, 255 x bit 15 from 3, else 255
//   into 3:      top bit of alpha from 0/5, the whole word from 4, else bit set
//   into 4:      the whole word from 3, else the target keeps its bit 15
// Every fast routine (eight pixels per step, word-level paths for 0/1/5) gives the same
// bytes as the plain per-pixel routine.
#include <cstdint>

class LPixelImage;

typedef void (*LPixelRowConverter)(uint8_t* target, const uint8_t* source, int count);

// The row routine of a pair of distinct formats 0..6; null otherwise.
LPixelRowConverter LPixelRowConverterFor(int sourceFormat, int targetFormat);
// One pixel, plainly: the reference the row routines are held to.
void LPixelConvertPixelPlain(int sourceFormat, int targetFormat, uint8_t* target, const uint8_t* source);
// Converts every row of source into target (same size, formats already set) with the
// fast paths; false when the sizes differ or the pair has no routine.
bool LPixelConvertRows(LPixelImage& target, const LPixelImage& source);
// Test seam: the same with the plain per-pixel routine, which the tests hold the fast
// row routines to.
bool LPixelConvertRowsPlain(LPixelImage& target, const LPixelImage& source);
