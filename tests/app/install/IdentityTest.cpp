// The installation's identifier and the switch variables drawn from a scripted source.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/InstallId.h"
#include "app/install/SwitchVariables.h"
#include "framework/core/LBase64.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LSettings.h"
#include "support/TempDir.h"

namespace {

// The hardware address of every network interface of this machine, as the kernel writes it.
std::vector<std::string> HardwareAddresses() {
    std::vector<std::string> found;
    DIR* dir = opendir("/sys/class/net");
    // Without this folder the list is empty, and the comparison in the test then has nothing to
    // check against.
    if (!dir) return found;
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream file(std::string("/sys/class/net/") + entry->d_name + "/address");
        std::string text;
        // getline drops the newline, so the text can be compared directly with a formatted
        // address. An interface whose address cannot be read is passed over.
        if (std::getline(file, text)) found.push_back(text);
    }
    closedir(dir);
    return found;
}

// A missing value reads as an empty string, the same as one stored empty.
std::string Svar() {
    LStringLongTemplate<char> text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", text);
    return text.GetText();
}

// Checks the form of the identifier, that a second read gives the same one, that its bytes do not
// spell an address of this machine, and that an explicit creation replaces it.
TEST(InstallId, MadeOnceFromRandomBytesNotTheHardwareAddress) {
    testsupport::ScopedUserHome home;
    char id[260], again[260];
    ASSERT_TRUE(GetInstallId(id));
    ASSERT_EQ(strlen(id), 11u);
    // The check also rules out "+" and "/", which ordinary Base64 text may contain. The cast
    // matters because isalnum is undefined for negative char values.
    for (const char* p = id; *p; p++) EXPECT_TRUE(isalnum((unsigned char)*p)) << id;
    ASSERT_TRUE(GetInstallId(again));
    EXPECT_STREQ(id, again);

    LByteBuffer bytes;
    // Eleven Base64 characters carry 66 bits, enough for 8 bytes with two bits to spare, so the
    // text does without padding.
    ASSERT_EQ(LBase64Decode(id, strlen(id), bytes), 8u);
    // Least significant byte first: bytes 7..2 hold what stood in the address's place.
    const uint8_t* b = bytes.data;
    char placed[18];
    // Lower-case hex pairs with colons match the kernel's spelling; any other form would make the
    // inequality below hold for no good reason. Six pairs and five colons are 17 characters, plus
    // the closing null.
    snprintf(placed, sizeof placed, "%02x:%02x:%02x:%02x:%02x:%02x", b[7], b[6], b[5], b[4], b[3], b[2]);
    for (const std::string& hardware : HardwareAddresses()) EXPECT_NE(hardware, placed);

    // Creation does not stop at an identifier that is already stored: it writes a new one, which
    // later reads return.
    CreateInstallId();
    ASSERT_TRUE(GetInstallId(again));
    EXPECT_STRNE(id, again);
}

int32_t g_nextRandom = 0;
int g_randomCalls = 0;
// Returns the value the test has set and counts the call, so a test can see both what was drawn
// and how often the source was asked.
int32_t ScriptedRandom() {
    g_randomCalls++;
    return g_nextRandom;
}

class SwitchVariables : public ::testing::Test {
protected:
    void SetUp() override {
        SwitchVariableSetRandomSource(ScriptedRandom);
        // Random bits are kept between draws. Emptying the pool makes the next draw ask the
        // scripted source instead of using up bits from an earlier test.
        SwitchVariableResetPool();
        g_randomCalls = 0;
    }
    void TearDown() override {
        SwitchVariableSetRandomSource(nullptr);
        // Emptied after the scripted source is taken away, so that none of its bits answer a draw
        // in a later test.
        SwitchVariableResetPool();
    }
    testsupport::ScopedUserHome home;
};

// A token is the name itself when on; when off, its fourth character is raised by 12, so Jlnl
// becomes Jlnx ('l' is 108, 'x' is 120). Three-letter names take "on" or "off" as a suffix
// instead. A stored token decides whatever the random value is; a missing one is drawn and
// appended to the end.
TEST_F(SwitchVariables, StoredTokensAnswerAndMissingOnesAreDrawnOnce) {
    struct Case {
        const char* stored;
        const char* name;
        int32_t random;
        bool on;
        const char* after;
    };
    const Case cases[] = {
        {"", "Jlnl", 1, true, "Jlnl"},
        {"", "Jlnl", 0, false, "Jlnx"},
        {"JlnxSFte", "Jlnl", 1, false, "JlnxSFte"},
        {"JlnxSFte", "SFte", 0, true, "JlnxSFte"},
        {"JlnxSFte", "Hl0a", 1, true, "JlnxSFteHl0a"},
        // A fourth character that is neither the name's nor that plus 12 matches nothing.
        {"Jlnq", "Jlnl", 0, false, "JlnqJlnx"},
        {"AbcoffJlnl", "Abc", 1, false, "AbcoffJlnl"},
        {"Jlnl", "Abc", 1, true, "JlnlAbcon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + c.name);
        // Without this the draw could use a bit left from the previous case, and c.random would
        // not decide the answer.
        SwitchVariableResetPool();
        LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", c.stored);
        g_nextRandom = c.random;
        EXPECT_EQ(SwitchVariableIsOn(c.name), c.on);
        EXPECT_EQ(Svar(), c.after);
        g_nextRandom = c.random ^ 1;  // a later draw would give the other answer
        EXPECT_EQ(SwitchVariableIsOn(c.name), c.on);
        EXPECT_EQ(Svar(), c.after);
    }
}

TEST_F(SwitchVariables, ThirtySecondDrawRefillsThePool) {
    LStringLongTemplate<char> text;
    // All 31 low bits are set, so one call to the source supplies 31 draws that are on. The 32nd
    // finds the pool empty and asks again; the source now gives 0, so that draw is off.
    g_nextRandom = 0x7FFFFFFF;
    for (int i = 0; i < 31; i++) EXPECT_TRUE(SwitchVariableDraw("Abc", text));
    EXPECT_EQ(g_randomCalls, 1);
    g_nextRandom = 0;
    EXPECT_FALSE(SwitchVariableDraw("Abc", text));
    EXPECT_EQ(g_randomCalls, 2);
}

}  // namespace
