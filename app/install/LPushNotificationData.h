#pragma once
// One notice of the maker's notice file: who may see it (system, program version,
// build, dates), its text and up to two buttons. Parsed from one line of name=value
// pairs. One thread at a time.
#include <ctime>

#include "framework/core/LStringLongTemplate.h"

class LFile;

constexpr int kPushNoticeNoBound = 2147483647;
// This program's version (major × 100 + minor when read) and build, as the notice
// rules compare them.
constexpr const char* kPushNoticeAppVersion = "12.17";
constexpr int kPushNoticeBuildNumber = 846473;

class LPushNotificationData {
public:
    struct Button {
        enum Action { kInvalid = -1, kNone = 0, kWebpage = 1, kInstall = 2, kLater = 3 };
        int act = kNone;
        char label[260] = {};
        LStringLongTemplate<char> data;
        char comp[260] = {};
        char key[260] = {};
        bool swift = false;

        // Applies the button's data text by its action; false when the action is not
        // one of the four (or a web page that is not an absolute http(s) address).
        bool SetData(const char* text);
        void Reset();
    };

    LPushNotificationData* next = nullptr;
    char id[260] = {};
    int os = 0;  // 0 any, 1 "mac", 2 "win", -1 other
    int osmin = 0;
    int osmax = kPushNoticeNoBound;
    int appmin = 0;
    int appmax = kPushNoticeNoBound;
    int svnmin = 0;
    int svnmax = kPushNoticeNoBound;
    char datemin[260] = {};
    char datemax[260] = {};
    char body[260] = {};
    Button btn1, btn2;

    void Reset();
    // Resets, then reads one line of file; false at the end of the list (end of file or
    // an empty line). supported is false when this program cannot use the notice.
    bool Parse(LFile& file, bool& supported);
    // Parses one line of text (what Parse reads).
    bool ParseLine(const char* line, bool& supported);
    // True when the notice applies at now: its stored state, system, version, build and
    // date window allow it.
    bool Matches(time_t now) const;
    // Every field but the list link.
    void CopyFrom(const LPushNotificationData& other);
    // Fit to be acted on: id and body present, known system word, ordered bounds, and
    // no second button without a first.
    bool IsWellFormed() const;
};
