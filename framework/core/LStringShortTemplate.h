#pragma once
// Fixed 260-byte text buffer for names, paths, keys and short values. Every routine
// that writes into one keeps at most 259 bytes plus the terminating NUL.
#include <cstddef>

constexpr size_t kShortTextSize = 260;

template <typename C>
class LStringShortTemplate {
public:
    LStringShortTemplate() { m_text[0] = 0; }
    explicit LStringShortTemplate(const C* text) { Set(text); }

    C* GetText() { return m_text; }
    const C* GetText() const { return m_text; }
    operator C*() { return m_text; }
    operator const C*() const { return m_text; }

    // Byte copy cut at 259 bytes (not on a character boundary).
    void Set(const C* text) {
        size_t i = 0;
        if (text)
            for (; i < kShortTextSize - 1 && text[i]; i++) m_text[i] = text[i];
        m_text[i] = 0;
    }
    bool IsEmpty() const { return m_text[0] == 0; }
    static constexpr size_t Size() { return kShortTextSize; }

private:
    C m_text[kShortTextSize];
};

using LShortString = LStringShortTemplate<char>;
