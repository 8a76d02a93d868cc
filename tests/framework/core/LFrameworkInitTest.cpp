/*
 * Checks what program start-up does to the process: the file mask, the kept arguments, the
 * open-file limit and the locale. The locale tests go through the sources in turn, from the
 * environment to a preference reader, the preferences file and the UTF-8 fallback. Tests of
 * start-up and locale choice hand their steps to InChild and read back a number, while the two
 * table tests at the end call their functions directly in the test process.
 */
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LUserFileMode.h"
#include "support/TempDir.h"
#include "framework/core/LPreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>


namespace {

// Start-up changes process-wide state (mask, limits, locale, the kept arguments), so
// each check runs in a child process. The child's exit code names the first failed
// check (0: all passed).
template <typename Body>
int InChild(Body body) {
    // Unflushed output would be duplicated into the child and could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    // _exit skips the exit handlers and static destructors inherited from the test program, which
    // belong to the parent.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code. It reports 100, which no body returns, so a
    // crash cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool LocaleInstalled(const char* name) {
    const char* saved = setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string it returned earlier, so the name is copied
    // before the locale is changed.
    char copy[256];
    snprintf(copy, sizeof copy, "%s", saved ? saved : "C");
    bool ok = setlocale(LC_ALL, name) != nullptr;
    setlocale(LC_ALL, copy);
    return ok;
}

TEST(LFrameworkInit, PreparesTheProcess) {
    // Probed before the fork because the parent also needs the answer, to report the skipped step
    // at the end.
    bool japanese = LocaleInstalled("ja_JP.UTF-8");
    int result = InChild([japanese] {
        unsetenv("LC_ALL");
        setenv("LANG", "ja_JP", 1);
        char prog[] = "prog", psn[] = "-psn_0_12345", x[] = "x";
        char* argv[] = {prog, psn, x, nullptr};
        // With this mask a new document gets 0666 & ~022 = 0644, the mode checked below.
        umask(022);
        if (!LFrameworkInit(3, argv)) return 1;
        // The mask the user started with stays known for the documents they save.
        if (LUserUmask() != 022 || LUserFileMode() != 0644) return 9;
        if (LArgsGetCount() != 2) return 2;
        char** kept = LArgsGetVector();
        if (strcmp(kept[0], "prog") != 0 || strcmp(kept[1], "x") != 0 || kept[2] != nullptr) return 3;
        // umask has no way to read the mask without setting it. Leaving it at 0 does no harm here,
        // since the child is about to exit.
        mode_t mask = umask(0);
        if (mask != kProcessUmask) return 4;
        struct rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        // A soft limit cannot exceed the hard one, so the value is checked just where the hard
        // limit leaves room for it.
        if (limit.rlim_max >= kOpenFileLimit && limit.rlim_cur != kOpenFileLimit) return 5;
        if (japanese && strcmp(LLocaleInit(LC_ALL), "ja_JP.UTF-8") != 0) return 6;
        // Asks the C library itself, so the locale must really be in force and not merely be the
        // name LLocaleInit returns.
        if (japanese && strcmp(setlocale(LC_TIME, nullptr), "ja_JP.UTF-8") != 0) return 7;
        return 0;
    });
    EXPECT_EQ(result, 0);
    if (!japanese) GTEST_SKIP() << "ja_JP.UTF-8 is not installed: the locale step was not checked";
}

// The launcher starts the desktop program with its own mask of 077: the user's mask
// comes with the start, and only a mask that reads whole is taken.
TEST(LFrameworkInit, TheUsersMaskHandedOverByTheLauncherIsTheOneRemembered) {
    // The text is read as octal. An empty text, a non-octal digit, trailing letters or a value
    // above 0777 is refused, and the mask in force at the start, 077, is remembered instead.
    const struct {
        const char* handedOver;  // null: none
        mode_t remembered;
    } cases[] = {{"022", 022}, {"002", 002}, {nullptr, 077}, {"", 077}, {"9", 077}, {"22x", 077}, {"1777", 077}};
    for (const auto& c : cases) {
        int result = InChild([&c] {
            if (c.handedOver) setenv("ORVANTA_USER_UMASK", c.handedOver, 1);
            else unsetenv("ORVANTA_USER_UMASK");
            umask(077);
            char prog[] = "prog";
            char* argv[] = {prog, nullptr};
            if (!LFrameworkInit(1, argv) || LUserUmask() != c.remembered) return 1;
            // And it goes on to what this process starts.
            LUserUmaskHandOver();
            const char* passed = getenv("ORVANTA_USER_UMASK");
            // Compares the value and not the spelling, so leading zeros in the text passed on do
            // not matter.
            return passed && strtoul(passed, nullptr, 8) == c.remembered ? 0 : 2;
        });
        EXPECT_EQ(result, 0) << (c.handedOver ? c.handedOver : "none");
    }
}

TEST(LFrameworkInit, LocaleFromThePreferenceWhenTheEnvironmentNamesNone) {
    if (!LocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    int result = InChild([] {
        unsetenv("LC_ALL");
        // "C.UTF-8" does not count as a choice of locale, so the preference is consulted.
        setenv("LANG", "C.UTF-8", 1);
        LLocaleSetPreferenceReader([](char* out, unsigned size) {
            // The part from '@' on is cut off and ".UTF-8" added, giving "de_DE.UTF-8".
            snprintf(out, size, "de_DE@calendar=gregorian");
            return true;
        });
        if (strcmp(LLocaleInit(LC_NUMERIC), "de_DE.UTF-8") != 0) return 1;
        if (strcmp(LLocaleInit(LC_ALL), "de_DE.UTF-8") != 0) return 2;  // cached from the first call
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST(LFrameworkInit, LocaleFromTheProgramsPreferencesFile) {
    if (!LocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Created before the fork, so it is in place for the child, while its destructor runs just in
    // the parent.
    testsupport::ScopedUserHome home;
    int result = InChild([] {
        unsetenv("LC_ALL");
        setenv("LANG", "C.UTF-8", 1);
        if (!LPreferencesStore::App().Set("AppleLocale", "de_DE")) return 1;
        return strcmp(LLocaleInit(LC_ALL), "de_DE.UTF-8") == 0 ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
}

TEST(LFrameworkInit, UnknownLocaleFallsBackToUtf8) {
    int result = InChild([] {
        setenv("LC_ALL", "xx_YY.UTF-8", 1);
        const char* name = LLocaleInit(LC_CTYPE);
        return strcmp(name, "C.UTF-8") == 0 ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

// Position matters as well as the prefix: the argument goes when it stands at index 1, but stays
// at index 0 or 2. "-ps" is too short to match.
TEST(LArgsKeep, DropsOnlyASecondPsnArgument) {
    struct Case {
        const char* args[4];
        int argc;
        const char* want[4];
    } cases[] = {
        {{"prog", "-psn_0_12345", "x"}, 3, {"prog", "x"}},
        {{"prog", "x", "-psn_0_1"}, 3, {"prog", "x", "-psn_0_1"}},
        {{"-psn_0_1", "x"}, 2, {"-psn_0_1", "x"}},
        {{"prog", "-ps"}, 2, {"prog", "-ps"}},
        {{"prog"}, 1, {"prog"}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        LArgsKeep(c.argc, const_cast<char**>(c.args));
        // Unused entries of want are null, so the first null gives the expected count.
        int n = 0;
        while (n < 4 && c.want[n]) n++;
        ASSERT_EQ(LArgsGetCount(), n);
        for (int i = 0; i < n; i++) EXPECT_STREQ(LArgsGetVector()[i], c.want[i]);
        EXPECT_EQ(LArgsGetVector()[n], nullptr);
    }
}

TEST(LLocaleTextFromName, Table) {
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {{"ja_JP.UTF-8", "ja_JP"}, {"ja_JP", "ja_JP"}, {"de_DE@euro", "de_DE"}, {"en", "en"},
                 {"C", ""},               {"POSIX", ""},     {"C.UTF-8", ""},          {"", ""},
                 {nullptr, ""},           {"zh_Hant_TW", "zh_Ha"}};
    for (const Case& c : cases) {
        // The result ends after five characters even though there is room for seven, hence
        // "zh_Ha".
        char out[8];
        LLocaleTextFromName(c.name, out);
        EXPECT_STREQ(out, c.want) << (c.name ? c.name : "null");
    }
}

}  // namespace
