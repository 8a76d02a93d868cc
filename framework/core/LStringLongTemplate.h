#pragma once
// Growable owned text {data, length, capacity}. The text is NUL-terminated whenever a
// buffer exists; a string without a buffer reads as "". Growth follows three fixed
// rules (see the .cpp) that byte-wise builders rely on.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

template <typename C>
class LStringLongTemplate;

template <>
class LStringLongTemplate<char> {
public:
    LStringLongTemplate() = default;
    LStringLongTemplate(const char* text);
    LStringLongTemplate(const LStringLongTemplate& other) { CopyConstruct(other); }
    LStringLongTemplate(LStringLongTemplate&& other) noexcept;
    ~LStringLongTemplate();
    LStringLongTemplate& operator=(const LStringLongTemplate& other) { return AssignFrom(other); }
    LStringLongTemplate& operator=(LStringLongTemplate&& other) noexcept;
    LStringLongTemplate& operator=(const char* text) { SetText(text); return *this; }

    void CopyConstruct(const LStringLongTemplate& other);
    LStringLongTemplate& AssignFrom(const LStringLongTemplate& other);
    LStringLongTemplate& CopyFrom(const LStringLongTemplate& other) { return AssignFrom(other); }

    bool Reserve(uint64_t size);
    void AppendChar(char byte);
    void Append(const char* text);
    void Append(const char* text, uint64_t n);
    void AppendString(const LStringLongTemplate& other);
    void SetText(const char* text);
    void AssignRange(const char* src, uint64_t srcLength, uint64_t offset, uint64_t count);
    void ReplaceAll(const char* pattern, const char* replacement);
    void ToCrLf();
    void SetFromUtf16(const uint16_t* text);
    void Resize(uint64_t n);

    // Byte-wise growth (rule 3): stores one byte at data[length]; the caller writes the
    // NUL with Terminate() when its loop ends. Returns false when the byte was dropped.
    bool PutByte(char byte);
    void Terminate() { if (data) data[length] = 0; }

    // Empties the text but keeps the buffer.
    void Empty() { length = 0; if (data) data[0] = 0; }
    // Frees the buffer: the string has no buffer afterwards.
    void Free();
    // Hands the buffer over to another string, leaving this one without a buffer.
    void MoveTo(LStringLongTemplate& target);

    int Format(const char* format, ...);
    int AppendFormat(const char* format, ...);
    int FormatV(const char* format, va_list args);
    int AppendFormatV(const char* format, va_list args);

    const char* GetText() const { return data ? data : ""; }
    char* GetBuffer() { return data; }
    uint64_t GetLength() const { return length; }
    uint64_t GetCapacity() const { return capacity; }
    bool IsEmpty() const { return length == 0; }

    char* data = nullptr;
    uint64_t length = 0;
    uint64_t capacity = 0;
};

using LLongString = LStringLongTemplate<char>;
