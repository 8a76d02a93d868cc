#pragma once
// A forgiving XML reader: it records the first error as "Ln %d, Col %d: %s", keeps
// every node it built and goes on where it can. Only nesting deeper than
// kXmlMaxDepth ends the parse, so hostile files cannot exhaust the stack. The reader
// uses only its arguments; the stop checks go through the caller's monitor.
#include <cstdint>

class LTaskMonitor;
class LXmlNode;

constexpr int kXmlMaxDepth = 256;
// Input bytes between two stop checks of the monitor.
constexpr uint64_t kXmlStopCheckInterval = 512;

struct LXmlParseState {
    char* error = nullptr;  // the caller's 260-byte buffer; "" until the first error
    const char* cursor = nullptr;
    int line = 1;
    int column = 1;
    LTaskMonitor* monitor = nullptr;  // may be null: nobody can stop the parse

    int depth = 0;
    uint64_t consumed = 0;
    uint64_t nextStopCheck = kXmlStopCheckInterval;
    bool stopped = false;   // the monitor asked to stop
    bool abandoned = false; // nesting too deep: nothing more is read
};

// Reads a file into root's children. 0 = read (message holds a parse error or ""),
// 1 = stopped through the monitor, 2 = not read (message says why).
int LXmlReadFile(LXmlNode& root, LTaskMonitor& monitor, const char* path, char message[260]);

// Parses the content of node (its old children are freed) from the state's cursor up
// to the node's closing tag, or to the end of input for an unnamed root.
void LXmlParseContent(LXmlNode& node, LXmlParseState& state);
// Parses text as a whole document into root; the first error goes into message.
// Result 1 when the monitor asked to stop, else 0.
int LXmlParseText(LXmlNode& root, LTaskMonitor* monitor, const char* text, char message[260]);
