#pragma once
// The application's answer to command lines that reach it from outside ("-version",
// "-testapi"). Any thread.
#include <cstddef>

constexpr size_t kApiReplySize = 8192;

// Given the arguments without the program name: false when the command is not one of
// these (the next handler takes it). Otherwise writes the reply text into reply
// (kApiReplySize bytes) and the result code into *result.
bool HandleApiCommandLine(int argc, const char* const* argv, char* reply, int* result);
