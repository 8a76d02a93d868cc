// A walk's listing kept between processes: a later process starts from it only while
// the folder is still the one it was made of, and anything wrong with the kept file
// costs a full check of the folder, never a wrong value or a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordKeptListing.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace {
using namespace recordstest;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Records = std::map<std::string, std::string>;

// "" when both hold the same records; otherwise the first record that differs.
std::string Difference(const Records& expected, const Records& walked) {
    for (auto& [id, text] : expected) {
        auto found = walked.find(id);
        if (found == walked.end()) return id + ": missing";
        if (found->second != text) return id + ": " + found->second.substr(0, 80) + " instead of " + text.substr(0, 80);
    }
    for (auto& [id, text] : walked)
        if (!expected.count(id)) return id + ": not expected";
    return "";
}

struct Walked {
    std::string how;  // "kept" or "checked"
    Records records;
    int status = -1;
};

class KeptListing : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        table.Open(Folder().c_str(), "Invoices", "ID");
        // Records of several shapes: names in another order, an empty record, an empty
        // value, long and Japanese texts, an id whose file name is escaped.
        Save("1", {{"A", "x"}, {"B", "株式会社サンプル"}, {"Total", "12345"}});
        Save("2", {{"B", "b"}, {"A", "a"}, {"C", ""}});
        Save("3", {{"Memo", std::string(300, 'm')}, {"A", "long"}});
        Save("4", {});
        Save("顧客 A/1", {{"Name", "山田商店"}, {"Total", "-7"}});
        for (int i = 10; i < 50; i++)
            Save(std::to_string(i), {{"A", std::to_string(i)}, {"B", "株式会社" + std::to_string(i)}, {"Total", "1"}});
    }

    void Save(const std::string& id, std::initializer_list<std::pair<std::string, std::string>> values) {
        LRecord r;
        table.OpenOrCreateRecord(r, id.c_str());
        for (auto& [name, text] : values) r.SetString(name.c_str(), text.c_str());
        if (values.size() == 0) {  // an empty record file
            r.SetString("Gone", "x");
            r.RemoveValue("Gone");
        }
        ASSERT_TRUE(r.Flush());
    }

    // Every record as this process reads it now, in the helper's form.
    Records Expected() const {
        Records all;
        LRecord r;
        LStringLongTemplate<char> text;
        for (LRecordEnumerator walk(table, r); r.IsBound(); walk.Next(r)) {
            LRecordSerialise(r.GetValues(), text);
            std::string line = text.GetText();
            for (char& c : line)
                if (c == '\n') c = '|';
            all[r.GetId()] = line;
        }
        return all;
    }

    // The first walk of a new process.
    Walked WalkInAnotherProcess() const {
        Walked walked;
        std::string out = RunHelper({Folder(), "Invoices", "walk"}, &walked.status);
        size_t at = out.find('\n');
        walked.how = out.substr(0, at);
        while (at != std::string::npos && at + 1 < out.size()) {
            size_t end = out.find('\n', at + 1);
            std::string line = out.substr(at + 1, end - at - 1);
            size_t space = line.find('\t');
            walked.records[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
            at = end;
        }
        return walked;
    }

    // Walks in new processes until one starts from a kept listing: a full check keeps
    // its listing once the folder has settled.
    bool WaitUntilKept() const {
        for (int tries = 0; tries < 1000; tries++) {
            if (WalkInAnotherProcess().how == "kept") return true;
            usleep(20000);
        }
        return false;
    }

    std::string KeptPath() const {
        char path[kRecordPathSize];
        EXPECT_TRUE(RecordKeptListingPath(table.GetPath(), path, sizeof path));
        return path;
    }

    LRecordTable table;
};

TEST_F(KeptListing, ANewProcessStartsFromItAndSeesEveryLaterChange) {
    ASSERT_TRUE(WalkUntilTrusted(table));
    ASSERT_FALSE(ReadFile(KeptPath()).empty()) << "a trusted full check keeps its listing";
    EXPECT_NE(0u, KeptPath().find(Folder())) << "never in the data folder";
    Walked walked = WalkInAnotherProcess();
    EXPECT_EQ(0, walked.status);
    EXPECT_EQ("kept", walked.how);
    EXPECT_EQ("", Difference(Expected(), walked.records));
    ASSERT_EQ(45u, walked.records.size());

    // A save, a new record and a delete by other processes between two starts.
    int status = -1;
    RunHelper({Folder(), "Invoices", "set", "2", "B=changed"}, &status);
    ASSERT_EQ(0, status);
    ASSERT_TRUE(table.DeleteRecord("11"));
    RunHelper({Folder(), "Invoices", "create", "1"});
    walked = WalkInAnotherProcess();
    EXPECT_EQ("checked", walked.how);
    Records now = Expected();
    EXPECT_EQ("", Difference(now, walked.records));
    EXPECT_NE(std::string::npos, now["2"].find("changed"));
    EXPECT_EQ(0u, now.count("11"));
    EXPECT_EQ(45u, now.size());

    // Kept again by the next full check of the settled folder, with the changes.
    ASSERT_TRUE(WaitUntilKept());
    walked = WalkInAnotherProcess();
    EXPECT_EQ("kept", walked.how);
    EXPECT_EQ("", Difference(now, walked.records));
}

TEST_F(KeptListing, AStaleOrDamagedOneIsIgnoredAndWrittenAnew) {
    ASSERT_TRUE(WaitUntilKept());
    const std::string good = ReadFile(KeptPath());
    ASSERT_GT(good.size(), 1000u);
    Records expected = Expected();
    auto flip = [&](size_t at) {
        std::string damaged = good;
        damaged[at] = char(damaged[at] ^ 0x20);
        return damaged;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool remove;
    } cases[] = {
        {"deleted", "", true},
        {"empty", "", false},
        {"cut to its header", good.substr(0, 128), false},
        {"cut in half", good.substr(0, good.size() / 2), false},
        {"cut by one word", good.substr(0, good.size() - 8), false},
        {"grown", good + std::string(64, '\0'), false},
        {"another version", flip(8), false},
        {"a changed size in the header", flip(16), false},
        {"a changed byte of a value", flip(good.size() * 2 / 3), false},
        {"a changed byte of the last word", flip(good.size() - 3), false},
        {"a changed byte of a name", flip(good.find("Total")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove)
            ASSERT_EQ(0, unlink(KeptPath().c_str()));
        else
            ASSERT_TRUE(WriteFile(KeptPath(), c.bytes));
        Walked walked = WalkInAnotherProcess();
        EXPECT_EQ(0, walked.status);
        EXPECT_EQ("checked", walked.how);
        EXPECT_EQ("", Difference(expected, walked.records));
        // The full check of the settled folder wrote it anew.
        EXPECT_EQ("kept", WalkInAnotherProcess().how);
    }

    // A listing kept before the folder last changed: its stamp is stale, its records too.
    int status = -1;
    RunHelper({Folder(), "Invoices", "set", "1", "Total=99"}, &status);
    ASSERT_EQ(0, status);
    ASSERT_TRUE(WaitUntilKept());
    ASSERT_TRUE(WriteFile(KeptPath(), good));
    Walked walked = WalkInAnotherProcess();
    EXPECT_EQ("checked", walked.how);
    expected = Expected();
    EXPECT_NE(std::string::npos, expected["1"].find("99"));
    EXPECT_EQ("", Difference(expected, walked.records));
}

}  // namespace
