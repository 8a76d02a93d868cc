// Two devices, each its own process and home, sharing one fake cloud folder.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include "SyncDeviceFixture.h"

namespace synctest {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Every conflict copy below a data root, as contents.
std::vector<std::string> ConflictCopies(const std::string& dataRoot) {
    std::vector<std::string> out;
    std::string folder = dataRoot + "/Conflicts/Invoices";
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') out.push_back(testsupport::ReadFile(folder + "/" + entry->d_name));
        closedir(dir);
    }
    return out;
}

class SyncTwoDevices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pki = new testfakes::TestPki(); }
    static void TearDownTestSuite() {
        delete s_pki;
        s_pki = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_pki->Ok());
        server = std::make_unique<testfakes::FakeCloudServer>(*s_pki);
        server->AddToken("device-token");
        server->SetLongPollMs(200);
    }
    static inline testfakes::TestPki* s_pki = nullptr;
    std::unique_ptr<testfakes::FakeCloudServer> server;
};

TEST_F(SyncTwoDevices, LinkThenSavesDeletesAndConflictsReachTheOtherDevice) {
    SyncDevice a(*server, *s_pki, "device-token", 1000), b(*server, *s_pki, "device-token", 1000);
    ASSERT_EQ(a.Command("link 0"), "linked - 1");
    EXPECT_EQ(server->Content("/devices.dat"), "\r\n");
    ASSERT_EQ(b.Command("link 0"), "linked A 0");
    EXPECT_EQ(server->Content("/devices.dat"), "\"A\"\r\n");

    ASSERT_EQ(a.Command("save Invoices 12 Total=100"), "saved");
    std::string onA = testsupport::ReadFile(a.Shared("Invoices/12.dat"));
    ASSERT_FALSE(onA.empty());
    EXPECT_TRUE(Eventually([&] { return testsupport::ReadFile(b.Shared("Invoices/12.dat")) == onA; }, 3000));

    ASSERT_EQ(b.Command("delete Invoices 12"), "deleted");
    EXPECT_TRUE(Eventually([&] { return !Exists(a.Shared("Invoices/12.dat")); }, 3000));
    EXPECT_FALSE(server->Exists("/Invoices/12.dat"));

    // Both edit one record while B's engine is stopped: B's edit wins at its restart,
    // A's version is kept in B's conflict copies, and A then takes B's version.
    ASSERT_EQ(a.Command("save Invoices 7 Total=1"), "saved");
    EXPECT_TRUE(Eventually([&] { return Exists(b.Shared("Invoices/7.dat")); }));
    ASSERT_EQ(b.Command("stop"), "stopped");
    ASSERT_EQ(a.Command("save Invoices 7 Total=2"), "saved");
    std::string fromA = testsupport::ReadFile(a.Shared("Invoices/7.dat"));
    EXPECT_TRUE(Eventually([&] { return server->Content("/Invoices/7.dat") == fromA; }));
    ASSERT_EQ(b.Command("save Invoices 7 Total=3"), "saved");
    std::string fromB = testsupport::ReadFile(b.Shared("Invoices/7.dat"));
    ASSERT_EQ(b.Command("start"), "started");
    EXPECT_TRUE(Eventually([&] { return testsupport::ReadFile(a.Shared("Invoices/7.dat")) == fromB; }));
    EXPECT_EQ(ConflictCopies(b.DataRoot()), std::vector<std::string>{fromA});
}

}  // namespace
}  // namespace synctest
