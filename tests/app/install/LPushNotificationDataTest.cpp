// Reading notice lines and deciding whether a notice applies now, on a fixed clock.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <string>

#include "app/install/LPushNotificationData.h"
#include "app/install/PushNoticeStore.h"
#include "framework/core/LDate.h"
#include "framework/core/LFile.h"
#include "support/TempDir.h"

namespace {

// Midday lies well inside the day, so a notice whose datemin and datemax are both this date
// applies at that moment.
time_t Noon(const char* date) {
    time_t t = 0;
    LDateTimeFromText(t, date, "12:00:00");
    return t;
}

// ParseLine reports two things: its result says that a line was read, and supported says whether
// this program can honour it. All lines here are read. A repeated field keeps its last value, and
// an unknown field does harm only when vital names it. A web page button needs a web address:
// file:, a bare path or no address at all makes the line unsupported.
TEST(PushNoticeParse, LinesGiveFieldsAndSupport) {
    struct Case {
        const char* line;
        bool supported;
        const char* id;
    } cases[] = {
        {"id=a&id=b&body=x", true, "b"},
        {"id=c&color=red&vital=color", false, "c"},
        {"id=c&color=red&vital=body", true, "c"},
        {"id=c&color=red&vital=x,,color", true, "c"},
        {"id=w&btn1act=webpage&btn1data=file%3A%2F%2F%2Fetc%2Fpasswd", false, "w"},
        {"id=w&btn1act=webpage&btn1data=%2Fetc%2Fpasswd", false, "w"},
        {"id=w&btn1act=webpage&btn1data=https%3A%2F%2Fexample.com%2Fnews", true, "w"},
        {"id=w&btn1act=later&btn2act=webpage", false, "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LPushNotificationData notice;
        bool supported = false;
        ASSERT_TRUE(notice.ParseLine(c.line, supported));
        EXPECT_EQ(supported, c.supported);
        EXPECT_STREQ(notice.id, c.id);
    }
    LPushNotificationData notice;
    bool supported = false;
    // The data of btn1 is encoded twice over. Decoding the line turns it into
    // comp=c1&key=Helper&swift=1, which is then split into fields of its own. A plus sign in a
    // label stands for a space.
    ASSERT_TRUE(notice.ParseLine("id=i&os=mac&osmin=1014&appmax=x&btn1act=install&btn1label=Run+it"
                                 "&btn1data=comp%3Dc1%26key%3DHelper%26swift%3D1&btn2act=bogus",
                                 supported));
    EXPECT_TRUE(supported);
    EXPECT_EQ(notice.os, 1);
    EXPECT_EQ(notice.osmin, 1014);
    EXPECT_EQ(notice.appmax, 0);  // not a number reads as 0
    EXPECT_EQ(notice.btn1.act, LPushNotificationData::Button::kInstall);
    EXPECT_STREQ(notice.btn1.label, "Run it");
    EXPECT_STREQ(notice.btn1.comp, "c1");
    EXPECT_STREQ(notice.btn1.key, "Helper");
    EXPECT_TRUE(notice.btn1.swift);
    // An unknown action marks the button as invalid but, as checked above, leaves the line as a
    // whole supported.
    EXPECT_EQ(notice.btn2.act, LPushNotificationData::Button::kInvalid);
}

TEST(PushNoticeParse, ListEndsAtTheFirstEmptyLine) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("n.txt");
    // The line between the two notices holds just a carriage return before its newline, and it
    // must still count as empty.
    ASSERT_TRUE(testsupport::WriteFile(path, "id=1&body=a\r\n\r\nid=2&body=b\n"));
    LFile file;
    ASSERT_TRUE(file.Open(path.c_str(), O_RDONLY));
    LPushNotificationData notice;
    bool supported = false;
    ASSERT_TRUE(notice.Parse(file, supported));
    EXPECT_STREQ(notice.id, "1");
    // Parse goes on from where the file stands, so this call meets the empty line and gives false.
    // The notice with id 2 is not reached.
    EXPECT_FALSE(notice.Parse(file, supported));
}

// Limits include their own value: a program at 1217 passes appmin=1217 and appmax=1217 but fails
// appmin=1218 and appmax=1216. The build number and the dates follow the same rule.
TEST(PushNoticeMatches, RulesAgainstThisProgramAndClock) {
    // Matches also looks at the state stored for a notice's id, so the test needs settings of its
    // own, in which nothing has been viewed or put off yet.
    testsupport::ScopedUserHome home;
    time_t now = Noon("2026-12-12");
    struct Case {
        const char* line;
        bool matches;
    } cases[] = {
        {"id=m", true},
        {"id=m&os=mac", true},
        {"id=m&os=win", false},
        {"id=m&os=linux", false},
        // This system counts as newer than any version of the other one.
        {"id=m&osmin=1014", true},
        {"id=m&osmax=1015", false},
        {"id=m&appmin=1217&appmax=1217", true},
        {"id=m&appmin=1218", false},
        {"id=m&appmax=1216", false},
        {"id=m&svnmin=846473&svnmax=846473", true},
        {"id=m&svnmin=846474", false},
        {"id=m&svnmax=846472", false},
        {"id=m&datemin=2026-12-12&datemax=2026-12-12", true},
        {"id=m&datemin=2026-12-13", false},
        {"id=m&datemax=2026-12-11", false},
    };
    for (const Case& c : cases) {
        LPushNotificationData notice;
        bool supported;
        notice.ParseLine(c.line, supported);
        EXPECT_EQ(notice.Matches(now), c.matches) << c.line;
    }
    // The last second of datemax still counts, the next one does not.
    LPushNotificationData notice;
    bool supported;
    notice.ParseLine("id=d&datemax=2026-12-12", supported);
    time_t last = 0;
    LDateTimeFromText(last, "2026-12-12", "23:59:59");
    EXPECT_TRUE(notice.Matches(last));
    EXPECT_FALSE(notice.Matches(last + 1));

    // Stored state: "later" keeps it away for twelve hours, "Viewed" for good.
    notice.ParseLine("id=s", supported);
    PushNoticeRemindLater(notice, now);
    // The stored value is the moment at which the notice may return. One second earlier it is
    // still held back; at that exact second it applies again.
    EXPECT_FALSE(notice.Matches(now + kPushNoticeRemindSeconds - 1));
    // This moment is midnight at the start of December 13, past the datemax of the line parsed
    // before. The notice matches because parsing a new line clears the old fields.
    EXPECT_TRUE(notice.Matches(now + kPushNoticeRemindSeconds));
    EXPECT_EQ(PushNoticeStore("s").GetRemindUntil(), now + kPushNoticeRemindSeconds);
    PushNoticeMarkViewed(notice, now);
    // Marking as viewed also drops the reminder, and a missing reminder reads as 0.
    EXPECT_EQ(PushNoticeStore("s").GetRemindUntil(), 0);
    // Ten times twelve hours is five days. With the reminder gone, the viewed mark alone is what
    // keeps the notice away.
    EXPECT_FALSE(notice.Matches(now + 10 * kPushNoticeRemindSeconds));
}

}  // namespace
