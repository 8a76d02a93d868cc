#pragma once
// Recipient lists: one or more addresses joined by commas, with optional blanks or
// tabs around each comma and nothing before the first address or after the last. The
// checks and the cursor keep no state; any thread.
#include <cstdint>

constexpr int kEmailMaxAddressLength = 320;
constexpr int kEmailMaxLocalPartLength = 64;
constexpr int kEmailMaxDomainLength = 255;

bool LEmailIsLocalPartChar(unsigned char c);
// Plain "local@domain" only: no quoted local parts, literals, display names or
// non-ASCII bytes.
bool LEmailIsValidAddress(const char* text);
bool LEmailIsValidAddressList(const char* text);

// Walks the addresses of a list without checking them; two addresses separated only
// by a blank yield just the first.
struct LEmailAddressCursor {
    uint64_t pos = 0;
    char address[260] = {};

    void Begin(const char* list);
    // False, with address "", when no further address follows.
    bool Next();

private:
    void TakeAddress();
    const char* m_list = "";
};
