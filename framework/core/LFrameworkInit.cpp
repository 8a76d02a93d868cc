#include "framework/core/LFrameworkInit.h"

#include "framework/core/LStringLongTemplate.h"

#include "framework/core/LPreferencesStore.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "framework/core/LThreadNames.h"
#include "framework/core/LUserFileMode.h"

namespace {

constexpr size_t kLocaleTextMax = 5;

char* gEmptyArgs[1] = {nullptr};
char** gArgs = gEmptyArgs;
int gArgCount = 0;

// The program's own preferences, unless a caller installs another reader.
bool ReadLocalePreference(char* out, unsigned size) {
    LStringLongTemplate<char> value;
    if (!LPreferencesStore::App().Get("AppleLocale", value) || value.IsEmpty()) return false;
    snprintf(out, size, "%s", value.GetText());
    return true;
}

LLocalePreferenceReader gLocalePreferenceReader = ReadLocalePreference;
char gLocaleName[260];

void RaiseOpenFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = kOpenFileLimit;
    setrlimit(RLIMIT_NOFILE, &limit);  // a hard limit below 4096 keeps the old soft one
}

// Tries "ja_JP.UTF-8", then the text as given; false when the system has neither.
bool SetProcessLocale(const char* text) {
    if (!*text) return setlocale(LC_ALL, "") != nullptr;
    char name[64];
    snprintf(name, sizeof name, "%s.UTF-8", text);
    if (setlocale(LC_ALL, name)) return true;
    return setlocale(LC_ALL, text) != nullptr;
}

}  // namespace

void LLocaleTextFromName(const char* name, char* out) {
    size_t n = 0;
    if (name)
        while (n < kLocaleTextMax && name[n] && name[n] != '.' && name[n] != '@') n++;
    if (n > 0) memcpy(out, name, n);
    out[n] = 0;
    if (strcmp(out, "C") == 0 || strcmp(out, "POSIX") == 0) out[0] = 0;
}

void LLocaleSetPreferenceReader(LLocalePreferenceReader reader) {
    gLocalePreferenceReader = reader ? reader : ReadLocalePreference;
}

const char* LLocaleInit(int category) {
    static std::once_flag once;
    std::call_once(once, [category] {
        char text[kLocaleTextMax + 1] = "";
        const char* env = getenv("LC_ALL");
        if (!env || !*env) env = getenv("LANG");
        LLocaleTextFromName(env, text);
        if (!text[0] && gLocalePreferenceReader) {
            char preference[260];
            if (gLocalePreferenceReader(preference, sizeof preference)) LLocaleTextFromName(preference, text);
        }
        // A locale the system lacks must not leave the program in "C" with UTF-8 text:
        // fall back to the C library's UTF-8 locale.
        if (!SetProcessLocale(text)) setlocale(LC_ALL, "C.UTF-8");
        const char* name = setlocale(category, nullptr);
        snprintf(gLocaleName, sizeof gLocaleName, "%s", name ? name : "C");
    });
    return gLocaleName;
}

void LArgsKeep(int argc, char** argv) {
    char** kept = new char*[argc > 0 ? argc + 1 : 1];
    int n = 0;
    for (int i = 0; i < argc && argv; i++) {
        if (i == 1 && argv[i] && strncmp(argv[i], "-psn", 4) == 0) continue;
        kept[n++] = argv[i];
    }
    kept[n] = nullptr;
    char** old = gArgs;
    gArgs = kept;
    gArgCount = n;
    if (old != gEmptyArgs) delete[] old;
}

int LArgsGetCount() { return gArgCount; }

char** LArgsGetVector() { return gArgs; }

bool LFrameworkInit(int argc, char** argv) {
    LThreadRegisterName("MAIN");
    // The user's own mask stays known for the documents saved outside the data folder.
    LUserUmaskRemember(LUserUmaskAtStart(umask(kProcessUmask)));
    LArgsKeep(argc, argv);
    LLocaleInit(LC_ALL);
    RaiseOpenFileLimit();
    return true;
}
