#pragma once
// Growable list of owned NUL-terminated texts. The items array always has one slot more
// than capacity and the slot after the last item is null, so it can be handed out as a
// null-terminated vector (argv style).
#include <cstdint>

template <typename C>
class LStringListTemplate;

template <>
class LStringListTemplate<char> {
public:
    LStringListTemplate() = default;
    LStringListTemplate(const LStringListTemplate&) = delete;
    LStringListTemplate& operator=(const LStringListTemplate&) = delete;
    ~LStringListTemplate() { Free(); }

    // Appends a copy of text (null is taken as "").
    void Add(const char* text);
    // Appends a buffer of size bytes holding "" for the caller to fill.
    char* AddBuffer(uint64_t size);
    // Frees every item; keeps the array.
    void Clear();
    // Frees every item and the array.
    void Free();

    uint64_t GetCount() const { return count; }
    const char* Get(uint64_t index) const { return index < count ? items[index] : nullptr; }
    char* const* GetItems() const { return items; }

    char** items = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;

private:
    void GrowForOneMore();
};

using LStringList = LStringListTemplate<char>;
