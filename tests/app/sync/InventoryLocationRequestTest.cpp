// The warehouse request: the bytes sent, how the reply line is judged and split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sync/InventoryLocationRequest.h"
#include "framework/core/LStringListTemplate.h"
#include "tests/app/sync/InventoryLinkFixture.h"

namespace synctest {
namespace {

// Adds nothing to the fixture; it gives these tests a group name of their own.
class WarehouseRequest : public InventoryLinkTest {};

TEST_F(WarehouseRequest, ReplyLineIsJudgedByItsBeginning) {
    struct Case {
        const char* line;
        int result;
        std::vector<std::string> names;
        const char* message;
    } cases[] = {
        {"A,\"B,C\", D ,", 0, {"A", "B,C", "D"}, ""},
        {"Locations Not Supported", 0, {}, ""},
        {"Connection rejected -- wrong code", 2, {}, "Connection rejected -- wrong code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.SetLocationsReply(c.line);
        // A new request for each case keeps names and messages from carrying over.
        InventoryLocationRequest request;
        request.profile = &profile;
        EXPECT_EQ(InventoryLinkRequestLocations(&monitor, &request), c.result);
        EXPECT_STREQ(request.message, c.message);
        LStringListTemplate<char> names;
        InventoryLocationSplit(request.locations.GetText(), names);
        std::vector<std::string> got;
        for (uint64_t i = 0; i < names.GetCount(); i++) got.push_back(names.Get(i));
        EXPECT_EQ(got, c.names);
    }
    // The whole head is compared, so an added header or a location parameter would fail here.
    EXPECT_EQ(server.Heads()[0], std::string("GET /link-locreq?auth=") + kAuthEncoded + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(WarehouseRequest, UnreachableOrOverlongSettingsFail) {
    InventoryLocationRequest request;
    request.profile = &profile;
    SetOptions(kAuth, 1, "");
    EXPECT_EQ(InventoryLinkRequestLocations(&monitor, &request), 2);
    EXPECT_STREQ(request.message, "127.0.0.1をポート1経由で接続できません。");
    // The same request object is used again, so the second failure has to replace the text left by
    // the first.
    SetOptions(std::string(3000, 'k'), server.Port(), "");
    EXPECT_EQ(InventoryLinkRequestLocations(&monitor, &request), 2);
    EXPECT_STREQ(request.message, "設定が長すぎるため、サーバーに送信できません。");
}

}  // namespace
}  // namespace synctest
