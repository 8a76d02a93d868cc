#pragma once
// Texts in the order people expect in a list: digit runs by their value ("Item 9"
// before "item 10"), ASCII letters without regard to case, bytes of other characters
// (UTF-8 lead and trail bytes) before every ASCII character. Negative: a comes first.
// Runs of up to nine digits answer the difference of their values; longer runs compare
// by value (any length) and answer -1 or 1. Null reads as empty.
int NaturalCompare(const char* a, const char* b);
