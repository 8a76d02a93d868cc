#pragma once
// Switches the process locale or time zone for one test and restores it afterwards.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        const char* current = setlocale(LC_ALL, nullptr);
        m_saved = current ? current : "C";
        m_ok = setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { setlocale(LC_ALL, m_saved.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok;
};

// Skips the test with a message when the locale is not generated on this machine
// (tools/deps.sh generates ja_JP, en_US and de_DE).
#define ORVANTA_REQUIRE_LOCALE(scope, name) \
    ScopedLocale scope(name);                \
    if (!scope.Ok()) GTEST_SKIP() << "locale " << name << " is not installed"

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* current = getenv("TZ");
        m_had = current != nullptr;
        if (m_had) m_saved = current;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) setenv("TZ", m_saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string m_saved;
    bool m_had;
};
