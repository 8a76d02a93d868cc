/*
 * Turns one line of a notice file into a notice and decides whether it may be shown. ParseLine
 * splits the line into name=value pairs, stores the rules, body and buttons, and reports through
 * supported whether this program can use the result. Matches then holds the parsed rules against
 * the stored state of the notice's id, this program's version and build, and the given time.
 * IsWellFormed checks the notice's own consistency without clock or store, and CopyFrom duplicates
 * a notice without its place in a list.
 */
#include "app/install/LPushNotificationData.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "app/install/PushNoticeStore.h"
#include "framework/core/LDate.h"
#include "framework/core/LFile.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/net/LWebParseQueryString.h"

namespace {

// The position in the table is the stored value, so the order here must stay in step with the os
// codes and, for the next table, with Button::Action.
constexpr const char* kOsWords[] = {"", "mac", "win"};
constexpr const char* kActionWords[] = {"", "webpage", "install", "later"};

// Case-sensitive lookup. An empty text matches the first word and gives 0, an unknown one gives
// -1: for kOsWords "mac" gives 1 and "Mac" gives -1.
template <size_t N>
int WordIndex(const char* const (&words)[N], const char* text) {
    for (size_t i = 0; i < N; i++)
        if (strcmp(words[i], text) == 0) return static_cast<int>(i);
    return -1;
}

// Cuts a longer text to 259 bytes plus the terminator; a null, as for a pair that is absent,
// becomes "".
void Copy259(char* out260, const char* text) { snprintf(out260, 260, "%s", text ? text : ""); }

// Only a web address leaves the program: a file or another scheme named by a notice
// file fetched from outside could open anything on this computer.
bool IsWebAddress(const char* text) {
    const char* rest = nullptr;
    if (strncasecmp(text, "https://", 8) == 0)
        rest = text + 8;
    else if (strncasecmp(text, "http://", 7) == 0)
        rest = text + 7;
    return rest && *rest && *rest != '/';
}

// Must list each name that ParseLine stores. A name left out here but handled there would go
// unnoticed, while a name listed here without a branch there would be dropped silently.
bool IsRecognised(const char* name) {
    static const char* const kNames[] = {"id",      "os",        "osmin",     "osmax",     "appmin",    "appmax",
                                         "svnmin",  "svnmax",    "datemin",   "datemax",   "body",      "btn1act",
                                         "btn2act", "btn1label", "btn2label", "btn1data",  "btn2data",  "vital"};
    for (const char* known : kNames)
        if (strcmp(known, name) == 0) return true;
    return false;
}

}  // namespace

void LPushNotificationData::Button::Reset() {
    act = kNone;
    label[0] = 0;
    data.Free();
    comp[0] = 0;
    key[0] = 0;
    swift = false;
}

// Reads act, so the action must be set before this is called. A web page keeps its text in data
// even when the address is refused; an install button's text is itself a list of name=value pairs
// and is split into comp, key and swift.
bool LPushNotificationData::Button::SetData(const char* text) {
    if (!text) text = "";
    switch (act) {
        case kWebpage:
            data.SetText(text);
            return IsWebAddress(text);
        case kInstall: {
            LStringTreeMap pairs;
            LWebParseQueryString(&pairs, text);
            Copy259(comp, pairs.Get("comp"));
            Copy259(key, pairs.Get("key"));
            swift = strcmp(pairs.Get("swift"), "1") == 0;
            return true;
        }
        case kNone:
        case kLater:
            return true;
        default:
            return false;
    }
}

void LPushNotificationData::Reset() {
    id[0] = 0;
    os = 0;
    osmin = 0;
    osmax = kPushNoticeNoBound;
    appmin = 0;
    appmax = kPushNoticeNoBound;
    svnmin = 0;
    svnmax = kPushNoticeNoBound;
    datemin[0] = 0;
    datemax[0] = 0;
    body[0] = 0;
    btn1.Reset();
    btn2.Reset();
}

// The reset here covers the early return, so that at the end of the list the caller doesn't keep
// the previous notice's values.
bool LPushNotificationData::Parse(LFile& file, bool& supported) {
    Reset();
    supported = true;
    LStringLongTemplate<char> line;
    if (!file.ReadLineLong(line) || line.IsEmpty()) return false;
    return ParseLine(line.GetText(), supported);
}

