#pragma once
// Told an id before its record file is created, under the counter's lock: a caller that
// must find its record again after a kill notes the id where it will look (false gives
// up the id; nothing is created). It must take no lock of its own there.
using LIdNoted = bool (*)(const char* id, void* context);
