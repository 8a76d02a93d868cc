#pragma once
// The formatter every text input starts with: any text up to a maximum length in
// UTF-16 units (0: no limit). A refusal carries no message.
#include <cstdint>

#include "framework/gui/LTextFormatter.h"

class LCocoaTextFieldFormatter : public LTextFormatter {
public:
    bool IsPartialStringValid(const char* proposed, const char** errorText) override;
    void SetMaximumTextLength(uint64_t length) override { m_maximumTextLength = length; }

private:
    uint64_t m_maximumTextLength = 0;
};