bool LPushNotificationData::ParseLine(const char* line, bool& supported) {
    Reset();
    supported = true;
    if (!line || !line[0]) return false;
    LStringTreeMap map;
    LWebParseQueryString(&map, line);
    // Held back until the loop ends: the button data can be applied only once the actions are
    // known, and vital can be judged only once all unrecognised names are collected.
    LStringLongTemplate<char> vital, data1, data2;
    LStringTreeMap unrecognised;
    for (LStringTreeMap::Node* node = map.First(); node; node = LStringTreeMap::Next(node)) {
        const char* name = node->name.GetText();
        const char* value = node->value ? node->value->GetText() : "";
        if (strcmp(name, "id") == 0) Copy259(id, value);
        else if (strcmp(name, "datemin") == 0) Copy259(datemin, value);
        else if (strcmp(name, "datemax") == 0) Copy259(datemax, value);
        else if (strcmp(name, "body") == 0) Copy259(body, value);
        else if (strcmp(name, "btn1label") == 0) Copy259(btn1.label, value);
        else if (strcmp(name, "btn2label") == 0) Copy259(btn2.label, value);
        else if (strcmp(name, "os") == 0) os = WordIndex(kOsWords, value);
        else if (strcmp(name, "btn1act") == 0) btn1.act = WordIndex(kActionWords, value);
        else if (strcmp(name, "btn2act") == 0) btn2.act = WordIndex(kActionWords, value);
        else if (strcmp(name, "osmin") == 0) osmin = atoi(value);
        else if (strcmp(name, "osmax") == 0) osmax = atoi(value);
        else if (strcmp(name, "appmin") == 0) appmin = atoi(value);
        else if (strcmp(name, "appmax") == 0) appmax = atoi(value);
        else if (strcmp(name, "svnmin") == 0) svnmin = atoi(value);
        else if (strcmp(name, "svnmax") == 0) svnmax = atoi(value);
        else if (strcmp(name, "vital") == 0) vital.SetText(value);
        else if (strcmp(name, "btn1data") == 0) data1.SetText(value);
        else if (strcmp(name, "btn2data") == 0) data2.SetText(value);
        else if (!IsRecognised(name)) unrecognised.SetText(name, "");
    }
    // SetData stands first in the condition so that it runs for each action and fills the button;
    // its result counts only for a web page.
    if (!btn1.SetData(data1.GetText()) && btn1.act == Button::kWebpage) supported = false;
    if (!btn2.SetData(data2.GetText()) && btn2.act == Button::kWebpage) supported = false;

    // Unknown names are ignored unless the notice itself calls them vital. With
    // "region=x&vital=os,region" the name os is recognised, region is not, and supported becomes
    // false; without vital the same line stays supported.
    if (!unrecognised.IsEmpty()) {
        for (const char* item = vital.GetText(); *item;) {
            size_t n = strcspn(item, ",");
            // An empty item, as between two commas, ends the list, and the names after it are not
            // looked at.
            if (n == 0) break;
            char name[260];
            snprintf(name, sizeof name, "%.*s", static_cast<int>(n < 259 ? n : 259), item);
            if (unrecognised.Find(name)) {
                supported = false;
                break;
            }
            item += n;
            if (*item == ',') item++;
        }
    }
    return true;
}

// Each rule can only refuse, so a notice with default bounds and no dates depends on its stored
// state alone. Bounds are inclusive, and a reminder time equal to now no longer holds the notice
// back.
bool LPushNotificationData::Matches(time_t now) const {
    PushNoticeStore store(id);
    if (store.GetViewed() > 0) return false;
    if (store.GetRemindUntil() > now) return false;
    if (os != 0 && os != 1) return false;
    // This system counts as newer than any version of the other one: a lower bound
    // always passes, an upper bound never does.
    if (osmax != kPushNoticeNoBound) return false;
    int major = 0, minor = 0;
    sscanf(kPushNoticeAppVersion, "%d.%d", &major, &minor);
    // "12.17" becomes 12 * 100 + 17 = 1217, the form in which appmin and appmax must be written:
    // appmin 1218 refuses this version, appmax 1217 still admits it.
    int version = major * 100 + minor;
    if (appmin > 0 && version < appmin) return false;
    if (appmax != kPushNoticeNoBound && version > appmax) return false;
    if (svnmin > 0 && svnmin > kPushNoticeBuildNumber) return false;
    if (svnmax != kPushNoticeNoBound && svnmax < kPushNoticeBuildNumber) return false;
    if (datemin[0]) {
        time_t first = 0;
        // The first day counts from its first second and the last day up to 23:59:59, so the same
        // date in datemin and datemax gives a window of one whole day.
        LDateTimeFromText(first, datemin, "00:00:00");
        if (first > now) return false;
    }
    if (datemax[0]) {
        time_t last = 0;
        LDateTimeFromText(last, datemax, "23:59:59");
        if (last < now) return false;
    }
    return true;
}

// The link next is left as it is, so the copy neither joins the source's list nor drops out of its
// own.
void LPushNotificationData::CopyFrom(const LPushNotificationData& other) {
    memcpy(id, other.id, sizeof id);
    os = other.os;
    osmin = other.osmin;
    osmax = other.osmax;
    appmin = other.appmin;
    appmax = other.appmax;
    svnmin = other.svnmin;
    svnmax = other.svnmax;
    memcpy(datemin, other.datemin, sizeof datemin);
    memcpy(datemax, other.datemax, sizeof datemax);
    memcpy(body, other.body, sizeof body);
    for (int i = 0; i < 2; i++) {
        Button& to = i ? btn2 : btn1;
        const Button& from = i ? other.btn2 : other.btn1;
        to.act = from.act;
        memcpy(to.label, from.label, sizeof to.label);
        to.data.SetText(from.data.GetText());
        memcpy(to.comp, from.comp, sizeof to.comp);
        memcpy(to.key, from.key, sizeof to.key);
        to.swift = from.swift;
    }
}

// Refuses an unknown system word (-1) and crossed bounds; equal bounds pass, as do the defaults of
// 0 and kPushNoticeNoBound.
bool LPushNotificationData::IsWellFormed() const {
    return id[0] && os >= 0 && os <= 2 && osmin <= osmax && appmin <= appmax && svnmin <= svnmax && body[0] &&
           !(btn1.act == Button::kNone && btn2.act != Button::kNone);
}
