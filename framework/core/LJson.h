#pragma once
// The JSON reader: parses a whole reply of a web service into a tree of typed nodes and
// reports the first syntax error through the caller's task monitor as
// "Error near(line:column): message". Lenient where the replies we read are lenient;
// nesting deeper than kJsonMaxDepth fails like any syntax error. Works on the caller's
// data: any thread, one parse per tree.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;
struct LJsonMember;

enum : int {
    kJsonNull = 1,
    kJsonNumber = 2,
    kJsonString = 3,
    kJsonBoolean = 4,
    kJsonArray = 5,
    kJsonObject = 6,  // also the type of every node when made
};
enum : int { kJsonFloating = 1, kJsonInteger = 2 };

constexpr int kJsonMaxDepth = 256;

class LJsonNode {
public:
    LJsonNode() = default;
    ~LJsonNode() { Destroy(); }
    LJsonNode(const LJsonNode&) = delete;
    LJsonNode& operator=(const LJsonNode&) = delete;
    LJsonNode(LJsonNode&& other) noexcept { TakeFrom(other); }
    LJsonNode& operator=(LJsonNode&& other) noexcept;

    // Frees elements (last to first), members and text; the node is as when made.
    void Destroy();
    void FreeMemberList();

    // First member of that name (byte comparison), or null.
    LJsonMember* FindMember(const char* name) const;
    // Appends a member of that name at the end of the member list.
    LJsonMember* AppendMember(const char* name);
    // Appends a fresh node (type 6) at the end of the elements.
    LJsonNode* AppendElement();
    uint64_t GetElementCount() const { return elements.count; }
    LJsonNode* GetElement(uint64_t index) const {
        return index < elements.count ? &elements.items[index] : nullptr;
    }

    bool GetBool() const { return value.b; }
    double GetDouble() const { return value.d; }
    int64_t GetInt64() const { return value.i; }
    const char* GetText() const { return text.GetText(); }

    int type = kJsonObject;
    int numberKind = 0;
    union {
        bool b;
        double d;
        int64_t i;
    } value{};
    LStringLongTemplate<char> text;
    LJsonMember* members = nullptr;
    struct {
        LJsonNode* items = nullptr;
        uint64_t count = 0;
        uint64_t capacity = 0;
    } elements;

private:
    void TakeFrom(LJsonNode& other);
};

struct LJsonMember {
    LJsonNode node;
    LJsonMember* next = nullptr;
    LStringShortTemplate<char> name;
};

struct LJsonParseState {
    const char* cursor = nullptr;
    // The last syntax error, without its position.
    LStringShortTemplate<char> message;
};

// Parses text into root (its name cleared): 0 parsed, 1 stopped through the monitor,
// 2 error (already shown through monitor.ShowMessage). On failure the tree built so far
// stays with root and is freed with it.
int LJsonParse(LJsonParseState& state, LTaskMonitor& monitor, LJsonMember& root, const char* text);
// The same for a root that is a plain node; its own body also looks for a stop.
// Interface: JSON parsed into a plain node.
int LJsonParseAlt(LJsonParseState& state, LTaskMonitor& monitor, LJsonNode& root, const char* text);
// Removes the element at index and returns it as a new node for the caller to delete;
// null for an index out of range.
LJsonNode* LJsonTakeElement(LJsonNode& node, uint64_t index);
