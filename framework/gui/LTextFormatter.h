#pragma once
#include <cstdint>

// Decides, keystroke by keystroke, whether an input takes the text an edit would
// leave (typing, pasting, an input method's commit, a deletion): the whole proposed
// text is judged, not the inserted piece. A refusal may carry a message for the user.
class LTextFormatter {
public:
    virtual ~LTextFormatter() = default;
    // proposed is UTF-8. *errorText (when given) is set to a static message or null.
    virtual bool IsPartialStringValid(const char* proposed, const char** errorText) = 0;
    // Formatters with a length limit take it over from the one they replace (0: none).
    virtual void SetMaximumTextLength(uint64_t) {}
    // Number inputs keep their formatter: an owner's filter does not replace it.
    virtual bool IsNumberFormatter() const { return false; }
};

// The length the platform strings count: UTF-16 units of a UTF-8 text.
unsigned long LTextUtf16Length(const char* utf8);
